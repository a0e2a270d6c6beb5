/*
 * Derives bar heights in points from one question, whether the main screen's current mode has a
 * notch phone's pixel size, and asks the platform again on each call.
 */
#include "base/NotchScreen.h"

#include "platform/ui/Screen.h"

bool NotchScreen::isNotchPixelSize(const std::optional<plat::Size>& pixels) {
  return plat::Screen::isSensorHousingPixelSize(pixels);
}

bool NotchScreen::isNotchScreen() { return isNotchPixelSize(plat::Screen::main().currentModePixelSize()); }

double NotchScreen::statusBarHeight() { return isNotchScreen() ? 44 : 20; }

double NotchScreen::navigationBarHeight() { return statusBarHeight() + 44; }

double NotchScreen::homeIndicatorInset(bool landscape) {
  if (!isNotchScreen()) return 0;
  return landscape ? 20 : 34;
}

// On a notch screen this is the plain 49 plus homeIndicatorInset: 49 + 34 = 83 upright, 49 + 20 =
// 69 in landscape.
double NotchScreen::defaultTabBarHeight(bool landscape) {
  if (!isNotchScreen()) return 49;
  return landscape ? 69 : 83;
}
