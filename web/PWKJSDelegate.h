// What a web container asks of its host's frame: bars, tabs, the side menu and
// titles, for page presets, page starts and the pages' bridge commands. A host
// overrides the operations it carries out; the others do nothing. Two
// operations are tested for presence (the frame defaults send bar visibility
// only to a host that has them): a host that implements jsHiddenTabbar or
// jsHiddenNavBar also answers true from the matching responds query.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

class PWKJSDelegate {
 public:
  virtual ~PWKJSDelegate() = default;

  virtual bool respondsToHiddenTabbar() const { return false; }
  virtual bool respondsToHiddenNavBar() const { return false; }

  // 1-4. Tab bar and navigation bar visibility; the non-parametric forms toggle.
  virtual void jsHiddenTabbar(bool /*hidden*/) {}
  virtual void jsHiddenTabbarNonParametric() {}
  virtual void jsHiddenNavBar(bool /*hidden*/) {}
  virtual void jsHiddenNavBarNonParametric() {}
  // 5. Opens (true) or closes the side menu.
  virtual void jsShowLeftView(bool /*show*/) {}
  // 6-7. A bar button's function code and image, for this page only or for good.
  virtual void jsCtrlNavLeftBtnFun(const std::string& /*function*/, const std::string& /*btnImageUrl*/,
                                   bool /*forever*/) {}
  virtual void jsCtrlNavRightBtnFun(const std::string& /*function*/, const std::string& /*btnImageUrl*/,
                                    bool /*forever*/) {}
  // 8. The navigation bar's colour.
  virtual void jsChangeNabbarColor(plat::Color /*color*/, bool /*forever*/) {}
  // 9. Rewrites one tab button.
  struct TabbarButtonChange {
    std::string title, font, defaultColor, selectedColor;
    int num = 0;
    std::string imageDefault, imageSelect, url, function, refreshMode, navTitle;
    int selectId = 0;
    std::string style;
  };
  virtual void jsChangeTabbarBtnTitle(const TabbarButtonChange& /*change*/) {}
  // 10-11.
  virtual void jscontrolTabbarForeverHidden() {}
  virtual void jscontrolNavbarForeverHidden() {}
  // 12. The navigation bar's colour at an alpha.
  virtual void jsChangeNavbarAlpha(plat::Color /*color*/, double /*alpha*/) {}
  // 13. Never sent.
  virtual void jsChangeTabbarAlpha(double /*alpha*/) {}
  // 14. Title text, and its colour when one is given.
  virtual void jsChangeNavbarString(const std::string& /*title*/, std::optional<plat::Color> /*color*/) {}
  // 15. The bar's bottom line colour (hexadecimal text) at an alpha.
  virtual void jsChangeBeforeLineNavcolor(const std::string& /*color*/, double /*alpha*/) {}
  // 16. Never sent.
  virtual void jsHiddenStatusBar(bool /*hidden*/) {}
  // 17-18. Whether the bars hide while the page scrolls.
  virtual void jsSlideHideTab(bool /*flag*/) {}
  virtual void jsSlideHideNav(bool /*flag*/) {}
};
