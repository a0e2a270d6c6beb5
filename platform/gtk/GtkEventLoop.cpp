#include "platform/gtk/GtkEventLoop.h"

#include <glib-unix.h>

#include <cmath>

namespace plat::gtk {

struct GtkEventLoop::TimerEntry {
  GtkEventLoop* loop;
  TimerId id;
  guint source = 0;
  double interval;
  Task task;
};

namespace {
// A source that is ready only while its ready time says so.
GSourceFuncs kQueueFuncs = {
    nullptr, nullptr, [](GSource*, GSourceFunc callback, gpointer data) -> gboolean { return callback(data); },
    nullptr, nullptr, nullptr};
}  // namespace

GtkEventLoop::GtkEventLoop() : context_(g_main_context_default()), mainThread_(std::this_thread::get_id()) {
  queue_ = adopt(g_source_new(&kQueueFuncs, sizeof(GSource)));
  g_source_set_priority(queue_.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(queue_.get(), &GtkEventLoop::dispatchTasks, this, nullptr);
  g_source_set_ready_time(queue_.get(), -1);
  g_source_attach(queue_.get(), context_);
}

GtkEventLoop::~GtkEventLoop() {
  g_source_destroy(queue_.get());
  for (auto& [id, t] : timers_) {
    g_source_remove(t->source);
    delete t;
  }
}

std::shared_ptr<GtkEventLoop> GtkEventLoop::install() {
  auto loop = std::make_shared<GtkEventLoop>();
  setMainLoop(loop);
  return loop;
}

void GtkEventLoop::post(Task task) {
  std::lock_guard lock(m_);
  tasks_.push_back(std::move(task));
  // One source drains the queue in order; making it ready wakes the context
  // from any thread.
  if (!scheduled_) {
    scheduled_ = true;
    g_source_set_ready_time(queue_.get(), 0);
  }
}

gboolean GtkEventLoop::dispatchTasks(gpointer data) {
  auto* self = static_cast<GtkEventLoop*>(data);
  // Only the tasks queued so far: tasks they post run in a later iteration, so
  // input and drawing are not starved.
  std::deque<Task> batch;
  {
    std::lock_guard lock(self->m_);
    batch.swap(self->tasks_);
  }
  for (auto& t : batch) t();
  std::lock_guard lock(self->m_);
  if (self->tasks_.empty()) {
    self->scheduled_ = false;
    g_source_set_ready_time(self->queue_.get(), -1);
  }
  return G_SOURCE_CONTINUE;
}

TimerId GtkEventLoop::addTimer(double delay, double interval, Task task) {
  auto* t = new TimerEntry{this, nextTimer_++, 0, interval, std::move(task)};
  guint ms = static_cast<guint>(std::max(0.0, std::round(delay * 1000)));
  t->source = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &GtkEventLoop::fireTimer, t, nullptr);
  timers_[t->id] = t;
  return t->id;
}

gboolean GtkEventLoop::fireTimer(gpointer data) {
  auto* t = static_cast<TimerEntry*>(data);
  GtkEventLoop* loop = t->loop;
  TimerId id = t->id;
  Task task = t->task;  // the task may cancel its own timer
  if (t->interval <= 0) {
    loop->timers_.erase(id);
    delete t;
    task();
    return G_SOURCE_REMOVE;
  }
  // A repeating timer: the first firing used the delay; go on with the interval.
  guint ms = static_cast<guint>(std::max(1.0, std::round(t->interval * 1000)));
  t->source = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, &GtkEventLoop::fireTimer, t, nullptr);
  task();
  return G_SOURCE_REMOVE;
}

void GtkEventLoop::cancelTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  g_source_remove(it->second->source);
  delete it->second;
  timers_.erase(it);
}

double GtkEventLoop::now() const { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

bool GtkEventLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

bool GtkEventLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  double end = now() + timeoutSeconds;
  while (!done()) {
    if (now() >= end) return false;
    // Wake at least every 50 ms to check the deadline.
    GOwned<GSource> wake = adopt(g_timeout_source_new(50));
    g_source_set_callback(
        wake.get(), [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(wake.get(), context_);
    g_main_context_iteration(context_, TRUE);
    g_source_destroy(wake.get());
  }
  return true;
}

void GtkEventLoop::run() {
  quit_ = false;
  while (!quit_) g_main_context_iteration(context_, TRUE);
}

void GtkEventLoop::quit() {
  quit_ = true;
  g_main_context_wakeup(context_);
}

void GtkEventLoop::quitOnSignals(std::initializer_list<int> signals) {
  for (int signal : signals)
    g_unix_signal_add(
        signal,
        [](gpointer self) -> gboolean {
          static_cast<GtkEventLoop*>(self)->quit();
          return G_SOURCE_CONTINUE;
        },
        this);
}

}  // namespace plat::gtk
