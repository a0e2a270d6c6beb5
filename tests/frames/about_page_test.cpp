// The about page (its texts, bar colour, orientation geometry and way back) and
// the pass-through rule of the page controller's bar.
#include <gtest/gtest.h>

#include "frames/AboutViewController.h"
#include "frames/CustomNavBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"

namespace {

using plat::Value;

// Fixture for the page's own tests. SetUp builds a bundle with a known name, version and icon and
// makes it the main one; a test then makes a page and hands it to showRoot. The screen starts as
// an iphone8 in portrait, so a test that swaps the profile or turns the screen does so after
// SetUp.
class AboutTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    Value info = plat::Bundle::main().info();
    info["CFBundleDisplayName"] = "Demo";
    info["CFBundleShortVersionString"] = "2.1";
    Value files = Value::array();
    // Just "Icon" gets a file on disk below. A page that took the first name, "Old", would find no
    // image, which is how the icon check tells the last entry from the first.
    files.push_back("Old");
    files.push_back("Icon");
    info["CFBundleIcons"]["CFBundlePrimaryIcon"]["CFBundleIconFiles"] = files;
    // The plist and the icon have to be on disk before setMain switches to this directory, so the
    // switch comes last.
    testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
    plat::Image::Frame f{4, 4, std::vector<std::uint32_t>(16, 0xff0000ffu), 0};
    plat::Image::fromFrames({f})->writePng(bundle_ + "/Icon.png");
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  }
  void TearDown() override {
    // A test that never called showRoot leaves the window null. Otherwise the controller is
    // detached before the window goes, and the loop moves on by 1 so that work still queued runs
    // before the base fixture is torn down.
    if (window) window->setRootViewController(nullptr);
    window.reset();
    loop_->advance(1);
    // The screen is shared by the whole process; a notch profile or a landscape turn left behind
    // would change the geometry the next test sees.
    plat::Screen::main().setProfile("iphone8");
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    ConfigTest::TearDown();
  }
  // Running the loop until idle lets the page finish appearing, so callers can read labels and
  // frames at once. The window stays in the fixture because a local one would be gone on return.
  void showRoot(plat::ViewControllerPtr root) {
    window = plat::Window::make();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    loop_->runUntilIdle();
  }
  plat::WindowPtr window;
};

TEST_F(AboutTest, ShowsNameVersionIconAndBuildUnderABarColouredLikeTheFrames) {
  struct Case {
    const char* navMenu;
    const char* build;
    // The bar follows one of two settings: with is_nav_menu "1" it takes NavBarBgColor, with "0"
    // StatusBarColor. Both get NavBarAlpha, so the expected alpha is 0.5 in either row. One colour
    // is written with 0x and the other without, which covers both spellings.
    plat::Color bar;
  };
  const Case cases[] = {
      {"1", "build 42", plat::Color::rgb(0x112233, 0.5)},
      {"0", "", plat::Color::rgb(0x445566, 0.5)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.navMenu);
    Value s = Value::dictionary();
    s["is_nav_menu"] = k.navMenu;
    s["NavBarBgColor"] = "112233";
    s["StatusBarColor"] = "0x445566";
    s["NavBarAlpha"] = "0.5";
    s["NavBarTitleColor"] = "FFFFFF";
    s["buildVersion"] = k.build;
    writeSetting(s);
    // The new run sits between writing the settings and making the page, so that the page is built
    // from this row's values and not from the previous row's.
    newRun();
    auto about = AboutViewController::make();
    showRoot(about);
    EXPECT_EQ(about->appNameLabel()->text(), "Demo V2.1");
    EXPECT_EQ(about->buildLabel()->text(), k.build);
    ASSERT_NE(about->appIcon()->image(), nullptr) << "the last of the primary icon's files";
    EXPECT_EQ(about->appIcon()->cornerRadius(), 8);
    const plat::Color bar = about->navView()->backgroundColor();
    // Channels are compared with a tolerance because they are fractions worked out from hex digits
    // and from the text "0.5".
    EXPECT_NEAR(bar.r, k.bar.r, 1e-6);
    EXPECT_NEAR(bar.g, k.bar.g, 1e-6);
    EXPECT_NEAR(bar.b, k.bar.b, 1e-6);
    EXPECT_NEAR(bar.a, k.bar.a, 1e-6);
    EXPECT_EQ(about->titleLabel()->textColor(), plat::Color::white());
    EXPECT_EQ(about->navBarH(), 20 + 44);
  }
}

TEST_F(AboutTest, TurningMovesTheBarAndBackButtonOnANotchScreen) {
  plat::Screen::main().setProfile("iphonex");
  auto about = AboutViewController::make();
  showRoot(about);
  EXPECT_EQ(about->navBarH(), 88);
  // The values are read right after the turn, with no loop run in between, so the page has to
  // update its geometry while the orientation is being set.
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  EXPECT_EQ(about->navBarH(), 44);
  EXPECT_EQ(about->leftBtnL(), 25);
  // leftBtnL is just a number; the frame shows that the button itself has moved with it.
  EXPECT_EQ(about->backBtn()->frame().x(), 25);
  plat::Screen::main().setOrientation(plat::Orientation::Portrait);
  EXPECT_EQ(about->navBarH(), 88);
  EXPECT_EQ(about->leftBtnL(), 0);
}

TEST_F(AboutTest, BackDismissesAPresentedPageAndPopsAPushedOne) {
  auto root = plat::ViewController::make();
  auto nav = std::make_shared<plat::NavigationController>(root);
  nav->setNavigationBarHidden(true, false);
  showRoot(nav);
  auto pushed = AboutViewController::make();
  nav->pushViewController(pushed, false);
  loop_->advance(1);
  EXPECT_TRUE(nav->isNavigationBarHidden()) << "the page draws its own bar";
  // The pushed page is left through its button's touch event, the presented one further down by
  // calling back() directly. In both cases the page has to find out how it was shown: popping
  // leaves the root on top, dismissing leaves the navigation controller presenting nothing.
  pushed->backBtn()->sendActions(plat::ControlEvent::TouchUpInside);
  loop_->advance(1);
  EXPECT_EQ(nav->topViewController(), root.get());

  auto presented = AboutViewController::make();
  presented->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  nav->presentViewController(presented, false);
  loop_->advance(1);
  presented->back();
  loop_->advance(1);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST(CustomNavBarTest, ABarThatMayNotBeTouchedLetsTouchesThroughItsBackground) {
  struct Case {
    bool canTouch;
    const char* where;
    plat::Point at;
    const char* expected;  // "bar", "button", "page"
  };
  // All points have y 30, inside the 64-point bar. The button spans x 0 to 44 and holds 20; the
  // inert view spans 80 to 140 and holds 100; at 200 there is nothing but the bar's background.
  const Case cases[] = {
      {true, "background", {200, 30}, "bar"},    {false, "background", {200, 30}, "page"},
      {false, "button", {20, 30}, "button"},     {false, "inert subview", {100, 30}, "page"},
      {true, "inert subview", {100, 30}, "bar"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.canTouch ? "touchable " : "pass-through ") + k.where);
    auto root = plat::View::make(plat::Rect(0, 0, 375, 667));
    auto page = plat::View::make(root->bounds());
    root->addSubview(page);
    auto bar = plat::View::make<CustomNavBar>(plat::Rect(0, 0, 375, 64));
    bar->setCanTouch(k.canTouch);
    root->addSubview(bar);
    auto button = plat::View::make<plat::Button>(plat::Rect(0, 20, 44, 44));
    bar->addSubview(button);
    auto inert = plat::View::make(plat::Rect(80, 20, 60, 44));
    // A view without user interaction is passed over by hit testing, so a touch on it counts as
    // one on the bar's background and follows canTouch.
    inert->setUserInteractionEnabled(false);
    bar->addSubview(inert);
    plat::View* hit = root->hitTest(k.at);
    // Views are told apart by pointer. A hit on the root, or no hit, gives "?", which no row
    // expects, so it fails with a readable value.
    const std::string got = hit == bar.get()      ? "bar"
                            : hit == button.get() ? "button"
                            : hit == page.get()   ? "page"
                                                  : "?";
    EXPECT_EQ(got, k.expected);
  }
}

}  // namespace
