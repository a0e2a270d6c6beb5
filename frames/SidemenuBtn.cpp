/*
 * Turns one configuration item into a filled row. Texts go through one helper, and the style is
 * read first because it decides whether title and icon are taken over.
 */
#include "frames/SidemenuBtn.h"

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"

namespace {
std::string text(const plat::Value& item, const char* key) { return ConfigValue::enumText(item[key]); }
}  // namespace

sidemenuBtn sidemenuBtn::fromItem(const plat::Value& item, plat::Color menuTextColor) {
  sidemenuBtn b;
  b.leftStyle = text(item, "leftStyle");
  b.txt = b.leftStyle == "2" ? std::string() : text(item, "menuText");
  b.ico = b.leftStyle == "3" ? std::string() : text(item, "menuImage");
  b.url = text(item, "menuUrl");
  b.menuTextColor = menuTextColor;
  b.menuTitle = text(item, "menuTitle");
  b.titleFont = static_cast<int>(ConfigValue::integer(item["menuTextFont"]));
  b.menuType = text(item, "menuType");
  // Assigned only when not empty, so that the struct's own defaults, the marker and "left",
  // survive a missing key.
  if (std::string right = text(item, "menuRightImage"); !right.empty()) b.menuRightImage = right;
  if (std::string align = text(item, "menuTextAlignment"); !align.empty()) b.menuTextAlignment = align;
  b.menuLineColor = ColorExtras::colorWithHexColourText(item["menuLineColor"], 1);
  return b;
}
