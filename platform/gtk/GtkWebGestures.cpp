#include "platform/gtk/GtkWebGestures.h"

#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

GtkWebGestures::GtkWebGestures(GtkWidget* widget) : widget_(widget) {
  controller_ = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(controller_, GTK_PHASE_CAPTURE);
  g_signal_connect(controller_, "event", G_CALLBACK(&GtkWebGestures::onEvent), this);
  gtk_widget_add_controller(widget_, controller_);  // the widget owns it
}

GtkWebGestures::~GtkWebGestures() {
  g_signal_handlers_disconnect_by_data(controller_, this);
  gtk_widget_remove_controller(widget_, controller_);
}

bool GtkWebGestures::userIsScrolling() const {
  return down_ > 0 || g_get_monotonic_time() - lastInput_ < kInputWindowMicros;
}

void GtkWebGestures::cancelPress() {
  GOwned<GListModel> controllers = adopt(gtk_widget_observe_controllers(widget_));
  for (guint i = 0, n = g_list_model_get_n_items(controllers.get()); i < n; ++i) {
    auto controller = adopt(static_cast<GObject*>(g_list_model_get_item(controllers.get(), i)));
    // A denied gesture ends without reporting the release (the engine's click
    // gesture sends the page its mouse-up from there).
    if (GTK_IS_GESTURE(controller.get()))
      gtk_gesture_set_state(GTK_GESTURE(controller.get()), GTK_EVENT_SEQUENCE_DENIED);
  }
}

gboolean GtkWebGestures::onEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<GtkWebGestures*>(data);
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      ++self->down_;
      break;
    case GDK_BUTTON_RELEASE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      if (self->down_ > 0) --self->down_;
      // Scrolling that the drag set going (a fling) still counts for a moment.
      self->lastInput_ = g_get_monotonic_time();
      break;
    case GDK_SCROLL:
    case GDK_KEY_PRESS:
    case GDK_TOUCHPAD_SWIPE:
      self->lastInput_ = g_get_monotonic_time();
      break;
    default:
      break;
  }
  return GDK_EVENT_PROPAGATE;
}

}  // namespace plat::gtk
