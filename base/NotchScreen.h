// The screen test of the frames: a notch screen is one whose current display
// mode has one of the pixel sizes of the phones with a sensor housing. The frames
// lay their bars out from this test, not from the platform's safe-area insets.
#pragma once

#include <optional>

#include "platform/ui/Geometry.h"

class NotchScreen {
 public:
  // The test itself, for a current mode's pixel size (width x height, upright);
  // a screen that reports no mode is no notch screen.
  static bool isNotchPixelSize(const std::optional<plat::Size>& pixels);
  // The main screen.
  static bool isNotchScreen();

  // The status-bar band: 44 points on a notch screen, 20 elsewhere.
  static double statusBarHeight();
  // An upright navigation bar with its status-bar band: 88 or 64.
  static double navigationBarHeight();
  // The home-indicator inset: 34 upright and 20 in landscape on a notch screen, 0 elsewhere.
  static double homeIndicatorInset(bool landscape);
  // The tab bar when no height is configured: 83 upright and 69 in landscape on a
  // notch screen, 49 elsewhere.
  static double defaultTabBarHeight(bool landscape);
};
