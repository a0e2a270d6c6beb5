// The page controller's layout after the interface turns and after a page hides
// or shows the status bar, on a notched and a plain profile.
#include <gtest/gtest.h>

#include "platform/ui/TabBarController.h"
#include "tests/frames/ContainerHostFixture.h"

namespace {

using plat::Orientation;

// Each test fixes the screen profile, writes a configuration made by bars(), builds the page with
// showPage() and only then turns the screen. Page, window and loop are fixture members, so a loop
// over cases has to release them itself at its end.
class OrientationLayoutTest : public ContainerHostTest {
 protected:
  // The page in a tab of a tab bar controller (its bar shown), or alone.
  std::shared_ptr<ViewController> showPage(bool inTabs) {
    // Pages without a preset show both bars.
    SliderViewController::sharedSliderController()->setShowNavBar(true);
    // Both flags sit on the shared slider controller, which outlives a single page, so they are
    // set again on each call and a value left by the previous case cannot leak in.
    SliderViewController::sharedSliderController()->setShowTabBar(true);
    if (!inTabs) return show();
    page = ViewController::make();
    page->setBeginUrl("https://site.example/");
    auto nav = std::make_shared<plat::NavigationController>(page);
    // The navigation controller's own bar is hidden, so the bar measured by the tests is the
    // page's navView().
    nav->setNavigationBarHidden(true, false);
    auto tabs = plat::ViewController::make<plat::TabBarController>();
    tabs->setViewControllers({nav});
    window = plat::Window::make();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // Queued set-up work finishes here, before a caller turns the screen or reads a measure.
    loop_->runUntilIdle();
    return page;
  }
  static plat::Value bars(bool tabBar, bool copyright) {
    plat::Value s = plat::Value::dictionary();
    s["is_nav_menu"] = "1";
    s["NavBarAlpha"] = "1";
    // The switches are the texts "1" and "0". The Tabbar list has its item in both cases, so
    // is_bottom_menu alone decides whether there is a tab bar.
    s["is_bottom_menu"] = tabBar ? "1" : "0";
    plat::Value item = plat::Value::dictionary();
    item["url"] = "https://site.example/";
    s["Tabbar"] = plat::Value::array();
    s["Tabbar"].push_back(item);
    s["iphonexBottom"] = "1";  // the home-indicator inset also without a tab bar
    s["TabbarAlpha"] = "1";
    s["is_copyrightBtn"] = copyright ? "1" : "0";
    return s;
  }
};

TEST_F(OrientationLayoutTest, BarsButtonsAndInsetsAfterATurn) {
  struct Case {
    const char* profile;
    bool tabBar, copyright;
    Orientation o;
    double navHight, leftBtnTop, side, bottom;
  } cases[] = {
      // Notch phone, tab bar: 44-point bar at the top edge, buttons 25 in, 49 + 20.
      {"iphonex", true, false, Orientation::LandscapeLeft, 44, 0, 25, 69},
      {"iphonex", true, true, Orientation::LandscapeRight, 44, 0, 25, 89},
      {"iphonex", true, false, Orientation::Portrait, 88, 44, 0, 83},
      {"iphonex", false, true, Orientation::LandscapeLeft, 44, 0, 25, 40},
      {"iphonex", false, false, Orientation::Portrait, 88, 44, 0, 34},
      // Plain phone: no housing, no home indicator.
      {"iphone8", true, false, Orientation::LandscapeLeft, 44, 0, 0, 49},
      {"iphone8", false, true, Orientation::LandscapeLeft, 44, 0, 0, 20},
      {"iphone8", false, false, Orientation::Portrait, 64, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(static_cast<int>(c.o)) + (c.tabBar ? " tabs" : "") +
                 (c.copyright ? " copyright" : ""));
    plat::Screen::main().setProfile(c.profile);
    configure(bars(c.tabBar, c.copyright));
    auto p = showPage(c.tabBar);
    // Out and back, so the layout comes from the handler, not from the set-up.
    plat::Screen::main().setOrientation(c.o == Orientation::Portrait ? Orientation::LandscapeLeft
                                                                     : Orientation::Portrait);
    plat::Screen::main().setOrientation(c.o);
    EXPECT_EQ(p->navHight(), c.navHight);
    EXPECT_EQ(p->leftBtnTop(), c.leftBtnTop);
    EXPECT_EQ(p->leftBtnL(), c.side);
    EXPECT_EQ(p->rightBtnR(), c.side);
    EXPECT_EQ(p->webViewBottom(), c.bottom);
    EXPECT_EQ(p->webViewTop(), 0);
    const plat::Rect b = p->view()->bounds();
    EXPECT_EQ(b.width() > b.height(), plat::isLandscape(c.o)) << "the view took the turned bounds";
    // The stored measures above are now compared with the frames of the real views, so a turn that
    // updates the numbers but does not lay out the views again fails here.
    EXPECT_EQ(p->navView()->frame().height(), c.navHight);
    EXPECT_EQ(p->leftButton()->frame().x(), c.side);
    EXPECT_EQ(p->rightBtn()->frame().maxX(), b.width() - c.side);
    EXPECT_EQ(p->myWebView()->frame().maxY(), b.height() - c.bottom);
    // The page leaves its window before the screen turns back, and the next case starts from
    // portrait again.
    window->setRootViewController(nullptr);
    window.reset();
    plat::Screen::main().setOrientation(Orientation::Portrait);
  }
}

TEST_F(OrientationLayoutTest, UpsideDownMovesOnlyTheListsAndATranslucentBarLetsThePageRunUnder) {
  plat::Screen::main().setProfile("iphonex");
  plat::Value s = bars(false, false);
  // bars() sets the alpha to "1", for which the table above expects webViewTop 0. With 0.5 the
  // page starts under the bar, so webViewTop becomes minus navHight: -44 in landscape, -88 in
  // portrait.
  s["NavBarAlpha"] = "0.5";
  configure(s);
  auto p = showPage(false);
  plat::Screen::main().setOrientation(Orientation::LandscapeLeft);
  EXPECT_EQ(p->navHight(), 44);
  EXPECT_EQ(p->webViewTop(), -44);
  plat::Screen::main().setOrientation(Orientation::PortraitUpsideDown);
  // Turning from landscape to upside down keeps the landscape values 44 and 25. Only the turn to
  // upright portrait brings back 88.
  EXPECT_EQ(p->navHight(), 44) << "the bar keeps its layout";
  EXPECT_EQ(p->leftBtnL(), 25);
  plat::Screen::main().setOrientation(Orientation::Portrait);
  EXPECT_EQ(p->navHight(), 88);
  EXPECT_EQ(p->webViewTop(), -88);
}

TEST_F(OrientationLayoutTest, StatusBarHiddenByThePage) {
  struct Case {
    const char* profile;
    bool landscape, hidden, barHidden;
    // With the page's bar shown in portrait, navHight is leftBtnTop plus 44: 24 + 44 = 68 and 44 +
    // 44 = 88. With that bar hidden it is 0 while the status bar is hidden, and 44 or 20,
    // depending on the profile, while it is shown.
    double leftBtnTop, navHight;  // leftBtnTop -1: unchanged
  } cases[] = {
      {"iphonex", false, true, false, 24, 68}, {"iphonex", false, true, true, -1, 0},
      {"iphonex", false, false, true, 44, 44}, {"iphonex", false, false, false, 44, 88},
      {"iphone8", false, true, false, 0, 44},  {"iphone8", false, true, true, -1, 0},
      {"iphone8", false, false, true, -1, 20}, {"iphone8", false, false, false, 20, 64},
      {"iphonex", true, true, false, -1, 0},   {"iphonex", true, false, false, 44, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + (c.landscape ? " landscape" : " portrait") +
                 (c.hidden ? " hidden" : " shown") + (c.barHidden ? " no bar" : " bar"));
    plat::Screen::main().setProfile(c.profile);
    configure(bars(false, false));
    auto p = showPage(false);
    if (c.landscape) plat::Screen::main().setOrientation(Orientation::LandscapeLeft);
    p->setNavBarHideen(c.barHidden);
    // No row expects 7, so a leftBtnTop that is still 7 afterwards shows that the handler did not
    // touch it.
    p->setLeftBtnTop(7);
    // Read after the turn and after the bar change, so the comparison below covers the effect of
    // the notification alone.
    const double top = p->webViewTop(), bottom = p->webViewBottom();
    plat::Value info = plat::Value::dictionary();
    // The key barHidden carries the status bar's state. The table field of the same name is about
    // the page's own bar and goes in through setNavBarHideen().
    info["barHidden"] = c.hidden;
    // The loop is not run between the post and the checks, so the handler must have done its work
    // when post() returns.
    plat::NotificationCenter::defaultCenter().post("StatusBarHidden", plat::Value(), info);
    EXPECT_EQ(p->isStatusBarHidden, c.hidden);
    EXPECT_EQ(p->leftBtnTop(), c.leftBtnTop < 0 ? 7 : c.leftBtnTop);
    EXPECT_EQ(p->navHight(), c.navHight);
    EXPECT_EQ(p->webViewTop(), top);
    EXPECT_EQ(p->webViewBottom(), bottom);
    window->setRootViewController(nullptr);
    window.reset();
    plat::Screen::main().setOrientation(Orientation::Portrait);
  }
}

}  // namespace
