/*
 * Turns focus and minimise notifications of one window into ordered lifecycle callbacks. Both
 * signals lead to update, which reads the window's current condition and passes a target state to
 * moveTo. moveTo asks transitions for the steps between the old and the new state and calls a
 * handler for each. Once windowClosing has run, later notifications are ignored.
 */
#include "platform/gtk/GtkLifecycle.h"

#include "platform/foundation/Log.h"

namespace plat::gtk {

namespace {
const char* name(GtkLifecycle::Transition t) {
  switch (t) {
    case GtkLifecycle::Transition::WillResignActive:
      return "will resign active";
    case GtkLifecycle::Transition::DidEnterBackground:
      return "did enter background";
    case GtkLifecycle::Transition::WillEnterForeground:
      return "will enter foreground";
    case GtkLifecycle::Transition::DidBecomeActive:
      return "did become active";
  }
  return "";
}
}  // namespace

// The surface exists only once the window is realized, so for an unrealized window the watch on
// the minimised state waits for the realize signal.
GtkLifecycle::GtkLifecycle(GtkWindow* window, LifecycleHandlers handlers)
    : window_(retain(window)), handlers_(std::move(handlers)) {
  activeId_ = g_signal_connect(window_.get(), "notify::is-active", G_CALLBACK(&GtkLifecycle::onActive), this);
  if (gtk_widget_get_realized(GTK_WIDGET(window_.get())))
    watchSurface();
  else
    realizeId_ = g_signal_connect(window_.get(), "realize", G_CALLBACK(&GtkLifecycle::onRealize), this);
}

// The signals carry a raw `this`, so they are disconnected before the object goes. The retained
// window and surface are still alive here, as members are released after this body.
GtkLifecycle::~GtkLifecycle() {
  if (surface_) g_signal_handler_disconnect(surface_.get(), surfaceId_);
  if (realizeId_) g_signal_handler_disconnect(window_.get(), realizeId_);
  g_signal_handler_disconnect(window_.get(), activeId_);
}

void GtkLifecycle::watchSurface() {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_.get()));
  // The state property read in update belongs to toplevel surfaces. Stopping when a surface is
  // already held keeps a single signal id for the destructor to disconnect.
  if (!surface || !GDK_IS_TOPLEVEL(surface) || surface_) return;
  surface_ = retain(surface);
  surfaceId_ = g_signal_connect(surface_.get(), "notify::state", G_CALLBACK(&GtkLifecycle::onSurfaceState), this);
}

void GtkLifecycle::onRealize(GtkWidget*, gpointer self) { static_cast<GtkLifecycle*>(self)->watchSurface(); }
void GtkLifecycle::onActive(GObject*, GParamSpec*, gpointer self) { static_cast<GtkLifecycle*>(self)->update(); }
void GtkLifecycle::onSurfaceState(GObject*, GParamSpec*, gpointer self) { static_cast<GtkLifecycle*>(self)->update(); }

void GtkLifecycle::update() {
  if (closing_) return;
  // Minimised outranks focus. Until a surface is watched, the window counts as not minimised and
  // focus alone decides.
  const bool minimised =
      surface_ && (gdk_toplevel_get_state(GDK_TOPLEVEL(surface_.get())) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
  if (minimised)
    moveTo(State::Background);
  else
    moveTo(gtk_window_is_active(window_.get()) ? State::Active : State::Inactive);
}

void GtkLifecycle::windowClosing() {
  // Set before the move, so a notification raised while the handlers run cannot bring the app back
  // out of the background.
  closing_ = true;
  moveTo(State::Background);
}

void GtkLifecycle::moveTo(State to) {
  // The steps are worked out from the old state, and state_ is updated before any handler runs, so
  // a handler that calls state() sees the new one.
  const std::vector<Transition> steps = transitions(state_, to);
  state_ = to;
  for (Transition t : steps) {
    logf("lifecycle: %s", name(t));
    const std::function<void()>* handler = nullptr;
    switch (t) {
      case Transition::WillResignActive:
        handler = &handlers_.willResignActive;
        break;
      case Transition::DidEnterBackground:
        handler = &handlers_.didEnterBackground;
        break;
      case Transition::WillEnterForeground:
        handler = &handlers_.willEnterForeground;
        break;
      case Transition::DidBecomeActive:
        handler = &handlers_.didBecomeActive;
        break;
    }
    // An empty handler is allowed and is skipped; its transition is still logged.
    if (*handler) (*handler)();
  }
}

// Equal states give no steps, so repeated notifications are harmless. Losing focus and then being
// minimised gives WillResignActive and later DidEnterBackground, the same two steps as a direct
// move from Active to Background.
std::vector<GtkLifecycle::Transition> GtkLifecycle::transitions(State from, State to) {
  using T = Transition;
  switch (from) {
    case State::Active:
      if (to == State::Inactive) return {T::WillResignActive};
      if (to == State::Background) return {T::WillResignActive, T::DidEnterBackground};
      break;
    case State::Inactive:
      if (to == State::Active) return {T::DidBecomeActive};
      if (to == State::Background) return {T::DidEnterBackground};
      break;
    case State::Background:
      if (to == State::Inactive) return {T::WillEnterForeground};
      if (to == State::Active) return {T::WillEnterForeground, T::DidBecomeActive};
      break;
  }
  return {};
}

}  // namespace plat::gtk
