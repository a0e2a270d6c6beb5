// Watches the user's input over one web widget, in the capture phase and
// without taking anything from the page: whether a pointer or a touch is down
// on it, and when the user last turned a wheel, dragged or pressed a key there.
// The web view uses it to tell the user's scrolling (a drag) from a page that
// scrolls itself.
#pragma once

#include <gtk/gtk.h>

namespace plat::gtk {

class GtkWebGestures {
 public:
  explicit GtkWebGestures(GtkWidget* widget);
  ~GtkWebGestures();
  GtkWebGestures(const GtkWebGestures&) = delete;
  GtkWebGestures& operator=(const GtkWebGestures&) = delete;

  // A scroll reported now follows the user's input: a pointer or touch is
  // down, or a wheel, scroll-bar or key input came within the last moment.
  bool userIsScrolling() const;

  // Takes the current press or touch from the page, as a phone does when a
  // gesture of the app takes the touch: the engine's gestures on the widget
  // drop it, so its release makes no click. The release itself still passes
  // (the engine and this watcher see the button go up).
  void cancelPress();

  // Long enough for a busy web process to report the scroll that the input set going.
  static constexpr gint64 kInputWindowMicros = 1000000;

 private:
  static gboolean onEvent(GtkEventControllerLegacy*, GdkEvent*, gpointer);
  // Neither is held here: the web view keeps its widget while this watcher
  // lives, and the widget owns the controller once it is added.
  GtkWidget* widget_;
  GtkEventController* controller_ = nullptr;
  int down_ = 0;          // pointer buttons and touches down on the widget
  gint64 lastInput_ = 0;  // monotonic time of the last wheel, key or drag input
};

}  // namespace plat::gtk
