/*
 * Answers, for one page address, which preset applies and what the page's frame should be. The
 * list from readPreloadSetting is handed by the caller to firstMatch or lastMatch, which test
 * entries through matches and urlExpression. A preset found that way can be asked for its
 * controlOrientation, while pages without one use defaultOrientation and frameDefaults. Nothing is
 * cached, so the expression is built again for every test.
 */
#include "frames/PagePreset.h"

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/RegularExpression.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "web/PWKWebView.h"

plat::Value PagePreset::readPreloadSetting() {
  plat::Value list = plat::Value::array();
  auto bytes = plat::Bundle::main().contentsOfResource("PreloadSetting", "plist");
  // A missing resource is a normal case and stays silent; one that is there but cannot be used is
  // logged.
  if (!bytes) return list;
  std::string error;
  auto parsed = plat::Value::fromPlist(*bytes, &error);
  if (!parsed || !parsed->isArray()) {
    plat::logf("PreloadSetting.plist is not a list of presets%s%s", error.empty() ? "" : ": ", error.c_str());
    return list;
  }
  // The file's order is kept, since firstMatch and lastMatch depend on it.
  for (const auto& p : parsed->asArray())
    if (p.isDictionary()) list.push_back(p);
  return list;
}

std::string PagePreset::urlExpression(const plat::Value& preset) {
  const std::string& url = preset["Url"].asString();
  std::string out;
  out.reserve(url.size() + 4);
  for (char c : url) {
    if (c == ' ') continue;
    // Escaped, the "?" stands for itself instead of making the character before it optional.
    // "/a?id= 1" becomes "/a\?id=1". Other characters keep their meaning in the expression, so
    // ".*" works as a wildcard.
    if (c == '?') out += '\\';
    out += c;
  }
  return out;
}

bool PagePreset::matches(const plat::Value& preset, std::string_view address) {
  if (!preset.isDictionary() || !preset["Url"].isString()) return false;
  RegularExpression re(urlExpression(preset));
  return re.isValid() && re.matchesWhole(address);
}

// The result points into `presets`, so it must not be used after that list is changed or
// destroyed.
const plat::Value* PagePreset::firstMatch(const plat::Value& presets, std::string_view address) {
  for (const auto& p : presets.asArray())
    if (matches(p, address)) return &p;
  return nullptr;
}

const plat::Value* PagePreset::lastMatch(const plat::Value& presets, std::string_view address) {
  const plat::Value* found = nullptr;
  for (const auto& p : presets.asArray())
    if (matches(p, address)) found = &p;
  return found;
}

std::optional<int> PagePreset::controlOrientation(const plat::Value& preset) {
  if (!ConfigValue::isEqual(preset["isControlOrientation"], "1")) return std::nullopt;
  if (ConfigValue::enumText(preset["ControlOrientation"]).empty()) return std::nullopt;
  return static_cast<int>(ConfigValue::integer(preset["ControlOrientation"]));
}

std::optional<int> PagePreset::defaultOrientation(const std::optional<std::string>& foreverOrientation,
                                                  plat::Orientation current) {
  // A fixed orientation wins whatever the current one is. Without it, an interface lying on its
  // side gives 0, and an upright one gives none.
  if (foreverOrientation) return static_cast<int>(ConfigValue::integer(plat::Value(*foreverOrientation)));
  if (current != plat::Orientation::Portrait && current != plat::Orientation::Unknown) return 0;
  return std::nullopt;
}

// The two switches work independently. With is_nav_menu on, is_bottom_menu off and showNavBar
// false, navBarHidden is true and tabBarHidden stays none.
PagePreset::FrameDefaults PagePreset::frameDefaults(bool showNavBar, bool showTabBar) {
  FrameDefaults d;
  if (GetPlist::isOn("is_nav_menu")) d.navBarHidden = !showNavBar;
  if (GetPlist::isOn("is_bottom_menu")) d.tabBarHidden = !showTabBar;
  return d;
}

void PagePreset::postTabbarColor(const plat::Value& colorText, double tabAlpha) {
  PWKWebView::postTabbarColor(colorText, tabAlpha);
}
