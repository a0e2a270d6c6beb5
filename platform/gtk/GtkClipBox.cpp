#include "platform/gtk/GtkClipBox.h"

#include <memory>

namespace {

using plat::gtk::adopt;
using plat::gtk::GOwned;

// The instance's C++ member is made in instanceInit and ended in finalize.
struct ClipBox {
  GtkWidget parent;
  int childWidth;
  int childHeight;
  GOwned<GskTransform> transform;
};

struct ClipBoxClass {
  GtkWidgetClass parent;
};

GType clipBoxType();
ClipBox* asBox(GtkWidget* w) {
  return reinterpret_cast<ClipBox*>(g_type_check_instance_cast(reinterpret_cast<GTypeInstance*>(w), clipBoxType()));
}

void measure(GtkWidget*, GtkOrientation, int, int* minimum, int* natural, int* minBaseline, int* natBaseline) {
  // The size request alone decides: the child is clipped, not measured.
  *minimum = *natural = 0;
  *minBaseline = *natBaseline = -1;
}

void sizeAllocate(GtkWidget* widget, int, int, int) {
  ClipBox* box = asBox(widget);
  GtkWidget* child = gtk_widget_get_first_child(widget);
  if (!child || !gtk_widget_should_layout(child)) return;
  // The child is measured, as GTK expects before an allocation, but gets the
  // size it was placed at: after the web widget's size request shrinks (a
  // turn to landscape) its measured minimum can still be the old, taller
  // size, and the page would keep its portrait height.
  int minW = 0, minH = 0;
  gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &minW, nullptr, nullptr, nullptr);
  gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, &minH, nullptr, nullptr, nullptr);
  gtk_widget_allocate(child, box->childWidth > 0 ? box->childWidth : minW,
                      box->childHeight > 0 ? box->childHeight : minH, -1,
                      box->transform ? gsk_transform_ref(box->transform.get()) : nullptr);
}

void dispose(GObject* object) {
  auto* widget = GTK_WIDGET(object);
  while (GtkWidget* child = gtk_widget_get_first_child(widget)) gtk_widget_unparent(child);
  asBox(widget)->transform.reset();
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->dispose(object);
}

void finalize(GObject* object) {
  std::destroy_at(&asBox(GTK_WIDGET(object))->transform);
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void classInit(gpointer klass, gpointer) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  G_OBJECT_CLASS(klass)->finalize = finalize;
  GTK_WIDGET_CLASS(klass)->measure = measure;
  GTK_WIDGET_CLASS(klass)->size_allocate = sizeAllocate;
}

void instanceInit(GTypeInstance* instance, gpointer) {
  ClipBox* box = reinterpret_cast<ClipBox*>(instance);
  box->childWidth = box->childHeight = 0;
  std::construct_at(&box->transform);
  gtk_widget_set_overflow(GTK_WIDGET(instance), GTK_OVERFLOW_HIDDEN);
}

GType clipBoxType() {
  static const GType type =
      g_type_register_static_simple(GTK_TYPE_WIDGET, g_intern_static_string("AppshellClipBox"), sizeof(ClipBoxClass),
                                    classInit, sizeof(ClipBox), instanceInit, static_cast<GTypeFlags>(0));
  return type;
}

}  // namespace

namespace plat::gtk {

GtkWidget* clipBoxNew() { return GTK_WIDGET(g_object_new(clipBoxType(), nullptr)); }

void clipBoxSetChild(GtkWidget* box, GtkWidget* child) {
  clipBoxRemoveChild(box);
  gtk_widget_set_parent(child, box);
}

void clipBoxRemoveChild(GtkWidget* box) {
  while (GtkWidget* child = gtk_widget_get_first_child(box)) gtk_widget_unparent(child);
}

void clipBoxPlaceChild(GtkWidget* widget, int width, int height, GskTransform* transform) {
  ClipBox* box = asBox(widget);
  box->childWidth = width;
  box->childHeight = height;
  box->transform = adopt(gsk_transform_ref(transform));  // null stays null
  gtk_widget_queue_allocate(widget);
}

}  // namespace plat::gtk
