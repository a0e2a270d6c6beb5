// Page presets: the app resource PreloadSetting.plist, a list of dictionaries
// that give single pages of the site their own frame (bars, colours, refresh,
// orientation). This holds the reading of the list, the matching of a preset
// against a page address, and the frame defaults that pages without a preset
// get back. Applying presets to the bars is the web container's and the page
// controller's work.
//
// Two matching orders are in use and both are kept: navigation and page start
// take the first preset that matches (firstMatch); re-applying presets when the
// top web view's address changes lets every match overwrite the previous one, so
// the last one wins (lastMatch).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/Screen.h"

class PagePreset {
 public:
  // The bundle's "PreloadSetting" "plist" as an array of presets. Missing,
  // unreadable or not an array: the empty array. Entries that are not
  // dictionaries are left out (they could never match).
  static plat::Value readPreloadSetting();

  // A preset's "Url" as the expression it stands for: every "?" becomes "\?"
  // and every blank is removed.
  static std::string urlExpression(const plat::Value& preset);
  // Does the expression match the whole address? An invalid expression, a
  // missing "Url" or a preset that is no dictionary matches nothing.
  static bool matches(const plat::Value& preset, std::string_view address);

  // The first and the last preset of the list that match the address, or none.
  static const plat::Value* firstMatch(const plat::Value& presets, std::string_view address);
  static const plat::Value* lastMatch(const plat::Value& presets, std::string_view address);

  // The preset's own orientation code: "isControlOrientation" "1" and a
  // non-empty "ControlOrientation", read as an integer.
  static std::optional<int> controlOrientation(const plat::Value& preset);

  // The orientation a page without a preset asks for: the page-fixed
  // `foreverOrientation` when there is one, else 0 (every orientation) when the
  // interface stands neither upright nor unknown; none means leave it.
  static std::optional<int> defaultOrientation(const std::optional<std::string>& foreverOrientation,
                                               plat::Orientation current);

  // What the bars of a page without a preset go back to; none leaves the bar
  // alone (the app has no such bar).
  struct FrameDefaults {
    std::optional<bool> navBarHidden;  // with is_nav_menu on: not showNavBar
    std::optional<bool> tabBarHidden;  // with is_bottom_menu on: not showTabBar
  };
  static FrameDefaults frameDefaults(bool showNavBar, bool showTabBar);

  // The notification "tabbarcolor" as presets send it: no object, user info
  // {"color": the colour text, "alpha": tabAlpha as "%f", "forever": "0"}.
  static void postTabbarColor(const plat::Value& colorText, double tabAlpha);
};
