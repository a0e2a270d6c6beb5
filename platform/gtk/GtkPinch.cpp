/*
 * Feeds two-finger zoom gestures on a widget into the shared TouchRouter as pinch phases. When a
 * gesture begins, the `native` callback decides by its centre whether it is routed; if not, the
 * gesture is denied. The handlers share one PinchState, whose `active` flag ensures that moves and
 * endings are sent only after a Began.
 */
#include "platform/gtk/GtkPinch.h"

#include "platform/ui/TouchRouter.h"

namespace plat::gtk {

namespace {

struct PinchState {
  std::function<bool(Point)> native;
  bool active = false;
};

// The centre is in the coordinates of the widget that holds the gesture.
Point centreOf(GtkGesture* gesture) {
  double x = 0, y = 0;
  gtk_gesture_get_bounding_box_center(gesture, &x, &y);
  return {x, y};
}

// Monotonic microseconds as seconds: 2,500,000 becomes 2.5.
double now() { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

}  // namespace

// `native` must hold a function, as it is called without a check.
void installPinch(GtkWidget* widget, std::function<bool(Point)> native) {
  GtkGesture* zoom = gtk_gesture_zoom_new();
  // In the capture phase the gesture sees the touches before the widget's children do.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(zoom), GTK_PHASE_CAPTURE);
  auto* state = new PinchState{std::move(native)};
  // The gesture owns the state and deletes it when it goes, so the raw pointer given to the
  // signals stays valid as long as they can fire.
  g_object_set_data_full(G_OBJECT(zoom), "appshell-pinch", state,
                         [](gpointer p) { delete static_cast<PinchState*>(p); });
  g_signal_connect(zoom, "begin", G_CALLBACK(+[](GtkGesture* g, GdkEventSequence*, gpointer data) {
                     auto* s = static_cast<PinchState*>(data);
                     const Point c = centreOf(g);
                     if (!s->native(c)) {
                       gtk_gesture_set_state(g, GTK_EVENT_SEQUENCE_DENIED);
                       return;
                     }
                     s->active = true;
                     TouchRouter::shared().pinch(TouchPhase::Began, c, 1, now());
                   }),
                   state);
  g_signal_connect(zoom, "scale-changed", G_CALLBACK(+[](GtkGestureZoom* g, double scale, gpointer data) {
                     auto* s = static_cast<PinchState*>(data);
                     if (s->active)
                       TouchRouter::shared().pinch(TouchPhase::Moved, centreOf(GTK_GESTURE(g)), scale, now());
                   }),
                   state);
  g_signal_connect(zoom, "end", G_CALLBACK(+[](GtkGesture* g, GdkEventSequence*, gpointer data) {
                     auto* s = static_cast<PinchState*>(data);
                     if (!s->active) return;
                     // Cleared before reporting, so if both end and cancel arrive for one pinch,
                     // only the first reaches the router.
                     s->active = false;
                     const double scale = gtk_gesture_zoom_get_scale_delta(GTK_GESTURE_ZOOM(g));
                     TouchRouter::shared().pinch(TouchPhase::Ended, centreOf(g), scale, now());
                   }),
                   state);
  g_signal_connect(zoom, "cancel", G_CALLBACK(+[](GtkGesture* g, GdkEventSequence*, gpointer data) {
                     auto* s = static_cast<PinchState*>(data);
                     if (!s->active) return;
                     s->active = false;
                     // A cancelled pinch reports scale 1, the value it began with, rather than the
                     // last one reached.
                     TouchRouter::shared().pinch(TouchPhase::Cancelled, centreOf(g), 1, now());
                   }),
                   state);
  // The widget takes over the reference to the gesture, so nothing is released here.
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(zoom));
}

}  // namespace plat::gtk
