// One row of the side menu, read from an item of the configuration list
// `leftMenu` (every key of the item is optional).
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

struct sidemenuBtn {
  static constexpr const char* kNoRightImage = "menuRightImageNull";

  std::string txt;                             // "menuText"; empty with "leftStyle" "2"
  std::string ico;                             // "menuImage", a bundle image; empty with "leftStyle" "3"
  std::string url;                             // "menuUrl"
  plat::Color menuTextColor;                   // `leftMenuTextColor`, the same for every row
  std::string menuTitle;                       // "menuTitle" (kept, not shown)
  int titleFont = 0;                           // "menuTextFont"; 0 is the default font
  std::string menuType;                        // "menuType", a function code
  std::string leftStyle;                       // "2" no title, "3" no icon, else both
  std::string menuRightImage = kNoRightImage;  // "menuRightImage" or the marker
  std::string menuTextAlignment = "left";      // "left", "center" or "right"
  plat::Color menuLineColor;                   // "menuLineColor"; empty is clear

  static sidemenuBtn fromItem(const plat::Value& item, plat::Color menuTextColor);
};
