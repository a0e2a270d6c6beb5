// The main queue of the desktop backend, on the GLib main context of the main
// thread: posted tasks run in order from an idle source, timers are GLib
// timeouts, runUntil iterates the context.
#pragma once

#include <glib.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/EventLoop.h"
#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

class GtkEventLoop : public EventLoop, public std::enable_shared_from_this<GtkEventLoop> {
 public:
  GtkEventLoop();
  ~GtkEventLoop() override;
  // Creates a loop on the calling thread's (the main thread's) default context,
  // installs it as the main loop and returns it.
  static std::shared_ptr<GtkEventLoop> install();

  void post(Task task) override;
  TimerId addTimer(double delay, double interval, Task task) override;
  void cancelTimer(TimerId id) override;
  double now() const override;
  bool isMainThread() const override;
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds) override;

  // Runs the context until quit() (the application loop).
  void run();
  void quit();
  // Each of these signals ends the run as quit() does.
  void quitOnSignals(std::initializer_list<int> signals);

 private:
  static gboolean dispatchTasks(gpointer self);
  static gboolean fireTimer(gpointer data);
  struct TimerEntry;
  GMainContext* context_;  // the thread's default context: GLib keeps it
  std::thread::id mainThread_;
  std::mutex m_;
  std::deque<Task> tasks_;
  bool scheduled_ = false;
  // The one source that drains the queue: ready while tasks wait.
  GOwned<GSource> queue_;
  std::map<TimerId, TimerEntry*> timers_;
  TimerId nextTimer_ = 1;
  bool quit_ = false;
};

}  // namespace plat::gtk
