// The rotation answers of every view controller that gives none of its own,
// from the orientations that the bundle's Info.plist declares.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Screen.h"

class OrientationExtras {
 public:
  // "UISupportedInterfaceOrientations", or only "UIInterfaceOrientationPortrait"
  // when the entry is absent.
  static std::vector<std::string> supportedOrientations();
  static bool supportsPortait();
  static bool supportsLandscape();
  // Only an app that declares both portrait and landscape turns by itself.
  static bool shouldAutorotate();
  // 30 for both, 6 for portrait only, 24 for landscape only, 0 for neither.
  static unsigned supportedInterfaceOrientations();
  // The current status-bar (interface) orientation.
  static plat::Orientation preferredInterfaceOrientationForPresentation();
};
