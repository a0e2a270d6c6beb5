// The web page controller's set-up: bar and inset geometry on the 4.7-inch and
// notch profiles, buttons, the start address, the pop-up lists, the keyboard,
// the window-and-root step, and release of a closed page.
#include <gtest/gtest.h>

#include "base/ColorExtras.h"
#include "base/NotchScreen.h"
#include "frames/FramesStartup.h"
#include "frames/MainPageFactory.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/headless/InputSimulator.h"
#include "platform/net/AddressEncoding.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"
#include "tests/frames/PageWindow.h"

namespace {

using plat::Value;

// Each test works in the same rhythm: configure() stores settings, show() or make() builds a page
// from them, and the getters are then compared. The settings have to be in place before the page
// is built.
class PageTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::headless::HeadlessWebBackend::install();
    // The 4.7-inch profile is the baseline, so a test that never picks a profile can expect a
    // 64-point bar and no bottom inset.
    plat::Screen::main().setProfile("iphone8");
  }
  void TearDown() override {
    // Tests that never call show() leave the window null, hence the check. Clearing the root lets
    // go of the page before the window itself goes.
    if (window) window->setRootViewController(nullptr);
    window.reset();
    // The main screen is shared by the whole process. Profile and mode are restored here so that a
    // test which stops early on a notch profile, or with the mode off, does not change the
    // geometry for the next one.
    plat::Screen::main().setProfile("iphone8");
    plat::Screen::main().setReportsMode(true);
    ConfigTest::TearDown();
  }
  // A tab layout needs tab items, or the store reads it as off.
  void configure(Value settings) {
    if (settings["is_bottom_menu"] == Value("1")) {
      Value item = Value::dictionary();
      item["btn_url"] = "https://site.example/tab";
      Value tabs = Value::array();
      tabs.push_back(item);
      settings["Tabbar"] = tabs;
    }
    writeSetting(settings);
    newRun();
  }
  // A page in a navigation controller in a shown window.
  std::shared_ptr<ViewController> show(const std::string& beginUrl = "https://site.example/") {
    // The helper is handed the window member itself, so after this call a test can use window
    // directly, and TearDown has something to empty.
    return showPageInWindow(window, *loop_, beginUrl);
  }
  static plat::headless::HeadlessWebView& web(ViewController& page) { return topHeadlessWeb(page); }

  // Null until show() runs. The release test empties it by itself to watch the page go.
  plat::WindowPtr window;
};

TEST(NotchScreenTest, OnlyTheNotchPhonesModesCount) {
  for (plat::Size s : {plat::Size{1242, 2688}, {1125, 2436}, {828, 1792}, {1080, 2340}, {1170, 2532}, {1284, 2778}})
    EXPECT_TRUE(NotchScreen::isNotchPixelSize(s)) << s.width;
  // The match is exact and depends on orientation: 2436 by 1125 is an accepted size turned on its
  // side, 1125 by 2437 is one pixel off, and 1242 by 2208 shares just its width with an accepted
  // size.
  for (plat::Size s : {plat::Size{750, 1334}, {1242, 2208}, {2436, 1125}, {1125, 2437}})
    EXPECT_FALSE(NotchScreen::isNotchPixelSize(s)) << s.width;
  // An absent size counts as no notch; the screen without a current mode below gives the same
  // answer.
  EXPECT_FALSE(NotchScreen::isNotchPixelSize(std::nullopt));
}

TEST_F(PageTest, NotchGeometryFollowsTheScreensCurrentMode) {
  plat::Screen::main().setProfile("iphonex");
  EXPECT_TRUE(NotchScreen::isNotchScreen());
  EXPECT_EQ(NotchScreen::statusBarHeight(), 44);
  // The bar height is the status bar plus a 44-point row: 44 + 44 = 88 here, and 20 + 44 = 64 on
  // the 4.7-inch profile.
  EXPECT_EQ(NotchScreen::navigationBarHeight(), 88);
  EXPECT_EQ(NotchScreen::homeIndicatorInset(false), 34);
  EXPECT_EQ(NotchScreen::homeIndicatorInset(true), 20);
  // A default tab bar is 49 points plus the home indicator inset for the same flag: 49 + 34 = 83,
  // 49 + 20 = 69, and 49 + 0 = 49 without a notch.
  EXPECT_EQ(NotchScreen::defaultTabBarHeight(false), 83);
  EXPECT_EQ(NotchScreen::defaultTabBarHeight(true), 69);
  plat::Screen::main().setReportsMode(false);
  EXPECT_FALSE(NotchScreen::isNotchScreen()) << "no current mode, no notch screen";
  plat::Screen::main().setReportsMode(true);
  plat::Screen::main().setProfile("iphone8");
  EXPECT_EQ(NotchScreen::navigationBarHeight(), 64);
  EXPECT_EQ(NotchScreen::homeIndicatorInset(false), 0);
  EXPECT_EQ(NotchScreen::defaultTabBarHeight(false), 49);
}

TEST_F(PageTest, BarAndBottomInsetsOnBothProfilesAndLayouts) {
  struct Case {
    const char* profile;
    bool tabBar, copyright, iphonexBottom;
    const char* menuHeight;
    double navHight;
    int shown, hidden;  // tabBarNotHiddenHeight, tabBarHiddenHeight
    double bottom;      // webViewBottom
  };
  const Case cases[] = {
      {"iphone8", false, false, false, "", 64, 0, 0, 0},      {"iphone8", false, true, false, "", 64, 0, 20, 20},
      {"iphonex", false, false, true, "", 88, 0, 34, 34},     {"iphonex", false, true, true, "", 88, 0, 54, 54},
      {"iphonex", false, false, false, "", 88, 0, 0, 0},      {"iphone8", true, false, false, "", 64, 49, 0, 49},
      {"iphone8", true, true, false, "", 64, 69, 20, 69},     {"iphone8", true, false, false, "60", 64, 60, 0, 60},
      {"iphonex", true, false, false, "", 88, 83, 34, 83},    {"iphonex", true, true, false, "", 88, 103, 54, 103},
      {"iphone12", true, true, false, "0", 88, 103, 54, 103},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.profile) + (k.tabBar ? " tab" : " single") + (k.copyright ? " copyright" : ""));
    plat::Screen::main().setProfile(k.profile);
    Value s = Value::dictionary();
    s["is_nav_menu"] = "1";
    s["NavBarAlpha"] = "1";
    s["TabbarAlpha"] = "1";
    s["is_bottom_menu"] = k.tabBar ? "1" : "0";
    s["is_copyrightBtn"] = k.copyright ? "1" : "0";
    s["iphonexBottom"] = k.iphonexBottom ? "1" : "0";
    s["bottom_menu_height"] = k.menuHeight;
    configure(s);
    auto page = show();
    const plat::Rect b = page->view()->bounds();
    EXPECT_EQ(page->navHight(), k.navHight);
    EXPECT_EQ(page->navView()->frame(), plat::Rect(0, 0, b.width(), k.navHight));
    EXPECT_EQ(page->webViewTop(), 0);
    // The buttons sit in the lowest 44 points of the bar, which puts them below the status bar: 64
    // - 44 = 20, or 88 - 44 = 44 with a notch.
    EXPECT_EQ(page->leftBtnTop(), k.navHight - 44);
    EXPECT_EQ(page->tabBarNotHiddenHeight, k.shown);
    EXPECT_EQ(page->tabBarHiddenHeight, k.hidden);
    EXPECT_EQ(page->webViewBottom(), k.bottom);
    // The web view fills what the bar and the bottom leave. In the last case that is the full
    // height less 88 and 103, so 191 points shorter than the page.
    EXPECT_EQ(page->myWebView()->frame(), plat::Rect(0, k.navHight, b.width(), b.height() - k.navHight - k.bottom));
    EXPECT_EQ(page->errorWebView(), nullptr) << "the failure page waits for a failure";
    EXPECT_EQ(page->bottomView()->frame().y(), b.height() - k.bottom);
    // With tabs the 20 points are still reserved in the heights, but the page makes no button of
    // its own.
    const bool button = k.copyright && !k.tabBar;
    ASSERT_EQ(page->copyrightBtn() != nullptr, button);
    if (button) {
      // The button takes the first 20 points under the web view; in the 54-point case the other 34
      // stay free below it for the home indicator.
      EXPECT_EQ(page->copyrightBtn()->frame(), plat::Rect(0, page->myWebView()->frame().maxY(), b.width(), 20));
    }
    // A tab layout turns the flag on even when the setting is "0", which is why the plain notch
    // tab case still has a hidden height of 34.
    EXPECT_EQ(page->iphonexBottom, k.iphonexBottom || k.tabBar);
  }
}

TEST_F(PageTest, TranslucentBarsAndTheStatusStrip) {
  struct Case {
    bool navMenu;
    const char* alpha;
    double navHight, webViewTop;
    bool lineHidden, titleHidden, canTouch;
  };
  // An alpha below 1 moves the web view up by the bar height, 64 - 64 = 0, so the page runs under
  // the bar, and the line goes. At 0 the title goes too and the bar stops taking touches. Without
  // a bar an opaque strip of status bar height, 20, remains, and a translucent one takes no
  // height.
  const Case cases[] = {
      {true, "1", 64, 0, false, false, true},  {true, "0.5", 64, -64, true, false, true},
      {true, "0", 64, -64, true, true, false}, {false, "1", 20, 0, true, true, true},
      {false, "0.5", 0, 0, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.navMenu ? "bar " : "strip ") + k.alpha);
    Value s = Value::dictionary();
    s["is_nav_menu"] = k.navMenu ? "1" : "0";
    s["NavBarAlpha"] = k.alpha;
    s["isNavTitle"] = "1";
    // Set in every case, so the scroll-hiding check below shows that the missing bar, not the
    // setting, turns it off.
    s["SlideHideNavLayout"] = "1";
    s["StatusBarColor"] = "0x112233";
    s["NavBarLineColor"] = "445566";
    configure(s);
    auto page = show();
    EXPECT_EQ(page->navHight(), k.navHight);
    EXPECT_EQ(page->webViewTop(), k.webViewTop);
    EXPECT_EQ(page->navBarLineView()->isHidden(), k.lineHidden);
    EXPECT_EQ(page->titleLabel()->isHidden(), k.titleHidden);
    EXPECT_EQ(page->navView()->canTouch(), k.canTouch);
    EXPECT_EQ(page->navBarHideen(), !k.navMenu);
    EXPECT_EQ(page->scorllHiddenNavbar, k.navMenu) << "no bar, no scroll-hiding";
    if (!k.navMenu) {
      // The strip is painted with StatusBarColor, and the "0x" prefix is accepted. Blue tells the
      // colours apart: 0x33 / 255 is 0.2, where the line colour would give 0x66 / 255, or 0.4.
      EXPECT_NEAR(page->navView()->backgroundColor().b, 0x33 / 255.0, 1e-6);
    }
  }
  // A bar that lets touches through: a tap on it reaches the page below.
  auto page = show();
  page->navView()->setCanTouch(false);
  plat::View* hit = window->hitTest(plat::Point{187, 30});
  EXPECT_NE(hit, page->navView());
  EXPECT_TRUE(hit && hit->isDescendantOf(page->myWebView()));
}

TEST_F(PageTest, ButtonsFollowTheirCodesAndTheTitleTheCreatorsText) {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  s["NavBarAlpha"] = "1";
  s["isNavTitle"] = "1";
  s["NavBarTitleFont"] = "20";
  s["navBackgroundType"] = "0";
  s["NavBarLeftBtnFunction"] = "-1";
  s["NavBarRightBtnFunction"] = "77";
  configure(s);
  auto page = ViewController::make();
  page->setTitle("Shop");
  page->setTitleColor(plat::Color::rgb(0xff0000));
  page->setNavBgColor(plat::Color::rgb(0x2e7d32));
  // Asking for the view builds it, so the title and colours have to be set before this call to
  // show up in the label and bar.
  page->view();
  EXPECT_EQ(page->titleLabel()->text(), "Shop");
  EXPECT_EQ(page->titleLabel()->fontSize(), 20);
  EXPECT_EQ(page->titleLabel()->textColor(), plat::Color::rgb(0xff0000));
  EXPECT_EQ(page->navView()->backgroundColor(), plat::Color::rgb(0x2e7d32));
  EXPECT_EQ(page->navForeverColor(), plat::Color::rgb(0x2e7d32));
  EXPECT_TRUE(page->leftButton()->isHidden());
  EXPECT_FALSE(page->rightBtn()->isHidden()) << "a code no frame handles still shows its button";
  // A blank code and "-1" both mean no button. The view already exists here, so the setter has to
  // update the button at once, in both directions.
  for (const char* code : {"", "-1"}) {
    page->setRightBtnStrFunction(code);
    EXPECT_TRUE(page->rightBtn()->isHidden()) << code;
  }
  page->setRightBtnStrFunction("3");
  EXPECT_FALSE(page->rightBtn()->isHidden());
  page->rightBtn()->sendActions(plat::ControlEvent::TouchUpInside);  // runs nothing yet, breaks nothing
}

TEST_F(PageTest, TheStartAddressLoadsEncodedWhenTheViewLoads) {
  configure(Value::dictionary());
  // The host's non-ASCII bytes turn into an "xn--" name, while those in the path, the space and
  // the quotes are percent-escaped. The "%20" already in the query stays as it is and does not
  // become "%2520".
  auto page = show("https://\xE4\xBE\x8B\xE5\xAD\x90.example/\xE8\xB7\xAF \"q\"?a=1%20b");
  const std::string expected = "https://xn--fsqu00a.example/%E8%B7%AF%20%22q%22?a=1%20b";
  ASSERT_EQ(web(*page).loads().size(), 1u);
  EXPECT_EQ(web(*page).loads()[0].request.url, expected);
  EXPECT_EQ(page->myWebView()->currentUrlStr(), expected);
  // The cast yields the address of the page's delegate base, which may differ from the address of
  // the page object, so both sides compare the same pointer type.
  EXPECT_EQ(page->myWebView()->delegate().get(), static_cast<PWKWebViewDelegate*>(page.get()));
  EXPECT_FALSE(page->myWebView()->myWebView()->showsVerticalScrollIndicator());

  // A tab's page loads only when its creator asks for it.
  Value s = Value::dictionary();
  s["is_bottom_menu"] = "1";
  configure(s);
  // show() still hands over its default start address; with tabs on, having an address is not
  // enough to start a load.
  auto tab = show();
  EXPECT_TRUE(web(*tab).loads().empty());
  auto asked = ViewController::make();
  asked->setBeginUrl("https://site.example/tab");
  // The request to load is made before view(), because building the view is what starts the load.
  asked->setLoadUrl(true);
  asked->view();
  EXPECT_EQ(web(*asked).loads().at(0).request.url, "https://site.example/tab");
}

TEST(AddressEncodingTest, HostsAndCharacters) {
  EXPECT_EQ(plat::encodedAddress("http://127.0.0.1:47811/"), std::optional<std::string>("http://127.0.0.1:47811/"));
  // "%41" is a valid escape and is kept. "%zz" is not, so its percent sign is escaped to "%25".
  EXPECT_EQ(plat::encodedAddress("https://a.example/%41%zz"), std::optional<std::string>("https://a.example/%41%25zz"));
  // The host is lower-cased and encoded, while the user part, port and fragment mark survive. The
  // literal is split in two because a hex escape swallows every hex digit that follows, and the
  // "c" of "cher" would be read as part of the byte.
  EXPECT_EQ(plat::encodedAddress("https://u:p@B\xC3\xBC"
                                 "cher.example:8080/x#f g"),
            std::optional<std::string>("https://u:p@xn--bcher-kva.example:8080/x#f%20g"));
  // Empty input gives no address at all, not an empty string.
  EXPECT_FALSE(plat::encodedAddress(""));
}

TEST_F(PageTest, PopUpListsOpenCloseAndRunTheirRows) {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  s["NavBarAlpha"] = "1";
  Value rows = Value::array();
  Value script = Value::dictionary();
  script["FunctionName"] = "Run";
  script["FunctionNum"] = "11";
  script["JSString"] = "window.ran = 1";
  rows.push_back(script);
  Value code = Value::dictionary();
  code["FunctionName"] = "Reload";
  // The code is a number here and text in the row above; the list shows both rows either way.
  code["FunctionNum"] = 7;
  rows.push_back(code);
  Value list = Value::dictionary();
  list["RightNavBarFunArray"] = rows;
  list["RightTextColor"] = "#ff0000";
  list["RightListBGColor"] = "00ff00";
  s["RightNavBarFunList"] = list;
  s["LeftNavBarFunList"] = list;  // no "LeftNavBarFunArray": an empty list
  configure(s);
  auto page = show();
  plat::headless::InputSimulator input(*loop_);
  const plat::Rect b = page->view()->bounds();

  page->showRightNavBarTable(*page->rightBtn());
  // The loop's clock is moved on by hand so that the opening has finished before the frame and
  // alpha are read.
  loop_->advance(0.5);
  ASSERT_TRUE(page->rightNavBarTable());
  EXPECT_TRUE(page->isRightListOpen());
  // The open list is 100 wide, flush with the right edge, and starts right under the 64-point bar.
  EXPECT_EQ(page->rightNavBarTable()->frame(), plat::Rect(b.width() - 100, 64, 100, b.height() - 88 - 64));
  ASSERT_EQ(page->rightNavBarTable()->visibleCells().size(), 2u);
  plat::TableViewCell* first = page->rightNavBarTable()->visibleCells()[0];
  EXPECT_EQ(first->textLabel()->text(), "Run");
  EXPECT_EQ(first->textLabel()->textColor(), plat::Color::rgb(0xff0000));
  EXPECT_EQ(first->backgroundColor(), plat::Color::rgb(0x00ff00));
  EXPECT_EQ(page->navBarFunCBGView()->tag(), 1);
  EXPECT_DOUBLE_EQ(page->navBarFunCBGView()->alpha(), 0.3);

  // Opened while the right list is still showing, so both are open at once and the count goes from
  // 1 to 2.
  page->showLeftNavBarTable(*page->leftButton());
  loop_->advance(0.5);
  EXPECT_EQ(page->navBarFunCBGView()->tag(), 2) << "the dimming view counts the open lists";
  EXPECT_TRUE(page->leftNavBarTable()->visibleCells().empty());
  EXPECT_EQ(page->leftNavBarTable()->frame().y(), 64);

  // A tap on the dimmed area closes both; the dimming view goes when none is open.
  input.tap(plat::Point{b.width() / 2, b.height() - 20});
  loop_->advance(0.6);
  EXPECT_FALSE(page->isLeftListOpen());
  EXPECT_FALSE(page->isRightListOpen());
  EXPECT_EQ(page->navBarFunCBGView()->superview(), nullptr);
  EXPECT_EQ(page->leftNavBarTable()->frame(), plat::Rect(0, -1, 100, 0)) << "the left list rests above the screen";
  // The closed right list keeps its place under the bar and shrinks to no height, unlike the left
  // one.
  EXPECT_EQ(page->rightNavBarTable()->frame(), plat::Rect(b.width() - 100, 64, 100, 0));

  // Selecting a script row runs it in the page and closes the list.
  page->showRightNavBarTable(*page->rightBtn());
  loop_->advance(0.5);
  // The row callback is called directly, without a simulated tap. Row 0 is the one that carries
  // JSString.
  page->rightNavBarTable()->didSelectRow(*page->rightNavBarTable(), plat::IndexPath{0, 0});
  loop_->advance(0.5);
  // Looks at the latest script, so scripts the page may have run earlier do not matter.
  EXPECT_EQ(web(*page).evaluatedScripts().back(), "window.ran = 1");
  EXPECT_FALSE(page->isRightListOpen());
  // Disappearing closes an open list.
  page->showRightNavBarTable(*page->rightBtn());
  // The loop is not advanced before the next check: the list must count as closed at once, without
  // waiting for an animation.
  page->viewWillDisappear(false);
  EXPECT_FALSE(page->isRightListOpen());
}

TEST_F(PageTest, TheKeyboardPutsThePageBackWhereItWas) {
  configure(Value::dictionary());
  auto page = show();
  auto& w = web(*page);
  // The offset has to be set before the keyboard shows, since 120 is the position the page must
  // remember.
  w.setContentOffset(plat::Point{0, 120});
  plat::Keyboard::show(260);
  EXPECT_TRUE(page->keyboardShow);
  // Stands for a scroll that happens while the keyboard is up; hiding must discard 400 and bring
  // back 120.
  w.setContentOffset(plat::Point{0, 400});
  plat::Keyboard::hide();
  EXPECT_FALSE(page->keyboardShow);
  EXPECT_EQ(w.contentOffset(), (plat::Point{0, 120}));
}

TEST_F(PageTest, AClosedPageGoesAwayWithItsWebViewsAndObservers) {
  configure(Value::dictionary());
  std::weak_ptr<ViewController> weakPage;
  std::weak_ptr<PWKWebView> weakContainer;
  std::weak_ptr<plat::WebView> weakWeb, weakError;
  // Kept as a key for the observer lookup after the page is gone, so it must never be
  // dereferenced.
  const void* owner = nullptr;
  {
    auto page = show();
    page->myWebView()->openNewWindowWithUrl("https://site.example/w");
    page->showRightNavBarTable(*page->rightBtn());
    // A failure makes the failure page.
    page->webViewDidFinishLoad(*page->myWebView());
    plat::WebError failure;
    failure.code = -1009;
    page->webViewDidFailLoad(*page->myWebView(), failure);
    ASSERT_NE(page->errorWebView(), nullptr);
    weakPage = page;
    // Weak pointers watch each object without keeping it alive. The strong page pointer lives in
    // this block and ends with it.
    weakContainer = page->myWebViewPtr();
    weakWeb = page->myWebView()->myWebView();
    weakError = std::static_pointer_cast<plat::WebView>(page->errorWebView()->shared_from_this());
    owner = page.get();
    // Proves that the page did register observers; otherwise the zero at the end would show
    // nothing.
    EXPECT_GT(plat::NotificationCenter::defaultCenter().observerCountForOwner(owner), 0u);
    window->setRootViewController(nullptr);
  }
  window.reset();
  // Gives work still queued on the loop time to run and drop any hold it has on the page.
  loop_->advance(1);
  EXPECT_TRUE(weakPage.expired());
  EXPECT_TRUE(weakContainer.expired());
  EXPECT_TRUE(weakWeb.expired());
  EXPECT_TRUE(weakError.expired());
  EXPECT_EQ(plat::NotificationCenter::defaultCenter().observerCountForOwner(owner), 0u);
  // Counts by name across all owners, so a leftover registration under another owner would show up
  // too.
  EXPECT_EQ(plat::NotificationCenter::defaultCenter().observerCount("TabBarClick"), 0u);
}

TEST_F(PageTest, TheWindowStepShowsTheStartPageInANavigationController) {
  Value s = Value::dictionary();
  s["MainUrl"] = "https://site.example/start";
  s["NavBarTitleColor"] = "FFFFFF";
  s["navBackgroundType"] = "0";
  s["NavBarBgColor"] = "2E7D32";
  s["NavBarAlpha"] = "1";
  s["is_nav_menu"] = "1";
  configure(s);
  // The hooks are shared by the process. A copy is taken before the factory installs its own and
  // is put back once the window step has run.
  Appenter::Hooks saved = Appenter::hooks();
  MainPageFactory::install();
  {
    Appenter appenter;
    appenter.setLeftView();
  }
  Appenter::hooks() = saved;
  Appenter::setFrames(nullptr);
  const auto& w = FramesStartup::window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isKeyWindow());
  // Lets queued work finish before the controller tree is inspected.
  loop_->runUntilIdle();
  auto* nav = dynamic_cast<plat::NavigationController*>(SliderViewController::sharedSliderController()->MainVC().get());
  ASSERT_TRUE(nav);
  // The page draws its own bar in navView, so the controller's bar must stay hidden or there would
  // be two.
  EXPECT_TRUE(nav->isNavigationBarHidden());
  auto* page = dynamic_cast<ViewController*>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->view()->window() == w.get()) << "the page shows in the app window";
  EXPECT_EQ(page->beginUrl(), "https://site.example/start");
  EXPECT_EQ(page->navView()->backgroundColor(), ColorExtras::colorWithHexColourText(Value("2E7D32"), 1));
  EXPECT_EQ(page->titleColor(), ColorExtras::colorWithHexColourText(Value("FFFFFF"), 1));
  EXPECT_EQ(web(*page).loads().at(0).request.url, "https://site.example/start");
  // The window and the slider controller are shared too, so they are dropped last, after the
  // checks that still reach the page through them.
  FramesStartup::reset();
  SliderViewController::resetShared();
}

}  // namespace
