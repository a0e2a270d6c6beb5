// The main queue, the background queue and timers. The core uses only this
// interface; the headless backend runs it on a virtual clock, the desktop backend
// on the GLib main context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

using Task = std::function<void()>;
using TimerId = std::uint64_t;

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Queues a task on the main queue; callable from any thread. Tasks run in order.
  virtual void post(Task task) = 0;
  // Main thread only. Fires after `delay` seconds, then every `interval` seconds
  // when interval > 0. Returns an id for cancelTimer (never 0).
  virtual TimerId addTimer(double delay, double interval, Task task) = 0;
  virtual void cancelTimer(TimerId id) = 0;
  // Seconds on the loop's monotonic clock.
  virtual double now() const = 0;
  virtual bool isMainThread() const = 0;
  // Runs the loop inside the call until done() answers true or the timeout (in
  // the loop's own seconds) passes. True when done() became true.
  virtual bool runUntil(const std::function<bool()>& done, double timeoutSeconds) = 0;
};

// The loop of this process. A backend installs it once at start.
void setMainLoop(std::shared_ptr<EventLoop> loop);
EventLoop& mainLoop();
bool hasMainLoop();

// Shorthands on the main loop.
void dispatchMain(Task task);
void dispatchAfter(double seconds, Task task);
// Runs work on the background worker pool. Results go back with dispatchMain.
void dispatchBackground(Task work);
// Background tasks queued or running (tests wait for it to reach 0).
int backgroundPending();

// A timer owned by its holder: destroying or invalidating it cancels it.
class Timer {
 public:
  Timer() = default;
  ~Timer() { invalidate(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  Timer(Timer&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  Timer& operator=(Timer&& other) noexcept {
    if (this != &other) {
      invalidate();
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  static Timer scheduled(double interval, bool repeats, Task task);
  void invalidate();
  bool isValid() const { return id_ != 0; }

 private:
  TimerId id_ = 0;
};

}  // namespace plat
