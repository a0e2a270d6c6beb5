// Pinches on the desktop: a two-finger touch or touchpad pinch over the native
// views reaches the view tree's pinch recognizers (a page's own pinch stays
// with the engine).
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/ui/Geometry.h"

namespace plat::gtk {

// Watches `widget` (whose coordinates are window points); `native` tells
// whether the topmost view at a point is a native one.
void installPinch(GtkWidget* widget, std::function<bool(Point)> native);

}  // namespace plat::gtk
