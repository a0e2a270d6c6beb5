/*
 * Keeps posted tasks in a queue and timers in a map, both under one mutex, and runs them on the
 * thread that drives the loop. The clock is a plain number that moves when a timer fires or
 * advance() ends, while drain() and runUntil() also wait in real time for background work. Tasks
 * are run with the mutex released, so they can post, add timers or cancel them.
 */
#include "platform/headless/HeadlessRunLoop.h"

#include <chrono>
#include <limits>

namespace plat::headless {

HeadlessRunLoop::HeadlessRunLoop() : mainThread_(std::this_thread::get_id()) {}

std::shared_ptr<HeadlessRunLoop> HeadlessRunLoop::install() {
  auto loop = std::make_shared<HeadlessRunLoop>();
  setMainLoop(loop);
  return loop;
}

void HeadlessRunLoop::post(Task task) {
  {
    std::lock_guard lock(m_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

TimerId HeadlessRunLoop::addTimer(double delay, double interval, Task task) {
  std::lock_guard lock(m_);
  TimerId id = nextTimer_++;
  // A negative delay counts as zero, so no timer is due before the present clock.
  timers_[id] = {now_ + (delay < 0 ? 0 : delay), interval, std::make_shared<Task>(std::move(task))};
  return id;
}

void HeadlessRunLoop::cancelTimer(TimerId id) {
  std::lock_guard lock(m_);
  timers_.erase(id);
}

double HeadlessRunLoop::now() const {
  std::lock_guard lock(m_);
  return now_;
}

bool HeadlessRunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

bool HeadlessRunLoop::runOneTask() {
  Task t;
  {
    std::lock_guard lock(m_);
    if (tasks_.empty()) return false;
    t = std::move(tasks_.front());
    tasks_.pop_front();
  }
  t();
  return true;
}

// Fires the earliest timer due at or before t (ties: the one added first), moving
// the clock to its time.
bool HeadlessRunLoop::fireOneTimerAtOrBefore(double t) {
  std::shared_ptr<Task> task;
  {
    std::lock_guard lock(m_);
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.fireAt <= t && (best == timers_.end() || it->second.fireAt < best->second.fireAt)) best = it;
    if (best == timers_.end()) return false;
    if (best->second.fireAt > now_) now_ = best->second.fireAt;
    // Sharing the task keeps it alive while it runs, even if it cancels its own timer.
    task = best->second.task;
    if (best->second.interval > 0) {
      // Counted from the due time, so repeats keep their spacing. An interval of zero or less
      // makes a timer that fires once.
      best->second.fireAt += best->second.interval;
    } else {
      timers_.erase(best);
    }
  }
  (*task)();
  return true;
}

void HeadlessRunLoop::runUntilIdle() {
  for (;;) {
    while (runOneTask()) {
    }
    if (!fireOneTimerAtOrBefore(now())) {
      // Another thread may have posted since the queue was last seen empty, so it is looked at
      // again before leaving.
      std::lock_guard lock(m_);
      if (tasks_.empty()) return;
    }
  }
}

void HeadlessRunLoop::advance(double seconds) {
  // For example, at 1 with a timer due at 3 that repeats every 2, advance(5) has the target 6: it
  // fires at 3 and 5, and the clock ends at 6 with the next firing at 7.
  double target = now() + seconds;
  runUntilIdle();
  while (fireOneTimerAtOrBefore(target)) runUntilIdle();
  {
    std::lock_guard lock(m_);
    if (now_ < target) now_ = target;
  }
  runUntilIdle();
}

bool HeadlessRunLoop::drain(double realSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  for (;;) {
    runUntilIdle();
    {
      std::unique_lock lock(m_);
      if (tasks_.empty() && backgroundPending() == 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      // Wakes at a post or after 5 ms, since background work can also end without posting
      // anything.
      cv_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !tasks_.empty(); });
    }
  }
}

bool HeadlessRunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  double end = now() + timeoutSeconds;
  auto realDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    double nextTimer = std::numeric_limits<double>::infinity();
    {
      std::lock_guard lock(m_);
      for (auto& [id, e] : timers_) nextTimer = std::min(nextTimer, e.fireAt);
    }
    if (backgroundPending() > 0 || nextTimer > end) {
      // Wait for real work from other threads before moving virtual time.
      std::unique_lock lock(m_);
      if (std::chrono::steady_clock::now() >= realDeadline) return done();
      bool got = cv_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !tasks_.empty(); });
      // While background work is pending the virtual clock stands still, so a slow result is not
      // overtaken by a timer.
      if (got || backgroundPending() > 0) continue;
      lock.unlock();
      if (nextTimer > end) {
        // Nothing more is due in time: with the clock at 2, an end of 5 and the next timer at 9,
        // the clock goes to 5 and the timer stays.
        advance(end - now());
        return done();
      }
    }
    if (nextTimer <= end) {
      fireOneTimerAtOrBefore(nextTimer);
    }
  }
}

std::size_t HeadlessRunLoop::pendingTimers() const {
  std::lock_guard lock(m_);
  return timers_.size();
}

}  // namespace plat::headless
