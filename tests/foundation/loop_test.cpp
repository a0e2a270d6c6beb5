/*
 * Checks the event loop, its timers and queues, and the notification center. Timers run on a
 * virtual clock that the tests move with advance, so the order and times of firing are exact and
 * cost no real waiting. Background work runs on real threads and hands its results back through
 * the main queue, which the test's own thread then runs. Notifications are delivered during the
 * post itself, without the loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestSupport.h"

using namespace plat;

class Loop : public testsupport::AppTest {};

TEST_F(Loop, TimersFireInVirtualTimeOrder) {
  std::vector<std::string> fired;
  std::vector<double> at;
  auto record = [&](std::string what) {
    fired.push_back(what);
    at.push_back(mainLoop().now());
  };
  dispatchAfter(2.0, [&] { record("two"); });
  dispatchAfter(0.5, [&] { record("half"); });
  Timer repeating = Timer::scheduled(1.0, true, [&] { record("tick"); });
  // Due at the same 0.5 as the first one, so it shows that equal times fire in the order they were
  // scheduled.
  dispatchAfter(0.5, [&] { record("half-later-added"); });
  loop_->advance(3.0);
  // The repeating timer fires at 1, 2 and 3, so the end of the advance is included. At 2.0 "two"
  // goes before the tick, and at[4] is that second tick.
  std::vector<std::string> expected = {"half", "half-later-added", "tick", "two", "tick", "tick"};
  EXPECT_EQ(fired, expected);
  EXPECT_DOUBLE_EQ(at[0], 0.5);
  EXPECT_DOUBLE_EQ(at[4], 2.0);
  EXPECT_DOUBLE_EQ(loop_->now(), 3.0);
  repeating.invalidate();
  loop_->advance(5.0);
  EXPECT_EQ(fired.size(), expected.size());
}

TEST_F(Loop, FiveSecondCountdownTakesNoRealTime) {
  int count = 5;
  // Declared before it is assigned so that the callback can capture it and stop the timer from
  // inside its own firing.
  Timer t;
  t = Timer::scheduled(1.0, true, [&] {
    if (--count == 0) t.invalidate();
  });
  auto start = std::chrono::steady_clock::now();
  loop_->advance(10);
  // The advance covers ten periods. Had the timer gone on after its fifth firing, the count would
  // be below zero.
  EXPECT_EQ(count, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(loop_->pendingTimers(), 0u);
}

TEST_F(Loop, BackgroundResultsReachTheMainQueueInOrder) {
  std::vector<int> results;
  std::thread::id mainId = std::this_thread::get_id();
  bool allOnMain = true;
  for (int i = 0; i < 20; ++i) {
    dispatchBackground([i, &results, &allOnMain, mainId] {
      // Each result is posted from the worker back to the main queue.
      dispatchMain([i, &results, &allOnMain, mainId] {
        allOnMain = allOnMain && std::this_thread::get_id() == mainId;
        results.push_back(i);
      });
    });
  }
  ASSERT_TRUE(loop_->drain());
  // Only the number is checked here, since work handed to the background may finish in another
  // order than it was started.
  EXPECT_EQ(results.size(), 20u);
  EXPECT_TRUE(allOnMain);
  // Tasks posted from one thread keep their order.
  std::vector<int> ordered;
  // The join means all 100 tasks are queued before the loop runs the first of them.
  std::thread([&] {
    for (int i = 0; i < 100; ++i) dispatchMain([i, &ordered] { ordered.push_back(i); });
  }).join();
  loop_->runUntilIdle();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(ordered[i], i);
}

TEST_F(Loop, RunUntilWaitsForBackgroundWork) {
  bool done = false;
  dispatchBackground([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dispatchMain([&] { done = true; });
  });
  EXPECT_TRUE(mainLoop().runUntil([&] { return done; }, 5));
  bool never = false;
  EXPECT_FALSE(mainLoop().runUntil([&] { return never; }, 2));
  // The clock stands at exactly the 2 seconds of the failed wait, so the earlier wait for real
  // background work moved no virtual time.
  EXPECT_DOUBLE_EQ(loop_->now(), 2.0);
}

TEST(Notifications, DeliveredInRegistrationOrderAndRemovedByOwner) {
  NotificationCenter center;
  std::vector<std::string> seen;
  int a = 0, b = 0;
  center.addObserver(&a, "TabBarClick",
                     [&](const Notification& n) { seen.push_back("a" + std::to_string(n.object.asInteger())); });
  center.addObserver(&b, "TabBarClick", [&](const Notification& n) {
    seen.push_back("b" + n.userInfo["refresh"].asString());
    // Both observers see the first post, as a comes before b. The second post reaches b alone,
    // which gives a2, b1, b1.
    center.removeObserver(&a);  // removal inside delivery is safe
  });
  Value info = Value::dictionary();
  info["refresh"] = "1";
  center.post("TabBarClick", 2, info);
  center.post("TabBarClick", 3, info);
  center.post("Other");
  EXPECT_EQ(seen, (std::vector<std::string>{"a2", "b1", "b1"}));
  EXPECT_EQ(center.observerCountForOwner(&a), 0u);
  center.removeObserver(&b, "TabBarClick");
  EXPECT_EQ(center.observerCount("TabBarClick"), 0u);
}
