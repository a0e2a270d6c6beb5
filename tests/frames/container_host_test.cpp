// The web container's page presets and frame defaults, and the page controller
// as their host: presets by address on page start and address change, bars
// hiding while scrolling on virtual time, the first-run retry and the failure
// page, and the bar colours and buttons that pages set.
#include <gtest/gtest.h>

#include "base/KeyChainStore.h"
#include "frames/ViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "tests/frames/ContainerHostFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using plat::Value;

// The frames' root, with the orientations asked of it recorded instead.
struct OrientationRecorder : ContainerRoot {
  // The vector belongs to the test; the recorder appends to it and does not turn the screen, so
  // the orientation a test has set stays as it is.
  std::vector<int>& asked;
  explicit OrientationRecorder(std::vector<int>& a) : asked(a) {}
  void setScreenOrientation(int code) override { asked.push_back(code); }
};

// A host that records the bar operations the container sends it.
struct BarRecorder : PWKWebViewDelegate, PWKJSDelegate {
  // Operations are kept as text in the order they arrive, so comparing the whole list checks their
  // order as well as their content.
  std::vector<std::string> ops;
  // The container asks before it sends a bar operation. Answering true here is what makes show and
  // hide calls reach the list.
  bool respondsToHiddenTabbar() const override { return true; }
  bool respondsToHiddenNavBar() const override { return true; }
  void jsHiddenTabbar(bool h) override { ops.push_back(std::string("tab ") + (h ? "hide" : "show")); }
  void jsHiddenNavBar(bool h) override { ops.push_back(std::string("nav ") + (h ? "hide" : "show")); }
  void jsChangeNabbarColor(plat::Color c, bool forever) override {
    // The red channel stands for the colour, scaled to 0 to 255 and cut to a whole number: ff0000
    // is recorded as "navColor 255". The suffix is added for a lasting change, so an expected text
    // without it also proves that the colour was sent for the page alone.
    ops.push_back("navColor " + std::to_string(static_cast<int>(c.r * 255)) + (forever ? " forever" : ""));
  }
  void jsChangeBeforeLineNavcolor(const std::string& c, double) override { ops.push_back("line " + c); }
  void jsChangeNavbarAlpha(plat::Color, double) override { ops.push_back("navAlpha"); }
};

// Drives the container without a page controller. The recorder is both its delegate and its script
// delegate, while tab bar colours travel as notifications and end up in posted.
class PresetTest : public ContainerHostTest {
 protected:
  void SetUp() override {
    ContainerHostTest::SetUp();
    host = std::make_shared<BarRecorder>();
    plat::NotificationCenter::defaultCenter().addObserver(this, "tabbarcolor",
                                                          [this](const plat::Notification& n) { posted.push_back(n); });
  }
  void TearDown() override {
    // The observer's callback captures this, so it has to be removed before the fixture goes away.
    plat::NotificationCenter::defaultCenter().removeObserver(this);
    ContainerHostTest::TearDown();
  }
  // The frame starts below a 64-point bar and reaches 64 + 603 = 667, the bottom of the screen.
  // The host is read here, so a test that wants another recorder has to assign it before this
  // call.
  std::shared_ptr<PWKWebView> container() {
    auto c = PWKWebView::make(plat::Rect(0, 64, 375, 603));
    c->setDelegate(host);
    c->setJsDelegate(host);
    c->setNavAlpha(1);
    return c;
  }
  // An app with a nav bar and a tab bar; with the shop presets and a root that
  // keeps the nav bar and hides the tab bar on pages without a preset.
  void bothBars();
  void bothBarsWithShopPresets();
  std::shared_ptr<BarRecorder> host;
  std::vector<plat::Notification> posted;
};

// A tab layout needs tab items, or the store reads it as off.
Value oneTab() {
  Value item = Value::dictionary();
  item["btn_url"] = "https://site.example/tab";
  Value tabs = Value::array();
  tabs.push_back(item);
  return tabs;
}

// Presets that both match "https://site.example/shop/1?x=2".
Value twoShopPresets() {
  Value list = Value::array();
  list.push_back(preset({{"Url", "https://site.example/shop/.*"},
                         {"Title", "first"},
                         {"NavBarShow", "1"},
                         {"NavbarColor", "ff0000"},
                         {"before_Navbar_LineColor", "00ff00"},
                         {"TabBarShow", "1"},
                         {"TabbarColor", "123456"},
                         {"Refresh", "1"}}));
  // This Url contains a space that the address lacks and a question mark that is not escaped, and
  // still counts as a match for that address.
  list.push_back(preset({{"Url", "https://site.example/shop/1 ?x=2"},
                         {"Title", "last"},
                         {"NavBarShow", "0"},
                         {"statusBarColor", "800000"}}));
  return list;
}

void PresetTest::bothBars() {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  s["is_bottom_menu"] = "1";
  s["Tabbar"] = oneTab();
  configure(s);
}

void PresetTest::bothBarsWithShopPresets() {
  // configure comes first and the presets after it; the root's two choices are then set to
  // opposite values, so that "nav show" and "tab hide" can be told apart as the defaults of a page
  // without a preset.
  bothBars();
  setPresets(twoShopPresets());
  auto slider = SliderViewController::sharedSliderController();
  slider->setShowNavBar(true);
  slider->setShowTabBar(false);
}

TEST_F(PresetTest, NavigationTakesTheFirstMatchAndAnAddressChangeTheLast) {
  setPresets(twoShopPresets());
  auto c = container();
  // The return value says whether a preset matched; the matching one is then kept in preloadDic.
  EXPECT_TRUE(c->handleDataFromUrl("https://site.example/shop/1?x=2"));
  EXPECT_EQ((*c->preloadDic())["Title"], Value("first"));

  c->myWebView()->load(plat::URLRequest("https://site.example/shop/1?x=2"));
  loop_->runUntilIdle();
  // The address change re-applies with the last match; the page start that
  // follows matches again and keeps the first.
  EXPECT_EQ((*c->preloadDic())["Title"], Value("first"));
  // Calling the address-change step by itself leaves its result visible; in a full load the page
  // start that follows would replace it with the first match.
  c->resetLastPage(*c->myWebView());
  EXPECT_EQ((*c->preloadDic())["Title"], Value("last"));

  // The match covers the whole address.
  EXPECT_FALSE(c->handleDataFromUrl("xhttps://site.example/shop/"));
  // A miss clears what was kept: before this call preloadDic still held the preset titled "last".
  EXPECT_FALSE(c->preloadDic());
}

TEST_F(PresetTest, NavSettingsGoThroughOneOfTheTwoPathsByIsNavMenu) {
  struct Case {
    const char* navMenu;
    // The two steps also differ in order. Navigation shows the bar first and then colours the line
    // and the bar; re-applying does the colours first and shows the bar at the end.
    std::vector<std::string> onNavigation, onAddressChange;
  } cases[] = {
      // With the app's own nav bar, navigation leaves it alone; re-applying styles it.
      {"1", {}, {"line 00ff00", "navColor 255", "nav show"}},
      {"0", {"nav show", "line 00ff00", "navColor 255"}, {}},
  };
  for (const Case& k : cases) {
    Value s = Value::dictionary();
    s["is_nav_menu"] = k.navMenu;
    configure(s);
    Value list = Value::array();
    // With a single preset the first and the last match are the same, so a difference between the
    // two lists comes from is_nav_menu alone.
    list.push_back(twoShopPresets().at(0));
    setPresets(list);
    auto c = container();
    // Making the container may already have sent operations; clearing here leaves just those of
    // the next call.
    host->ops.clear();
    c->handleDataFromUrl("https://site.example/shop/9");
    EXPECT_EQ(host->ops, k.onNavigation) << k.navMenu;
    host->ops.clear();
    c->myWebView()->load(plat::URLRequest("https://site.example/shop/9"));
    loop_->runUntilIdle();
    // The load has run navigation, address change and page start. Their operations are dropped so
    // that the list below belongs to the direct call.
    host->ops.clear();
    c->resetLastPage(*c->myWebView());
    EXPECT_EQ(host->ops, k.onAddressChange) << k.navMenu;
  }
}

TEST_F(PresetTest, HiddenNavBarAlwaysSendsTheStatusBarColour) {
  for (const char* navMenu : {"0", "1"}) {
    Value s = Value::dictionary();
    s["is_nav_menu"] = navMenu;
    configure(s);
    setPresets(twoShopPresets());
    auto c = container();
    host->ops.clear();
    Value only = Value::array();
    // Navigation takes the first match, which shows the bar. The list is cut down to the second
    // preset to reach the one with NavBarShow "0".
    only.push_back(twoShopPresets().at(1));
    setPresets(only);
    c->handleDataFromUrl("https://site.example/shop/1?x=2");
    // The status bar colour 800000 has red 0x80, which is 128. It is sent as a bar colour for
    // either value of is_nav_menu; the hide operation goes ahead of it when the app has no bar of
    // its own.
    std::vector<std::string> want = {"navColor 128"};
    if (std::string(navMenu) == "0") want.insert(want.begin(), "nav hide");
    EXPECT_EQ(host->ops, want) << navMenu;
  }
}

TEST_F(PresetTest, TabBarPresetPostsTheColourAsUserInfoOnly) {
  Value s = Value::dictionary();
  s["is_bottom_menu"] = "1";
  s["Tabbar"] = oneTab();
  configure(s);
  setPresets(twoShopPresets());
  auto c = container();
  c->handleDataFromUrl("https://site.example/shop/3");
  // An assertion rather than an expectation, because posted[0] is read right after it. It also
  // shows that one navigation posts the colour once.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(posted[0].object.isNull());
  Value want = Value::dictionary();
  want["color"] = "123456";
  // The preset names no alpha, which is posted as zero. The values are texts, the number with six
  // decimals, so a listener has to parse them.
  want["alpha"] = "0.000000";
  want["forever"] = "0";
  EXPECT_EQ(posted[0].userInfo, want);
  EXPECT_EQ(c->tabbarColorString(), "123456");
  // The tab bar's operation is sent ahead of those for the nav bar.
  EXPECT_EQ(host->ops.front(), "tab show");
}

TEST_F(PresetTest, PagesWithoutAPresetGetTheFrameDefaults) {
  bothBarsWithShopPresets();
  auto c = container();
  // This is the lasting refresh choice. The shop preset's Refresh "1" overrides it for its own
  // page, and the page without a preset falls back to it.
  c->setRefState(false);
  c->handleDataFromUrl("https://site.example/shop/3");
  EXPECT_TRUE(c->canRefresh());

  c->myWebView()->load(plat::URLRequest("https://site.example/other"));
  loop_->runUntilIdle();
  // What the load itself sent is dropped, so the two operations expected below come from
  // resetLastPage.
  host->ops.clear();
  c->resetLastPage(*c->myWebView());
  EXPECT_FALSE(c->canRefresh()) << "back to the lasting refresh choice";
  EXPECT_EQ(host->ops, (std::vector<std::string>{"nav show", "tab hide"}));
}

// Page start: a page without a preset gets the frame defaults before the host
// hears of the start; a page with one gets only the preset's operations.
TEST_F(PresetTest, PageStartRunsTheFrameDefaultsOnlyWithoutAPreset) {
  struct StartRecorder : BarRecorder {
    // The start is written into the same list as the bar operations, which makes their order
    // relative to it visible.
    void webViewDidStartLoad(PWKWebView&) override { ops.push_back("started"); }
  };
  struct Case {
    const char* address;
    std::vector<std::string> ops;
    // A preset page asks for no restore. Without a preset there are two: false from the address
    // change, then true from the page start.
    std::vector<bool> restores;  // the tab bar restores, true when run by page start
    bool canRefresh;
  } cases[] = {
      {"https://site.example/shop/3", {"tab show", "navAlpha", "started"}, {}, true},
      {"https://site.example/other", {"nav show", "tab hide", "navAlpha", "started"}, {false, true}, false},
  };
  bothBarsWithShopPresets();
  std::vector<bool> restores;
  struct RestoreRecorder : ContainerRoot {
    std::vector<bool>& restores;
    explicit RestoreRecorder(std::vector<bool>& r) : restores(r) {}
    void restoreTabBar(PWKWebView&, bool pageStart) override { restores.push_back(pageStart); }
  };
  // The recording root replaces the installed one before the container is made. The lasting bar
  // choices set above live in the shared slider controller and are not affected.
  PWKWebView::setRoot(std::make_shared<RestoreRecorder>(restores));
  auto recorder = std::make_shared<StartRecorder>();
  host = recorder;
  auto c = container();
  c->setRefState(false);
  c->setChangeNavBarColor(true);
  for (const Case& k : cases) {
    recorder->ops.clear();
    restores.clear();
    // Navigation, then the address change (re-applying presets), then page start.
    c->myWebView()->load(plat::URLRequest(k.address));
    loop_->runUntilIdle();
    // Keeps the subtraction below in range: with fewer operations than expected, the iterator
    // would step before the start of the list.
    ASSERT_GE(recorder->ops.size(), k.ops.size()) << k.address;
    // Navigation and address change have written operations too, so just the tail, which page
    // start writes last, is compared.
    EXPECT_EQ(std::vector<std::string>(recorder->ops.end() - k.ops.size(), recorder->ops.end()), k.ops) << k.address;
    EXPECT_EQ(restores, k.restores) << k.address;
    EXPECT_EQ(c->canRefresh(), k.canRefresh) << k.address;
  }
}

// The bars' visibility at page start needs both the root container's lasting
// choice and a host that answers the bar operations; without either they stay.
TEST_F(PresetTest, PageStartLeavesTheBarsWithoutARootOrAnAnsweringHost) {
  // Still records, but answers no to both questions, so an operation sent without asking would
  // show up in ops.
  struct QuietHost : BarRecorder {
    bool respondsToHiddenTabbar() const override { return false; }
    bool respondsToHiddenNavBar() const override { return false; }
  };
  bothBars();
  struct Case {
    bool root, answers;
    std::vector<std::string> ops;
  } cases[] = {{true, true, {"nav hide", "tab hide"}}, {false, true, {}}, {true, false, {}}};
  for (const Case& k : cases) {
    // Puts the usual root back first, since the row before may have removed it or left it out.
    ViewController::installContainerHooks();
    if (!k.root) PWKWebView::setRoot(nullptr);
    // A fresh host per row starts with an empty list, and it has to be in place before container()
    // hands it over.
    host = k.answers ? std::make_shared<BarRecorder>() : std::make_shared<QuietHost>();
    auto c = container();
    c->myWebView()->load(plat::URLRequest("https://site.example/other"));
    loop_->runUntilIdle();
    EXPECT_EQ(host->ops, k.ops) << k.root << k.answers;
  }
}

TEST_F(PresetTest, OrientationOfPagesWithoutAPreset) {
  setPresets(twoShopPresets());
  std::vector<int> asked;
  PWKWebView::setRoot(std::make_shared<OrientationRecorder>(asked));
  auto c = container();
  c->myWebView()->load(plat::URLRequest("https://site.example/other"));
  struct Case {
    plat::Orientation now;
    std::optional<std::string> forever;
    // Without a lasting choice, a portrait screen asks for nothing, while landscape and upside
    // down ask for code 0. A lasting "3" is asked for even though the screen already stands in
    // portrait.
    std::vector<int> want;
  } cases[] = {
      {plat::Orientation::Portrait, std::nullopt, {}},
      {plat::Orientation::LandscapeLeft, std::nullopt, {0}},
      {plat::Orientation::PortraitUpsideDown, std::nullopt, {0}},
      {plat::Orientation::Portrait, "3", {3}},
  };
  for (const Case& k : cases) {
    // Emptied for each row, so requests from the load above or from the previous row do not count.
    asked.clear();
    plat::Screen::main().setOrientation(k.now);
    SliderViewController::sharedSliderController()->setForeverOrientation(k.forever);
    c->resetLastPage(*c->myWebView());
    EXPECT_EQ(asked, k.want) << static_cast<int>(k.now);
  }
}

// The page controller at page start.

TEST_F(ContainerHostTest, PageStartAppliesThePresetsTitleAndButtonsThenTheConfiguredOnesReturn) {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  s["NavBarAlpha"] = "1";
  // The configured codes "6" and "7" differ from the preset's "5" and "-1", so the codes read
  // later tell which source won.
  s["NavBarLeftBtnFunction"] = "6";
  s["NavBarRightBtnFunction"] = "7";
  configure(s);
  Value list = Value::array();
  list.push_back(preset({{"Url", "https://site.example/shop/.*"},
                         {"NavBarShow", "1"},
                         {"Title", "Shop"},
                         {"TitleColor", "ff0000"},
                         {"LeftBarFun", "5"},
                         {"RightBarFun", "-1"}}));
  setPresets(list);
  auto page = show();
  start(*page, "https://site.example/shop/1");
  EXPECT_EQ(page->titleLabel()->text(), "Shop");
  EXPECT_EQ(page->titleLabel()->textColor(), plat::Color::rgb(0xff0000));
  EXPECT_EQ(page->leftBtnStrFunction(), "5");
  EXPECT_FALSE(page->leftButton()->isHidden());
  EXPECT_TRUE(page->rightBtn()->isHidden());
  // These flags mark that the page has changed its buttons; the next page, outside the shop
  // pattern, has to get "6" and "7" back.
  EXPECT_TRUE(page->changeLaftBtn);
  EXPECT_TRUE(page->changeRightBtn);

  start(*page, "https://site.example/home");
  EXPECT_EQ(page->leftBtnStrFunction(), "6");
  EXPECT_EQ(page->rightBtnStrFunction(), "7");
  EXPECT_FALSE(page->rightBtn()->isHidden());
}

TEST_F(ContainerHostTest, PresetOrientationOnPageStart) {
  std::vector<int> asked;
  PWKWebView::setRoot(std::make_shared<OrientationRecorder>(asked));
  configure(Value::dictionary());
  auto page = show();
  // The page controller asks the root itself; watch the root's code.
  auto slider = SliderViewController::sharedSliderController();
  struct Case {
    const char* code;
    std::optional<std::string> forever;
    // Traced by row: "2" sets 2; "1" with no lasting choice changes nothing; "1" against a lasting
    // "3" sets 1; "0" with a lasting "0" changes nothing.
    int want;  // the root's code afterwards; -1: left as it was
  } cases[] = {{"2", std::nullopt, 2}, {"1", std::nullopt, -1}, {"1", "3", 1}, {"0", "0", -1}};
  for (const Case& k : cases) {
    // -1 is none of the codes in the table, so finding it afterwards means that the page start did
    // not touch the orientation.
    slider->setOrientation(-1);
    slider->setForeverOrientation(k.forever);
    Value list = Value::array();
    list.push_back(preset(
        {{"Url", "https://site.example/rotate"}, {"isControlOrientation", "1"}, {"ControlOrientation", k.code}}));
    setPresets(list);
    start(*page, "https://site.example/rotate");
    EXPECT_EQ(slider->orientation(), k.want) << k.code;
  }
}

// Bars hiding while scrolling: iphone8 in portrait, so H = 64 and a hidden bar
// keeps the 20-point status strip.
class ScrollHideTest : public ContainerHostTest {
 protected:
  void SetUp() override {
    ContainerHostTest::SetUp();
    Value s = Value::dictionary();
    s["is_nav_menu"] = "1";
    s["NavBarAlpha"] = "1";
    s["SlideHideNavLayout"] = "1";
    s["controlHidenNavBar"] = "1";  // pages without a preset keep the bar
    configure(s);
    // The root takes its lasting bar choices from the settings here, so this has to follow
    // configure and come before the first page start.
    SliderViewController::sharedSliderController()->readPreloadData();
    show();
    start(*page, "https://site.example/long");
    web(*page).finishLoad();
    loop_->runUntilIdle();
  }
  void contentTaller(double by) {
    plat::WebView& w = web(*page);
    // The height is taken from the web view's frame at the time of the call, so "by" is the
    // distance that can be scrolled at the current bar height.
    web(*page).setContentHeight(w.frame().height() + by);
  }
};

TEST_F(ScrollHideTest, ReleaseShowsOrHidesTheBarByHalfItsHeight) {
  struct Case {
    double drag;
    // The middle between 20 and 64 is 42. Dragging 21 leaves 64 - 21 = 43, above it, and the bar
    // comes back; dragging 22 leaves exactly 42, and it hides. Dragging 60 would leave 4, but the
    // height stops at 20.
    double atRelease, settled;
  } cases[] = {{21, 43, 64}, {22, 42, 20}, {60, 20, 20}};
  for (const Case& k : cases) {
    contentTaller(2000);
    drag(0, {});
    // Undoes the row before: the bar is shown again, the loop runs until that slide has ended, and
    // the flag is cleared by hand. A slide still running would spoil the count of animations
    // below.
    page->jsHiddenNavBar(false);
    loop_->advance(1);
    ASSERT_EQ(page->navHight(), 64);
    page->scrolHiddenNav = false;
    drag(0, {k.drag});
    EXPECT_EQ(page->navHight(), k.atRelease) << k.drag;
    // Counted while the finger is still down, so the comparison after the release sees just the
    // slide that the release starts.
    const int running = plat::animationsInFlight();
    release();
    // The height already has its final value right after the release; only the drawing still
    // moves.
    EXPECT_EQ(page->navHight(), k.settled) << k.drag;
    EXPECT_EQ(page->scrolHiddenNav, k.settled == 20) << k.drag;
    // The slide takes half a second per 44 points it has left to go.
    const double duration = k.settled == 20 ? (k.atRelease - 20) / 44 * 0.5 : (64 - k.atRelease) / 44 * 0.5;
    // Looks 5 ms before the expected end and 5 ms after it. From 43 the way up is 21 points, about
    // 0.239 s; from 42 the way down is 22 points, 0.25 s. From 20 nothing is left to go, so the
    // duration is 0, no animation is expected, and max keeps the step from going negative.
    loop_->advance(std::max(0.0, duration - 0.005));
    EXPECT_EQ(plat::animationsInFlight(), running + (duration > 0.005 ? 1 : 0)) << k.drag;
    loop_->advance(0.01);
    EXPECT_EQ(plat::animationsInFlight(), running) << k.drag;
  }
}

TEST_F(ScrollHideTest, APageOnlyOneBarTallerNeverHidesTheBar) {
  // The bar can shrink by 64 - 20 = 44 points. Content taller by just that much keeps the bar
  // where it is; one point more lets the same drag of 30 bring it to 34.
  contentTaller(44);
  drag(0, {30});
  release();
  EXPECT_EQ(page->navHight(), 64);
  contentTaller(45);
  drag(0, {30});
  EXPECT_EQ(page->navHight(), 34);
}

TEST_F(ScrollHideTest, ScrollingBackBringsTheBarWhileThePageStandsStill) {
  contentTaller(2000);
  // The drag starts at offset 100 and ends at 130, so the bar gives up 30 points: 64 - 30 = 34.
  drag(100, {130});
  EXPECT_EQ(page->navHight(), 34);
  // Moving down by 10: the bar grows by 10 and the page goes back to where it was.
  scroll(120);
  EXPECT_EQ(page->navHight(), 44);
  // The test scrolled to 120, yet the offset reads 130: the 10 points went into the bar, and the
  // page was put back.
  EXPECT_EQ(web(*page).contentOffset().y, 130);
}

TEST_F(ScrollHideTest, PullingPastTheTopShowsTheBarAndPausesHiding) {
  page->myWebView()->setCanRefresh(true);  // else the page stops at its top
  contentTaller(2000);
  drag(0, {40});
  release();
  // 40 points of drag leave 24, which is under the middle of 42, so the release hides the bar. The
  // pull below therefore starts from a hidden bar.
  ASSERT_EQ(page->navHight(), 20);
  drag(0, {-5});
  // -10 means that there is no starting point to measure a drag from. It lasts beyond the pull,
  // which is why scrolling to 30 afterwards leaves the bar alone.
  EXPECT_EQ(page->myWebView()->startY(), -10);
  EXPECT_EQ(page->navHight(), 64);
  scroll(30);
  EXPECT_EQ(page->navHight(), 64) << "no reference: no hiding";
  // Loading again brings a bar back that scrolling hid.
  drag(0, {40});
  release();
  // Sets a starting point by hand, so that the next drag hides the bar again.
  page->myWebView()->setStartY(0);
  drag(0, {40});
  release();
  EXPECT_TRUE(page->scrolHiddenNav);
  // Reporting progress on a load is enough to trigger this; no page start takes place in between.
  web(*page).setEstimatedProgress(0.5);
  EXPECT_FALSE(page->scrolHiddenNav);
  EXPECT_EQ(page->navHight(), 64);
}

TEST_F(ContainerHostTest, HidingTheBarAtHalfAlphaRemovesItCompletely) {
  for (const char* alpha : {"0.5", "1"}) {
    Value s = Value::dictionary();
    s["is_nav_menu"] = "1";
    s["NavBarAlpha"] = alpha;
    configure(s);
    auto page = show();
    page->jsHiddenNavBar(true);
    // An opaque bar keeps the 20-point strip when hidden, a translucent one goes down to 0.
    EXPECT_EQ(page->navHight(), std::string(alpha) == "1" ? 20 : 0) << alpha;
    page->jsHiddenNavBar(false);
    EXPECT_EQ(page->navHight(), 64);
    // Under a translucent bar the page begins 64 points higher, so that it runs beneath the bar;
    // with an opaque one it begins below the bar.
    EXPECT_EQ(page->webViewTop(), std::string(alpha) == "1" ? 0 : -64);
  }
}

// Page start shows the bar of a page without a preset; a translucent bar keeps
// its bottom line hidden through that and through hiding and showing.
TEST_F(ContainerHostTest, ATranslucentBarKeepsItsLineHiddenWhenShown) {
  for (const char* alpha : {"0.5", "1"}) {
    const bool translucent = std::string(alpha) != "1";
    Value s = Value::dictionary();
    s["is_nav_menu"] = "1";
    s["NavBarAlpha"] = alpha;
    s["controlHidenNavBar"] = "1";
    configure(s);
    // Reads controlHidenNavBar into the root, so that the page start below shows the bar instead
    // of hiding it.
    SliderViewController::sharedSliderController()->readPreloadData();
    auto page = show();
    start(*page, "https://site.example/other");
    loop_->advance(1);
    EXPECT_FALSE(page->navBarHideen()) << alpha;
    EXPECT_EQ(page->navHight(), 64) << alpha;
    EXPECT_EQ(page->webViewTop(), translucent ? -64 : 0) << alpha;
    EXPECT_EQ(page->navBarLineView()->isHidden(), translucent) << alpha;
    page->jsHiddenNavBar(true);
    // While the bar is hidden, the line is hidden at either alpha; showing the bar again brings it
    // back for the opaque one alone.
    EXPECT_TRUE(page->navBarLineView()->isHidden()) << alpha;
    page->jsHiddenNavBar(false);
    EXPECT_EQ(page->navBarLineView()->isHidden(), translucent) << alpha;
  }
}

// Failures.

plat::WebError error(int code, std::string description = {}) {
  plat::WebError e;
  e.domain = plat::WebError::kURLDomain;
  e.code = code;
  e.description = std::move(description);
  return e;
}

TEST(FailurePageTexts, ForTheErrorCodes) {
  struct Case {
    plat::WebError e;
    const char* title;
    const char* code;
  } cases[] = {
      {error(-1009), R"(setErrorTitle("网络已断开"))", R"(setErrorCode("错误码：-1009"))"},
      {error(-1005), R"(setErrorTitle("网络已断开"))", R"(setErrorCode("错误码：-1005"))"},
      {error(-1001), R"(setErrorTitle("网络请求超时"))", R"(setErrorCode("错误码：-1001"))"},
      {error(-1003, ""), R"(setErrorTitle("网络请求失败"))", R"(setErrorCode("错误码：-1003"))"},
      // A description cannot end the literal or the script.
      {error(-1202, "it's a \"bad\" </script> cert"), R"(setErrorTitle("it's a \"bad\" \u003C/script\u003E cert"))",
       R"(setErrorCode("错误码：-1202"))"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ViewController::errorTitleScript(k.e), k.title);
    EXPECT_EQ(ViewController::errorCodeScript(k.e), k.code);
  }
}

TEST_F(ContainerHostTest, ALaterFailureFillsTheFailurePageAndHidesTheContainer) {
  testsupport::writeText(bundle_ + "/LoadFail/index.html", "<html></html>");
  configure(Value::dictionary());
  auto page = show();
  // Completes the first page, so the failure below counts as a later one. Failures of the first
  // page go down another path, which retries and makes no failure page.
  web(*page).finishLoad();
  start(*page, "https://site.example/next");
  ASSERT_EQ(page->errorWebView(), nullptr) << "no failure page before a failure";
  web(*page).failLoad(error(-1009));
  loop_->runUntilIdle();
  // The failure page is made below the container, in its frame, and loads the
  // bundle's failure page; the texts go in once it has loaded.
  ASSERT_NE(page->errorWebView(), nullptr);
  EXPECT_EQ(page->errorWebView()->frame(), page->myWebView()->frame());
  ASSERT_EQ(errorWeb(*page).loads().size(), 1u);
  EXPECT_EQ(errorWeb(*page).loads()[0].request.url.rfind("file://", 0), 0u);
  errorWeb(*page).setScriptResponder({});
  // The two functions the scripts call belong to the failure page, so nothing may be evaluated
  // before it has loaded.
  EXPECT_EQ(errorWeb(*page).evaluatedScripts().size(), 0u);
  EXPECT_TRUE(page->myWebView()->isHidden());
  errorWeb(*page).finishLoad();
  loop_->runUntilIdle();
  {
    const auto& scripts = errorWeb(*page).evaluatedScripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], R"(setErrorTitle("网络已断开"))");
    EXPECT_EQ(scripts[1], R"(setErrorCode("错误码：-1009"))");
  }
  // A later failure fills the loaded page at once.
  start(*page, "https://site.example/third");
  web(*page).failLoad(error(-1001));
  loop_->runUntilIdle();
  {
    const auto& scripts = errorWeb(*page).evaluatedScripts();
    // The count grows from 2 to 4 without another finishLoad on the failure page: the page is kept
    // and filled directly.
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[2], R"(setErrorTitle("网络请求超时"))");
  }

  // The failure page's reload starts a new load; its start shows the container.
  const std::size_t loads = web(*page).loads().size();
  Value body = Value::dictionary();
  body["methodName"] = "localReload";
  // True means that a handler of this name was registered on the failure page's web view and took
  // the message.
  EXPECT_TRUE(errorWeb(*page).postScriptMessage("local_Dorvex_obj", body, "file://"));
  loop_->runUntilIdle();
  ASSERT_EQ(web(*page).loads().size(), loads + 1);
  // The reload goes to the site's start address, not to the page that failed last.
  EXPECT_EQ(web(*page).loads().back().request.url, "https://site.example/");
  EXPECT_FALSE(page->myWebView()->isHidden());
}

TEST_F(ContainerHostTest, TheFirstRunRetriesOnceThenOffersAReload) {
  // Sets the stored mark to "1", which is what makes the page treat this as the first run. It has
  // to be there before the page is made.
  KeyChainStore::saveFirstLoad();
  ASSERT_EQ(KeyChainStore::getFirstLoad(), "1");
  configure(Value::dictionary());
  // The network is reported as unreachable before the page appears, so the failures below happen
  // while offline.
  network->setStatus(plat::NetworkStatus::NotReachable);
  auto page = show();
  const std::size_t loads = web(*page).loads().size();
  web(*page).failLoad(error(-1009));
  loop_->runUntilIdle();
  EXPECT_EQ(web(*page).loads().size(), loads + 1) << "a silent retry";
  EXPECT_FALSE(page->myWebView()->isHidden());
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);

  web(*page).failLoad(error(-1009));
  loop_->runUntilIdle();
  // The cast gives null if nothing is presented as well as if something other than an alert is, so
  // one check covers both.
  auto* alert = dynamic_cast<plat::AlertController*>(window->rootViewController()->presentedViewController());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "网络连接异常");
  EXPECT_EQ(alert->message(), "无法连接到网络，请重新加载");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0].title, "重新加载");
  alert->runAction(0);
  loop_->advance(1);
  // Two loads have been added at this point, the silent retry and the one from the alert's button,
  // and reloadTimes has reached 3. That is past the retry and the offer, so the next failure does
  // neither.
  EXPECT_EQ(page->reloadTimes, 3);
  EXPECT_EQ(web(*page).loads().size(), loads + 2);

  web(*page).failLoad(error(-1009));
  loop_->runUntilIdle();
  EXPECT_EQ(web(*page).loads().size(), loads + 2) << "later failures of the first page are silent";
  EXPECT_EQ(page->errorWebView(), nullptr) << "no failure page was made";
}

// Page-set bar colours and buttons.

TEST_F(ContainerHostTest, APageOnlyBarColourGoesBackOnTheNextPageWithoutAPreset) {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  s["NavBarAlpha"] = "1";
  s["navBackgroundType"] = "0";
  configure(s);
  auto page = show();
  // The configured colour is read before any change, as the value the bar has to return to.
  const plat::Color lasting = page->navView()->backgroundColor();
  page->jsChangeNabbarColor(plat::Color{1, 0, 0, 0.5}, false);
  EXPECT_EQ(page->navView()->backgroundColor(), (plat::Color{1, 0, 0, 0.5}));
  // The bar's alpha follows the colour's own alpha and replaces the configured 1.
  EXPECT_EQ(page->navBarAlpha, 0.5);
  start(*page, "https://site.example/plain");
  EXPECT_EQ(page->navView()->backgroundColor(), lasting);
  EXPECT_FALSE(page->changeNavColor());

  // With the last argument true the colour becomes the lasting one, so the next page start without
  // a preset leaves it in place.
  page->jsChangeNabbarColor(plat::Color{0, 0, 1, 1}, true);
  start(*page, "https://site.example/plain2");
  EXPECT_EQ(page->navView()->backgroundColor(), (plat::Color{0, 0, 1, 1}));
}

// The same image serves as the bundle's resource, as the file outside the bundle and as the
// server's answer.
constexpr const char* kOnePixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

TEST_F(ContainerHostTest, ButtonImagesComeOnlyOverHttpAndFromSafeResourceNames) {
  Value s = Value::dictionary();
  s["is_nav_menu"] = "1";
  configure(s);
  // A resource image for code "5", and one outside the resources' names.
  auto png = plat::base64::decode(kOnePixelPng);
  ASSERT_TRUE(png);
  testsupport::writeText(bundle_ + "/5navBtn.png", std::string(png->begin(), png->end()));
  testsupport::writeText(data_->path() + "/secretnavBtn.png", std::string(png->begin(), png->end()));

  testsupport::LocalHttpServer server;
  server.server().Get("/btn.png", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string(png->begin(), png->end()), "image/png");
  });
  // The answer arrives and claims to be an image, but its body cannot be read as one. This covers
  // the case where the fetch works and the decoding does not.
  server.server().Get("/broken.png",
                      [](const httplib::Request&, httplib::Response& r) { r.set_content("no", "image/png"); });
  server.start();
  auto page = show();

  page->jsCtrlNavRightBtnFun("7", server.url("/btn.png"), false);
  EXPECT_FALSE(page->rightBtn()->isHidden());
  // The picture comes over a real local connection, so the loop has to be drained before the
  // button's image can be checked.
  ASSERT_TRUE(loop_->drain());
  EXPECT_NE(page->rightBtn()->imageForState(plat::ControlNormal), nullptr);
  // The last argument false means for this page alone, so the flag is set and a later page can put
  // the configured button back. The lasting change below, with true, leaves the flag for the left
  // button unset.
  EXPECT_TRUE(page->changeRightBtn);

  // No image at the address: the code's resource image.
  page->jsCtrlNavLeftBtnFun("5", server.url("/broken.png"), true);
  ASSERT_TRUE(loop_->drain());
  EXPECT_NE(page->leftButton()->imageForState(plat::ControlNormal), nullptr);
  EXPECT_FALSE(page->changeLaftBtn);

  // Other schemes are never fetched; a code that is no safe name gets no resource.
  const std::size_t requests = server.requestCount();
  // substr drops the leading slash of the data directory, so the pieces join into one relative
  // path with slashes and dots, which no resource name may contain.
  page->jsCtrlNavLeftBtnFun("../" + std::string(data_->path().substr(1)) + "/secret", "file:///etc/hosts", false);
  ASSERT_TRUE(loop_->drain());
  EXPECT_EQ(server.requestCount(), requests);
  // The picture set for code "5" has to go as well. The button stays visible without an image,
  // since hiding it is what code "-1" does.
  EXPECT_EQ(page->leftButton()->imageForState(plat::ControlNormal), nullptr);
  EXPECT_FALSE(page->leftButton()->isHidden());

  page->jsCtrlNavLeftBtnFun("-1", "", false);
  EXPECT_TRUE(page->leftButton()->isHidden());
}

TEST_F(ContainerHostTest, TabbarColourSetsTheBottomInsetByAlpha) {
  configure(Value::dictionary());
  auto page = show();
  // The two heights are set by hand to values far apart, so the inset tells which of them was
  // used.
  page->tabBarNotHiddenHeight = 49;
  page->tabBarHiddenHeight = 0;
  for (auto [alpha, bottom] : {std::pair{"1.000000", 49.0}, {"0.500000", 0.0}}) {
    Value info = Value::dictionary();
    info["alpha"] = alpha;
    // Posted in the form the container uses, with no object and the alpha as text in the user
    // info. The inset is checked without running the loop, so the page has to react during the
    // post.
    plat::NotificationCenter::defaultCenter().post("tabbarcolor", Value(), info);
    EXPECT_EQ(page->webViewBottom(), bottom) << alpha;
    EXPECT_EQ(page->alphaHiddenTabbar, bottom == 0);
  }
}

}  // namespace
