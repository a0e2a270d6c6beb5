#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

using namespace plat;

using AnimationTest = UiTest;
using AlertTest = UiTest;

TEST_F(AnimationTest, EndStateAtOnceCompletionOnTheVirtualClock) {
  auto v = View::make(Rect(0, 0, 100, 100));
  std::vector<double> completedAt;
  animate(
      0.4,
      [&] {
        v->setFrame(Rect(200, 0, 100, 100));
        v->setAlpha(0);
      },
      [&](bool finished) {
        EXPECT_TRUE(finished);
        completedAt.push_back(loop_->now());
      });
  animate(
      0.3, 0.5, [&] { v->setTransform(Transform::scale(0.5, 0.5)); },
      [&](bool) { completedAt.push_back(loop_->now()); });
  EXPECT_EQ(v->frame(), Rect(200, 0, 100, 100));
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_EQ(v->transform(), Transform::scale(0.5, 0.5));
  EXPECT_EQ(animationsInFlight(), 2);
  double start = loop_->now();
  loop_->advance(0.39);
  EXPECT_TRUE(completedAt.empty());
  loop_->advance(1);
  ASSERT_EQ(completedAt.size(), 2u);
  EXPECT_NEAR(completedAt[0] - start, 0.4, 1e-9);
  EXPECT_NEAR(completedAt[1] - start, 0.8, 1e-9);
  EXPECT_EQ(animationsInFlight(), 0);
  // No duration: the completion still comes from the loop, not inside the call.
  bool done = false;
  animate(
      0, [] {}, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  loop_->runUntilIdle();
  EXPECT_TRUE(done);
}

TEST_F(AlertTest, RecordsAlertsAndTapsAnActionByTitle) {
  headless::AlertRecorder recorder;
  auto root = ViewController::make();
  window_->setRootViewController(root);
  auto alert = AlertController::make("提示", "没有开启扫码功能");
  std::vector<std::string> ran;
  alert->addAction({"取消", AlertActionStyle::Cancel, [&](const AlertAction& a) { ran.push_back(a.title); }});
  alert->addAction({"确定", AlertActionStyle::Default, [&](const AlertAction& a) { ran.push_back(a.title); }});
  root->presentViewController(alert, true);
  loop_->advance(ViewController::kTransitionDuration);
  ASSERT_EQ(recorder.presented().size(), 1u);
  EXPECT_EQ(recorder.presented()[0].title, "提示");
  EXPECT_EQ(recorder.presented()[0].message, "没有开启扫码功能");
  EXPECT_EQ(recorder.presented()[0].actions, (std::vector<std::string>{"取消", "确定"}));
  EXPECT_EQ(recorder.visibleAlert(), alert.get());
  EXPECT_EQ(root->view()->window(), window_.get());  // the page stays under the alert

  // Side by side, cancel on the left.
  EXPECT_LT(alert->buttonForAction("取消")->convertPointToView({0, 0}, nullptr).x,
            alert->buttonForAction("确定")->convertPointToView({0, 0}, nullptr).x);
  EXPECT_FALSE(recorder.tapAction("nope", *input_));
  ASSERT_TRUE(recorder.tapAction("确定", *input_));
  EXPECT_TRUE(ran.empty());  // after the dismissal
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_EQ(ran, (std::vector<std::string>{"确定"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(recorder.visibleAlert(), nullptr);
  EXPECT_FALSE(recorder.tapAction("确定", *input_));
}

TEST_F(AlertTest, KeyboardNotificationsCarryTheHeight) {
  std::vector<std::string> seen;
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, Keyboard::kWillShowNotification, [&](const Notification& n) {
    seen.push_back("show " + std::to_string(int(n.userInfo["height"].asReal())));
  });
  nc.addObserver(this, Keyboard::kWillHideNotification, [&](const Notification&) { seen.push_back("hide"); });
  Keyboard::show(260);
  EXPECT_TRUE(Keyboard::isVisible());
  Keyboard::hide();
  Keyboard::hide();  // already down: nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"show 260", "hide"}));
  nc.removeObserver(this);
}
