/*
 * Works out bar heights and insets from one test: whether the screen's current mode equals a
 * listed pixel size, width and height in that order. An unknown mode counts as no notch.
 */
#include "shell/NotchScreen.h"

#include "platform/ui/Screen.h"

namespace {
constexpr plat::Size kNotchModes[] = {{1242, 2688}, {1125, 2436}, {828, 1792},
                                      {1080, 2340}, {1170, 2532}, {1284, 2778}};
}

bool NotchScreen::isNotchPixelSize(const std::optional<plat::Size>& pixels) {
  if (!pixels) return false;
  for (const plat::Size& s : kNotchModes)
    if (*pixels == s) return true;
  return false;
}

bool NotchScreen::isNotchScreen() { return isNotchPixelSize(plat::Screen::main().currentModePixelSize()); }

double NotchScreen::statusBarHeight() { return isNotchScreen() ? 44 : 20; }

double NotchScreen::navigationBarHeight() { return statusBarHeight() + 44; }

double NotchScreen::homeIndicatorInset(bool landscape) {
  if (!isNotchScreen()) return 0;
  return landscape ? 20 : 34;
}

// 83 is 49 plus the portrait inset of 34, and 69 is 49 plus the landscape inset of 20.
double NotchScreen::defaultTabBarHeight(bool landscape) {
  if (!isNotchScreen()) return 49;
  return landscape ? 69 : 83;
}
