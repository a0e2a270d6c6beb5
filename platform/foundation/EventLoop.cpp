/*
 * Holds the process's one loop, forwards main-queue work and timers to it, and runs background
 * work on four detached threads sharing a queue. A backend has to call setMainLoop before
 * dispatchMain, dispatchAfter or Timer::scheduled, which abort otherwise; dispatchBackground needs
 * no loop.
 */
#include "platform/foundation/EventLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {

std::shared_ptr<EventLoop> gLoop;

// A small fixed pool: HTTP requests, file writes and downloads are few at a time.
class WorkerPool {
 public:
  static WorkerPool& shared() {
    static WorkerPool* pool = new WorkerPool(4);  // lives for the whole process
    return *pool;
  }
  void run(Task t) {
    {
      std::lock_guard lock(m_);
      q_.push_back(std::move(t));
      // Counted under the lock that guards the push, so no worker can finish the task and lower
      // the count before it was raised.
      ++pending_;
    }
    cv_.notify_one();
  }
  int pending() const { return pending_.load(); }

 private:
  explicit WorkerPool(int n) {
    for (int i = 0; i < n; ++i) std::thread([this] { loop(); }).detach();
  }
  void loop() {
    for (;;) {
      Task t;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return !q_.empty(); });
        t = std::move(q_.front());
        q_.pop_front();
      }
      // Runs unlocked, so other workers can take tasks meanwhile and this one may queue more.
      t();
      --pending_;
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Task> q_;
  std::atomic<int> pending_{0};
};

}  // namespace

void setMainLoop(std::shared_ptr<EventLoop> loop) { gLoop = std::move(loop); }

EventLoop& mainLoop() {
  if (!gLoop) {
    std::fputs("appshell: no main loop installed\n", stderr);
    std::abort();
  }
  return *gLoop;
}

bool hasMainLoop() { return gLoop != nullptr; }

void dispatchMain(Task task) { mainLoop().post(std::move(task)); }

void dispatchAfter(double seconds, Task task) {
  EventLoop& loop = mainLoop();
  if (loop.isMainThread()) {
    loop.addTimer(seconds, 0, std::move(task));
  } else {
    // addTimer belongs to the main thread, so other threads post the call; the delay starts when
    // that posted task runs.
    loop.post([&loop, seconds, t = std::move(task)]() mutable { loop.addTimer(seconds, 0, std::move(t)); });
  }
}

void dispatchBackground(Task work) { WorkerPool::shared().run(std::move(work)); }

int backgroundPending() { return WorkerPool::shared().pending(); }

Timer Timer::scheduled(double interval, bool repeats, Task task) {
  Timer t;
  t.id_ = mainLoop().addTimer(interval, repeats ? interval : 0, std::move(task));
  return t;
}

void Timer::invalidate() {
  // mainLoop() aborts without a loop, hence the check for a timer that outlives it.
  if (id_ != 0 && hasMainLoop()) mainLoop().cancelTimer(id_);
  id_ = 0;
}

}  // namespace plat
