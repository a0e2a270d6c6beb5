// The rows that act on the app's frames: bars, tab items, the side menu, the
// status bar, the orientation and the swipe mode.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "shell/Appenter.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {

using BA = BridgeActions;

// The root container's page-wide state.
PWKWebViewRoot& root() { return PWKWebView::root(); }

// Null when the container has no such delegate, so each row tests the result before calling it.
// The pointer owns nothing: use it within the row and don't store it.
PWKJSDelegate* host(PWKWebView& c) { return c.jsDelegate().get(); }

// Asks the container's general delegate, not the one host() returns. The cast gives null for a
// missing delegate or one of another type, and both count as not responding.
bool delegateRespondsToHiddenTabbar(PWKWebView& c) {
  auto* d = dynamic_cast<PWKJSDelegate*>(c.delegate().get());
  return d && d->respondsToHiddenTabbar();
}
bool delegateRespondsToHiddenNavBar(PWKWebView& c) {
  auto* d = dynamic_cast<PWKJSDelegate*>(c.delegate().get());
  return d && d->respondsToHiddenNavBar();
}

// "controlBottomTabLayout" and "controllNavigateLayout": without "show" the bar
// toggles; else a host that takes the bar's visibility hides it for "show" 0,
// and "foreve" keeps the choice for later pages.
struct BarLayout {
  // Asked only when the message carries "show"; a false answer ends the row before hide and keep.
  bool (*responds)(PWKWebView&);
  // Called when "show" is missing, without asking responds first.
  void (PWKJSDelegate::*toggle)();
  // Takes the hidden state, the opposite of "show".
  void (PWKJSDelegate::*hide)(bool);
  // Takes the shown state, so it gets the opposite value to hide.
  void (PWKWebViewRoot::*keep)(bool);
};

// Both bar rows share this path and differ only in the member pointers they pass. For example,
// "show" 0 with "foreve" set calls hide(true) on the host and then keep(false) on the root.
void barLayout(PWKWebView& c, const BridgeRequest& r, const BarLayout& bar) {
  PWKJSDelegate* h = host(c);
  // Tests for null rather than for zero, because "show" 0 is a real request to hide and must not
  // toggle.
  if (r.message["show"].isNull()) {
    if (h) (h->*bar.toggle)();
    return;
  }
  // Leaving here also skips the kept choice, so a delegate that can't hide the bar leaves the
  // root's setting for later pages as it was.
  if (!bar.responds(c)) return;
  const bool show = BA::integer(r.message, "show") != 0;
  if (h) (h->*bar.hide)(!show);
  if (BA::flag(r.message, "foreve")) (root().*bar.keep)(show);
}

// "forever" counts as true when the page leaves it out.
bool foreverOrAbsent(const plat::Value& message) { return message["forever"].isNull() || BA::flag(message, "forever"); }

// The alpha that "tabbarColor" sends with the colour, by the tab background type;
// none stops the row.
std::optional<plat::Value> tabbarAlphaFor(PWKWebView& c) {
  // Type "1" prefers the alpha the root keeps for this container. Zero means none is kept, and the
  // configured "TabbarAlpha" is used instead.
  if (GetPlist::isEqual("tabBackgroundType", "1")) {
    if (const double kept = root().tabAlpha(c); kept != 0) {
      // The kept number is sent as text with six decimals: 0.5 becomes "0.500000".
      char text[64];
      std::snprintf(text, sizeof text, "%f", kept);
      return plat::Value(std::string(text));
    }
    const plat::Value& configured = GetPlist::getObjectFormKey("TabbarAlpha");
    if (configured.isNull()) return std::nullopt;
    return configured;
  }
  // Type "0" takes the alpha out of the tab bar's present background colour, so without such a
  // colour there is no alpha to send.
  if (GetPlist::isEqual("tabBackgroundType", "0")) {
    std::optional<plat::Color> colour = root().tabBarBackgroundColor(c);
    if (!colour) return std::nullopt;
    const plat::Value rgb = ColorExtras::getRGBDictionary(*colour);
    return plat::Value(ConfigValue::formatted(rgb["A"]));
  }
  // Any other background type gives no alpha, which makes "tabbarColor" end without changing
  // anything.
  return std::nullopt;
}

// The hidden state is set in two places, the screen and the application's platform object. The
// second is skipped while there is no shared Appenter.
void setApplicationStatusBarHidden(bool hidden) {
  plat::Screen::main().setStatusBarHidden(hidden);
  if (Appenter* app = Appenter::shared()) app->platform().setStatusBarHidden(hidden);
}

}  // namespace

void BridgeActions::registerFrameRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("controlBottomTabLayout", [c](const BridgeRequest& r) {
    barLayout(*c, r,
              {delegateRespondsToHiddenTabbar, &PWKJSDelegate::jsHiddenTabbarNonParametric,
               &PWKJSDelegate::jsHiddenTabbar, &PWKWebViewRoot::setShowTabBar});
  });
  d.registerAction("controllNavigateLayout", [c](const BridgeRequest& r) {
    barLayout(*c, r,
              {delegateRespondsToHiddenNavBar, &PWKJSDelegate::jsHiddenNavBarNonParametric,
               &PWKJSDelegate::jsHiddenNavBar, &PWKWebViewRoot::setShowNavBar});
  });
  // Two conditions must hold: the container's delegate takes commands, and there is a host to
  // call. Otherwise the request is dropped without an answer.
  d.registerAction("controlLeftMenuLayout", [c](const BridgeRequest& r) {
    if (!delegateTakesCommands(*c)) return;
    if (PWKJSDelegate* h = host(*c)) h->jsShowLeftView(integer(r.message, "show") != 0);
  });
  // The same field is used twice: the root gets it as optional text, so a missing value stays
  // distinguishable there, and then as a whole number for the orientation itself.
  d.registerAction("setScreenOrientation", [](const BridgeRequest& r) {
    root().setForeverOrientation(text(r.message, "orientation"));
    root().setScreenOrientation(static_cast<int>(integer(r.message, "orientation")));
  });
  // Missing texts reach the host as empty strings. A missing "forever" is false here, unlike in
  // the colour rows, which use foreverOrAbsent.
  d.registerAction("ctrlNavLeftBtnFun", [c](const BridgeRequest& r) {
    if (PWKJSDelegate* h = host(*c))
      h->jsCtrlNavLeftBtnFun(text(r.message, "funcNum").value_or(""), text(r.message, "buttonImage").value_or(""),
                             flag(r.message, "forever"));
  });
  d.registerAction("ctrlNavRightBtnFun", [c](const BridgeRequest& r) {
    if (PWKJSDelegate* h = host(*c))
      h->jsCtrlNavRightBtnFun(text(r.message, "funcNum").value_or(""), text(r.message, "buttonImage").value_or(""),
                              flag(r.message, "forever"));
  });
  // The row's "hidden" is inverted wherever it is used: true shows the bar,
  // false or absent hides it (the app, the root's choices and the payload).
  d.registerAction("setStatusBarHidden", [](const BridgeRequest& r) {
    const bool hidden = !flag(r.message, "hidden");
    setApplicationStatusBarHidden(hidden);
    // Only "forever" changes the lasting choice, while the current state below changes on each
    // request. Both are set before the notification goes out, so an observer that reads the root
    // finds the new values.
    if (flag(r.message, "forever")) root().setSBarHidden(hidden);
    root().setCurrentSBarHidden(hidden);
    plat::Value info = plat::Value::dictionary();
    info["barHidden"] = hidden;
    plat::NotificationCenter::defaultCenter().post("StatusBarHidden", plat::Value(), info);
  });
  d.registerAction("tabbarColor", [c](const BridgeRequest& r) {
    const plat::Value& color = r.message["color"];
    if (color.isNull()) return;  // nothing to colour with
    // The alpha is settled before anything is written, so a request without a usable alpha leaves
    // the remembered colour as it was and posts nothing.
    std::optional<plat::Value> alpha = tabbarAlphaFor(*c);
    if (!alpha) return;
    c->bridgeState().tabbarColorString = ConfigValue::enumText(color);
    plat::Value info = plat::Value::dictionary();
    info["color"] = color;
    info["alpha"] = *alpha;
    info["forever"] = foreverOrAbsent(r.message);
    plat::NotificationCenter::defaultCenter().post("tabbarcolor", plat::Value(), info);
  });
  // Posts under the same name as "tabbarColor" but without a "color" entry, so an observer of
  // "tabbarcolor" must cope with a missing colour.
  d.registerAction("tabbarAlpha", [](const BridgeRequest& r) {
    const plat::Value& alpha = r.message["alpha"];
    if (alpha.isNull()) return;
    plat::Value info = plat::Value::dictionary();
    info["alpha"] = alpha;
    // A missing "forever" means false here, whereas "tabbarColor" treats it as true. A present
    // value is passed on unconverted.
    info["forever"] = r.message["forever"].isNull() ? plat::Value(false) : r.message["forever"];
    plat::NotificationCenter::defaultCenter().post("tabbarcolor", plat::Value(), info);
  });
  d.registerAction("navbarColor", [c](const BridgeRequest& r) {
    // The new colour is combined with the container's current bar alpha. Text that gives no colour
    // ends the row before the remembered colour is touched.
    const std::optional<plat::Color> color = ColorExtras::colorWithHexString_alpha(r.message["color"], c->navAlpha());
    if (!color) return;
    // Remembered as text, not as a colour, because "navbarAlpha" builds the colour again from it
    // with another alpha.
    c->bridgeState().navbarColorString = ConfigValue::enumText(r.message["color"]);
    if (PWKJSDelegate* h = host(*c)) h->jsChangeNabbarColor(*color, foreverOrAbsent(r.message));
  });
  // "content" is itself JSON text. If it is missing or can't be parsed, an empty dictionary takes
  // its place, and the host still receives a change whose texts are all empty.
  d.registerAction("ChangeTabbar", [c](const BridgeRequest& r) {
    const plat::Value item =
        PWKWebView::dictionaryWithJsonString(text(r.message, "content")).value_or(plat::Value::dictionary());
    auto t = [&item](const char* key) { return text(item, key).value_or(""); };
    PWKJSDelegate::TabbarButtonChange change;
    change.title = t("title");
    change.font = t("fontSize");
    change.defaultColor = t("colorDefault");
    change.selectedColor = t("colorSelect");
    change.num = static_cast<int>(integer(item, "itemId"));
    change.imageDefault = t("imageDefault");
    change.imageSelect = t("imageSelect");
    change.url = t("url");
    change.function = t("function");
    // Some page keys differ from the field names: "clickEvent" fills refreshMode here, "name"
    // fills navTitle and "itemId" fills num. Renaming either side breaks the match silently.
    change.refreshMode = t("clickEvent");
    change.navTitle = t("name");
    change.selectId = static_cast<int>(integer(item, "selectId"));
    change.style = t("style");
    if (PWKJSDelegate* h = host(*c)) h->jsChangeTabbarBtnTitle(change);
  });
  // The container's flag is set before the host is looked up, so it holds even when there is no
  // host to hide the bar at once. "navbarForeverHidden" works the same way.
  d.registerAction("tabbarForeverHidden", [c](const BridgeRequest&) {
    c->setIsTabbarForeverHidden(true);
    if (PWKJSDelegate* h = host(*c)) h->jscontrolTabbarForeverHidden();
  });
  d.registerAction("navbarForeverHidden", [c](const BridgeRequest&) {
    c->setIsNavbarForeverHidden(true);
    if (PWKJSDelegate* h = host(*c)) h->jscontrolNavbarForeverHidden();
  });
  d.registerAction("navbarAlpha", [c](const BridgeRequest& r) {
    BridgeState& state = c->bridgeState();
    // With no colour remembered from an earlier row, the configured bar colour is used and
    // remembered from then on, so a later alpha request starts from it.
    if (state.navbarColorString.empty()) state.navbarColorString = GetPlist::enumText("NavBarBgColor");
    const double alpha = real(r.message, "alpha");
    const std::optional<plat::Color> color =
        ColorExtras::colorWithHexString_alpha(plat::Value(state.navbarColorString), alpha);
    if (!color) return;
    if (PWKJSDelegate* h = host(*c)) h->jsChangeNavbarAlpha(*color, alpha);
    const bool foreve = flag(r.message, "foreve");
    // The flag is the inverse of "foreve": a lasting alpha sets it to false and stores the alpha
    // on the container, where "navbarColor" picks it up for its next colour. A passing alpha sets
    // it to true and stores nothing.
    c->setChangeNavBarColor(!foreve);
    if (foreve) c->setNavAlpha(alpha);
  });
  // The colour is optional: if it is missing or blank, the host gets the title with no colour. A
  // missing title is sent as an empty one.
  d.registerAction("navbarTitle", [c](const BridgeRequest& r) {
    const plat::Value& colorText = r.message["color"];
    std::optional<plat::Color> color;
    if (!colorText.isNull() && !ConfigValue::enumText(colorText).empty())
      color = ColorExtras::colorWithHexString_alpha(colorText, 1.0);
    if (PWKJSDelegate* h = host(*c)) h->jsChangeNavbarString(text(r.message, "title").value_or(""), color);
  });
  d.registerAction("SlideHideTab", [c](const BridgeRequest& r) {
    if (PWKJSDelegate* h = host(*c)) h->jsSlideHideTab(flag(r.message, "open"));
  });
  d.registerAction("SlideHideNav", [c](const BridgeRequest& r) {
    if (PWKJSDelegate* h = host(*c)) h->jsSlideHideNav(flag(r.message, "open"));
  });
  d.registerAction("ControlSlide",
                   [](const BridgeRequest& r) { root().setSwipeFun(static_cast<int>(integer(r.message, "funt"))); });
  // Only "0" gives light text; any other style, and a missing one, gives dark. The style is set on
  // the device and, when there is a shared Appenter, on its platform object too.
  d.registerAction("StatusBarTextColor", [](const BridgeRequest& r) {
    const bool light = text(r.message, "style") == std::optional<std::string>("0");
    plat::Device::current().setStatusBarStyle(light ? plat::StatusBarStyleValue::LightContent
                                                    : plat::StatusBarStyleValue::DarkContent);
    if (Appenter* app = Appenter::shared())
      app->platform().setStatusBarStyle(light ? StatusBarStyle::LightContent : StatusBarStyle::DarkContent);
  });
}
