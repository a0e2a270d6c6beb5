// The application's lifecycle transitions, read from the desktop window: the
// window losing and regaining the focus, being minimised and restored, and being
// closed. The app is active while its window has the focus, inactive while it is
// shown without it, and in the background while it is minimised or closing; each
// change of state calls the handlers of the transitions between, in order.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

struct LifecycleHandlers {
  std::function<void()> willResignActive;
  std::function<void()> didEnterBackground;
  std::function<void()> willEnterForeground;
  std::function<void()> didBecomeActive;
};

class GtkLifecycle {
 public:
  enum class State { Active, Inactive, Background };
  enum class Transition { WillResignActive, DidEnterBackground, WillEnterForeground, DidBecomeActive };

  // Starts active: the app has finished launching and become active by itself.
  GtkLifecycle(GtkWindow* window, LifecycleHandlers handlers);
  ~GtkLifecycle();
  GtkLifecycle(const GtkLifecycle&) = delete;
  GtkLifecycle& operator=(const GtkLifecycle&) = delete;

  // The window is closing: the app leaves the active and foreground states (its
  // termination follows when the loop ends).
  void windowClosing();
  State state() const { return state_; }

  // The transitions from one state to another, in the order they are delivered.
  static std::vector<Transition> transitions(State from, State to);

 private:
  static void onActive(GObject*, GParamSpec*, gpointer self);
  static void onSurfaceState(GObject*, GParamSpec*, gpointer self);
  static void onRealize(GtkWidget*, gpointer self);
  void watchSurface();
  void update();
  void moveTo(State to);

  GOwned<GtkWindow> window_;
  LifecycleHandlers handlers_;
  State state_ = State::Active;
  bool closing_ = false;
  GOwned<GdkSurface> surface_;
  gulong activeId_ = 0, realizeId_ = 0, surfaceId_ = 0;
};

}  // namespace plat::gtk
