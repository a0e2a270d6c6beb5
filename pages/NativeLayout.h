// The layout values that the native pages, their bar and their cells share:
// the application delegate's layout scale (design sizes drawn for a 375 x 667
// screen), the main screen's width, the notch test and the colour texts.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace NativeLayout {
// The application delegate's layout scale (1 until it sets one).
void setAutoSizeScale(double w, double h);
double aW(double x);
double aH(double y);
// The main screen's width in points (W).
double screenWidth();
bool isNotchScreen();
// The bar's height, and the content's top under it: aH(64), plus 24 on a notch screen.
double barHeight();
// A colour text of the pages and cells: the empty text gives the clear colour,
// any other text its leading base-16 number ("0x" accepted, "#" reads black).
plat::Color colour(const std::string& text);
}  // namespace NativeLayout
