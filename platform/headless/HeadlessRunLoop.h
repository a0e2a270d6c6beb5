// The main queue of the headless backend: a deterministic run loop on a virtual
// clock. Tests advance time; timers fire in time order without real waiting.
// Tasks posted from background threads are picked up when the loop runs.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/EventLoop.h"

namespace plat::headless {

class HeadlessRunLoop : public EventLoop {
 public:
  HeadlessRunLoop();
  // Creates a loop, installs it as the main loop and returns it.
  static std::shared_ptr<HeadlessRunLoop> install();

  void post(Task task) override;
  TimerId addTimer(double delay, double interval, Task task) override;
  void cancelTimer(TimerId id) override;
  double now() const override;
  bool isMainThread() const override;
  // Advances virtual time (timers fire) until done() or the timeout, waiting
  // in real time for background results when nothing else is due.
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds) override;

  // Runs queued tasks and due timers at the current virtual time until none is left.
  void runUntilIdle();
  // Moves the clock forward by `seconds`, firing every timer due on the way in order.
  void advance(double seconds);
  // Waits (in real time, up to `realSeconds`) for background work and its posted
  // results, running them. True when background work and the queue are empty.
  bool drain(double realSeconds = 10);
  std::size_t pendingTimers() const;

 private:
  bool runOneTask();
  bool fireOneTimerAtOrBefore(double t);
  struct TimerEntry {
    double fireAt;
    double interval;
    std::shared_ptr<Task> task;
  };
  std::thread::id mainThread_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
  std::map<TimerId, TimerEntry> timers_;
  TimerId nextTimer_ = 1;
  std::uint64_t sequence_ = 0;
  double now_ = 0;
};

}  // namespace plat::headless
