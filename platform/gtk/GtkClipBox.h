#pragma once

#include <gtk/gtk.h>

#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

template <>
struct GFreeOf<GskTransform> {
  void operator()(GskTransform* p) const { gsk_transform_unref(p); }
};

// A clipping box for one web widget. Unlike a GtkFixed it asks for no size of
// its own beyond its size request, so a web widget larger than the part of it
// that shows never makes the window grow (a turned window could not shrink).
GtkWidget* clipBoxNew();
// Puts `child` into the box (the box takes a reference), replacing none: the
// box holds one child at a time.
void clipBoxSetChild(GtkWidget* box, GtkWidget* child);
// Removes the box's child, if any.
void clipBoxRemoveChild(GtkWidget* box);
// The child's size and its transform inside the box (the box takes its own
// reference to `transform`, which may be null).
void clipBoxPlaceChild(GtkWidget* box, int width, int height, GskTransform* transform);

}  // namespace plat::gtk
