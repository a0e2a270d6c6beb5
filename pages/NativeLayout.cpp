#include "pages/NativeLayout.h"

#include "platform/ui/Screen.h"
#include "shell/Appenter.h"
#include "shell/ColorExtras.h"
#include "shell/NotchScreen.h"

namespace NativeLayout {

// Without an application delegate (tests of a page alone) the scale is 1.
double aW(double x) { return Appenter::shared() ? Appenter::shared()->autoScaleW(x) : x; }
double aH(double y) { return Appenter::shared() ? Appenter::shared()->autoScaleH(y) : y; }
double screenWidth() { return plat::Screen::main().bounds().width(); }
bool isNotchScreen() { return NotchScreen::isNotchScreen(); }
double barHeight() { return aH(64) + (isNotchScreen() ? 24 : 0); }
plat::Color colour(const std::string& text) { return ColorExtras::colorWithHexColourText(plat::Value(text)); }

}  // namespace NativeLayout
