// Page presets of the container: the preset of the page being shown, applied
// to the host's bars, refresh and orientation, and the frame defaults for pages
// without one. The container never changes a bar itself: it asks its host
// (PWKJSDelegate) and posts "tabbarcolor" for the tab bar.
//
// Navigation and page start take the first preset that matches; an address
// change of a web view takes the last (every match overwrites the previous one).
#include <cstdio>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/ui/Screen.h"
#include "web/PWKWebView.h"

namespace {

const plat::Value* matchedPreset(const std::string& address, bool last) {
  return PWKWebView::root().pagePreset(address, last);
}

bool isText(const plat::Value& v, std::string_view text) { return ConfigValue::isEqual(v, text); }

double tabAlphaOf(PWKWebView& c) { return PWKWebView::root().tabAlpha(c); }

// The preset's colour text as ColorExtras reads a page colour.
std::optional<plat::Color> presetColor(const plat::Value& preset, const char* key, double alpha) {
  return ColorExtras::colorWithHexString_alpha(preset[key], alpha);
}

// The preset's bar line and bar colours, each sent when it gives a colour.
void sendNavColours(const plat::Value& p, BridgeState& bridge, std::string& beforeNavlineColor, PWKJSDelegate* host) {
  if (presetColor(p, "before_Navbar_LineColor", bridge.navAlpha)) {
    beforeNavlineColor = ConfigValue::enumText(p["before_Navbar_LineColor"]);
    if (host) host->jsChangeBeforeLineNavcolor(beforeNavlineColor, bridge.navAlpha);
  }
  if (auto c = presetColor(p, "NavbarColor", bridge.navAlpha)) {
    bridge.navbarColorString = ConfigValue::enumText(p["NavbarColor"]);
    if (host) host->jsChangeNabbarColor(*c, false);
  }
}

}  // namespace

void PWKWebView::postTabbarColor(const plat::Value& color, double tabAlpha) {
  char alpha[64];
  std::snprintf(alpha, sizeof alpha, "%f", tabAlpha);
  plat::Value info = plat::Value::dictionary();
  info["color"] = color;
  info["alpha"] = std::string(alpha);
  info["forever"] = "0";
  plat::NotificationCenter::defaultCenter().post("tabbarcolor", plat::Value(), info);
}

void PWKWebView::urlChanged(plat::WebView& webView) {
  preloadDic_.reset();
  // Only the top web view's address decides the frame.
  if (root().hasPresets() && &webView == myWebView_.get()) resetLastPage(*myWebView_);
}

// Applied while the navigation bar's style belongs to the pages' own (is_nav_menu off).
bool PWKWebView::handleDataFromUrl(const std::string& url) {
  preloadDic_.reset();
  const plat::Value* preset = matchedPreset(url, false);
  if (!preset) return false;
  preloadDic_ = *preset;
  const plat::Value& p = *preloadDic_;
  bridge_.canRefresh = ConfigValue::isOn(p["Refresh"]);
  bridge_.changeRefresh = true;
  std::shared_ptr<PWKJSDelegate> host = jsDelegate();

  if (GetPlist::isOn("is_bottom_menu")) {
    if (isText(p["TabBarShow"], "1")) {
      if (host) host->jsHiddenTabbar(false);
      PWKWebView::postTabbarColor(p["TabbarColor"], tabAlphaOf(*this));
      bridge_.tabbarColorString = ConfigValue::enumText(p["TabbarColor"]);
    } else if (isText(p["TabBarShow"], "0")) {
      if (host) host->jsHiddenTabbar(true);
    }
  }
  if (!GetPlist::isOn("is_nav_menu")) {
    if (isText(p["NavBarShow"], "1")) {
      if (host) host->jsHiddenNavBar(false);
      sendNavColours(p, bridge_, beforeNavlineColor_, host.get());
    } else if (isText(p["NavBarShow"], "0")) {
      if (host) host->jsHiddenNavBar(true);
    }
  }
  if (isText(p["NavBarShow"], "0")) {
    if (auto c = presetColor(p, "statusBarColor", bridge_.navAlpha); c && host) host->jsChangeNabbarColor(*c, false);
  }
  return true;
}

void PWKWebView::resetLastPage(plat::WebView& webView) {
  preloadDic_.reset();
  const plat::Orientation orientation = plat::Screen::main().orientation();
  if (const plat::Value* preset = matchedPreset(webView.url(), true)) preloadDic_ = *preset;
  std::shared_ptr<PWKJSDelegate> host = jsDelegate();

  if (preloadDic_) {
    const plat::Value& p = *preloadDic_;
    bridge_.canRefresh = ConfigValue::isOn(p["Refresh"]);
    bridge_.changeRefresh = true;
    if (GetPlist::isOn("is_nav_menu")) {
      if (isText(p["NavBarShow"], "1")) {
        sendNavColours(p, bridge_, beforeNavlineColor_, host.get());
        if (host) host->jsHiddenNavBar(false);
      } else if (isText(p["NavBarShow"], "0")) {
        if (host) host->jsHiddenNavBar(true);
      }
    }
    if (GetPlist::isOn("is_bottom_menu")) {
      if (isText(p["TabBarShow"], "1")) {
        PWKWebView::postTabbarColor(p["TabbarColor"], tabAlphaOf(*this));
        bridge_.tabbarColorString = ConfigValue::enumText(p["TabbarColor"]);
        if (host) host->jsHiddenTabbar(false);
      } else if (isText(p["TabBarShow"], "0")) {
        if (host) host->jsHiddenTabbar(true);
      }
    }
    if (isText(p["isControlOrientation"], "1") && !ConfigValue::enumText(p["ControlOrientation"]).empty()) {
      root().setScreenOrientation(static_cast<int>(ConfigValue::integer(p["ControlOrientation"])));
    }
  } else {
    std::optional<std::string> forever = root().foreverOrientation();
    if (forever) {
      root().setScreenOrientation(static_cast<int>(ConfigValue::integer(plat::Value(*forever))));
    } else if (orientation != plat::Orientation::Portrait && orientation != plat::Orientation::Unknown) {
      root().setScreenOrientation(0);
    }
    frameDefaults(false);
  }
  if (bridge_.changeNavBarColor && host) {
    const plat::Color c =
        ColorExtras::colorWithHexString_alpha(plat::Value(bridge_.navbarColorString), bridge_.navAlpha)
            .value_or(plat::Color::clear());
    host->jsChangeNavbarAlpha(c, bridge_.navAlpha);
  }
}

// The frame defaults of a page without a preset: refresh back to its lasting
// state, the bars to the root container's choice, the tab bar's lasting alpha
// and colour. At page start a lasting tab colour also comes back with the alpha.
void PWKWebView::frameDefaults(bool pageStart) {
  std::shared_ptr<PWKJSDelegate> host = jsDelegate();
  if (bridge_.changeRefresh) bridge_.canRefresh = bridge_.refState;
  // Without a root container there is no lasting choice: the bars stay as they are.
  const std::optional<bool> showNav = root().showNavBar();
  const std::optional<bool> showTab = root().showTabBar();
  if (showNav && host && host->respondsToHiddenNavBar() && GetPlist::isOn("is_nav_menu"))
    host->jsHiddenNavBar(!*showNav);
  if (showTab && host && host->respondsToHiddenTabbar() && GetPlist::isOn("is_bottom_menu"))
    host->jsHiddenTabbar(!*showTab);
  root().restoreTabBar(*this, pageStart);
}
