#include "pages/NativeLayout.h"

#include "base/ColorExtras.h"
#include "base/NotchScreen.h"
#include "platform/ui/Screen.h"

namespace NativeLayout {

namespace {
// The application delegate hands its layout scale down at start-up; without it
// (tests of a page alone) the scale is 1.
double scaleW = 1, scaleH = 1;
}  // namespace

void setAutoSizeScale(double w, double h) {
  scaleW = w;
  scaleH = h;
}
double aW(double x) { return x * scaleW; }
double aH(double y) { return y * scaleH; }
double screenWidth() { return plat::Screen::main().bounds().width(); }
bool isNotchScreen() { return NotchScreen::isNotchScreen(); }
double barHeight() { return aH(64) + (isNotchScreen() ? 24 : 0); }
plat::Color colour(const std::string& text) { return ColorExtras::colorWithHexColourText(plat::Value(text)); }

}  // namespace NativeLayout
