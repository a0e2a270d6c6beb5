// The tab bar of the tab layout, started the way the app starts it (the
// delegate's window-and-root step with the frames' main controller factory):
// its geometry on a 4.7-inch and a notch profile, the tabs it makes, selection
// and the notifications' payloads, function buttons, the pop-up menu, hiding
// and colours asked for by pages and bridge rows, rotation, tab images and the
// red-packet strip against a local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "base/ImageExtras.h"
#include "frames/GXCustomButton.h"
#include "frames/GXViewController.h"
#include "frames/MainPageFactory.h"
#include "frames/QRCodeResultController.h"
#include "frames/ViewController.h"
#include "pages/ListViewController.h"
#include "pages/PersonViewController.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "tests/frames/SliderFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "web/BridgeActions.h"
#include "web/BridgeDispatch.h"

namespace {

using plat::Value;

// Builds one tab record with texts only, as the settings hold them. Left at its default, the
// function marks a page tab, and tests add further keys to the returned record.
Value tab(const std::string& url, const std::string& function = ButtonDataModel::kPageTabMark,
          const std::string& title = "") {
  Value t = Value::dictionary();
  t["btn_url"] = url;
  t["btn_function"] = function;
  t["btn_txt"] = title;
  return t;
}

// Tab i gets the address ending in /i and the title "T" plus i. Tests count on both, for example
// "T1" for the second tab and /2 for the third one's first load.
Value webTabs(int n) {
  Value list = Value::array();
  for (int i = 0; i < n; ++i)
    list.push_back(
        tab("https://site.example/" + std::to_string(i), ButtonDataModel::kPageTabMark, "T" + std::to_string(i)));
  return list;
}

// The common look: an opaque bar in 336699 with grey and orange titles. Expectations below repeat
// these numbers, so a change here has to be carried into them. The colours come both with and
// without the 0x prefix.
Value settingsWith(Value tabs) {
  Value s = Value::dictionary();
  s["is_bottom_menu"] = "1";
  s["Tabbar"] = std::move(tabs);
  s["tabBackgroundType"] = "0";
  s["TabbarBgColor"] = "0x336699";
  s["TabbarAlpha"] = "1";
  s["TabBarLineColor"] = "cccccc";
  s["tabbar_text_defaultcolor"] = "777777";
  s["tabbar_text_selectedcolor"] = "ff5000";
  return s;
}

// Every notification of a name, as {object, userInfo}.
struct Seen {
  // The object's own address is the observer key and is captured by the callback, so a Seen must
  // stay where it was made. Make it before startTabs to catch what the start selection posts.
  explicit Seen(const char* name) : name_(name) {
    plat::NotificationCenter::defaultCenter().addObserver(this, name, [this](const plat::Notification& n) {
      list.push_back({n.object, n.userInfo});
    });
  }
  // Ends the observation before the list goes away, so a later post cannot write into a dead
  // object.
  ~Seen() { plat::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::pair<Value, Value>> list;
  const char* name_;
};

plat::Color rgb(std::uint32_t hex, double a = 1) { return plat::Color::rgb(hex, a); }

// Compares each channel with a small tolerance, because colours pass through fractions on their
// way. The text names the case in the failure message.
void expectColor(plat::Color actual, plat::Color expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-6) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-6) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-6) << what;
}

// Each test describes a bar in settings, starts the app with startTabs and then works on the
// returned controller through taps, notifications or page messages. One test may start several
// times, as startTabs first takes down the previous run.
class TabBarTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    // Has to be in place before a page makes its web view. The helper web() relies on it when it
    // casts without a check.
    plat::headless::HeadlessWebBackend::install();
  }
  void TearDown() override {
    // The web views' delegates are reset while the base fixture still stands.
    PWKWebView::resetDelegates();
    SliderTest::TearDown();
  }
  // The app's start with these settings: native patterns registered, then the
  // window and the root with the frames' main controller.
  std::shared_ptr<GXViewController> startTabs(const Value& settings, const char* extraPattern = nullptr) {
    // Takes the previous run down before new settings are written, so its shared controllers and
    // patterns do not reach this one.
    stop();
    // Registers a pattern that no setting names. Such an address counts as native although no page
    // can be made for it.
    if (extraPattern) PrimitiveTool::shareInstance().registerPattern(extraPattern);
    writeSetting(settings);
    newRun();
    BridgeActions::install();
    for (const char* key :
         {"nativeMainMatchUrl", "nativeListMatchUrl", "nativeMemberMatchUrl", "nativeLinkageMatchUrl"})
      if (settings.contains(key)) PrimitiveTool::shareInstance().registerPattern(settings[key].asString());
    app_ = std::make_unique<Appenter>();
    MainPageFactory::install();
    app_->setLeftView();
    // Lets the work queued by the start finish, so tests see the first selection already made.
    loop_->runUntilIdle();
    // Null when the root is not a tab bar, as with a malformed tab list. Tests either assert the
    // result or expect it to be empty.
    return std::dynamic_pointer_cast<GXViewController>(SliderViewController::sharedSliderController()->MainVC());
  }
  void stop() {
    // The shared state is reset first and the app object released last.
    FramesStartup::reset();
    SliderViewController::resetShared();
    PrimitiveTool::shareInstance().reset();
    app_.reset();
  }
  // The page at the root of a tab.
  static plat::ViewController* rootPage(GXViewController& gx, std::size_t i) {
    // An index past the tabs throws here instead of reading beyond the list. A tab that is no
    // navigation stack gives null below.
    auto* nav = dynamic_cast<plat::NavigationController*>(gx.viewControllers().at(i).get());
    return nav ? nav->viewControllers().front().get() : nullptr;
  }
  static ViewController* webPage(GXViewController& gx, std::size_t i) {
    // Null for a tab whose first page is of another kind, so a test asserts the result before
    // using it when the kind is in question.
    return dynamic_cast<ViewController*>(rootPage(gx, i));
  }
  static plat::headless::HeadlessWebView& web(ViewController& page) {
    return static_cast<plat::headless::HeadlessWebView&>(*page.myWebView()->myWebView());
  }
  void tapButton(GXViewController& gx, std::size_t i) {
    input_->tapView(*gx.buttons().at(i));
    loop_->advance(0.5);  // past the menu's moves
  }
};

// The bar's height is the default 49 or the set height, plus the strip at the bottom edge. On the
// notch profile that gives 49 + 34 = 83 and 60 + 34 = 94 upright. Lying, the default gives 49 + 20
// = 69, but a set height still gives 94.
TEST_F(TabBarTest, BarAndButtonFramesOnTwoProfiles) {
  struct Case {
    const char* device;
    bool landscape;
    int tabs;
    const char* height;
    const char* alpha;
    // The inset is the part of the bar below the buttons. In the lying case with height 60 it is
    // 20 while the bar is 94 high, so the buttons are 74 high there.
    double barHeight, inset;
  } cases[] = {
      {"iphone8", false, 4, "", "1", 49, 0},    {"iphone8", false, 3, "60", "0.9", 60, 0},
      {"iphone12", false, 4, "", "1", 83, 34},  {"iphone12", false, 2, "60", "1", 94, 34},
      {"iphone12", true, 3, "", "0.5", 69, 20}, {"iphone12", true, 5, "60", "1", 94, 20},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.device) + (c.landscape ? " landscape " : " ") + std::to_string(c.tabs) +
                             " tabs, height " + c.height + ", alpha " + c.alpha;
    // Profile and orientation are set before the start, so this test covers the first layout and
    // not a later turn.
    plat::Screen::main().setProfile(c.device);
    plat::Screen::main().setOrientation(c.landscape ? plat::Orientation::LandscapeLeft : plat::Orientation::Portrait);
    Value s = settingsWith(webTabs(c.tabs));
    s["bottom_menu_height"] = c.height;
    s["TabbarAlpha"] = c.alpha;
    auto gx = startTabs(s);
    ASSERT_TRUE(gx) << what;
    const plat::Rect view = gx->view()->bounds();
    const double W = view.width(), H = view.height();
    // The bar spans the full width and touches the bottom edge in each case.
    EXPECT_EQ(gx->tabBarView()->frame(), plat::Rect(0, H - c.barHeight, W, c.barHeight)) << what;
    EXPECT_FALSE(gx->tabBarView()->isHidden()) << what;
    EXPECT_TRUE(gx->tabBar()->isHidden()) << "the platform's own bar stays hidden; " << what;
    ASSERT_EQ(gx->buttons().size(), static_cast<std::size_t>(c.tabs)) << what;
    for (int i = 0; i < c.tabs; ++i) {
      const plat::Rect f = gx->buttons()[i]->frame();
      // The buttons share the width evenly, without gaps: four on a 375-point screen are 93.75
      // wide each. A width that does not divide evenly is why a tolerance is used.
      EXPECT_NEAR(f.x(), i * W / c.tabs, 1e-9) << what << " button " << i;
      EXPECT_NEAR(f.width(), W / c.tabs, 1e-9) << what << " button " << i;
      EXPECT_EQ(f.y(), 0) << what;
      EXPECT_EQ(f.height(), c.barHeight - c.inset) << what << ": the buttons end above the home indicator";
      EXPECT_EQ(gx->buttons()[i]->tag(), i);
    }
    const double alpha = std::atof(c.alpha);
    // The line on the bar's upper edge shows only on a fully opaque bar, so 0.9 already hides it.
    EXPECT_EQ(gx->topLine()->isHidden(), alpha < 1) << what;
    EXPECT_EQ(gx->topLine()->tag(), GXViewController::kTopLineTag);
    EXPECT_DOUBLE_EQ(gx->tabAlpha(), alpha) << what;
    expectColor(gx->tabBarView()->backgroundColor(), rgb(0x336699, alpha), what);
    // The lasting colour may be missing, so it is asserted before it is read. It has to carry the
    // alpha as well as the colour.
    ASSERT_TRUE(gx->tabForeverColor());
    expectColor(*gx->tabForeverColor(), rgb(0x336699, alpha), what);
  }
}

TEST_F(TabBarTest, AfterATurnThePageEndsAboveTheBar) {
  auto gx = startTabs(settingsWith(webTabs(2)));
  ASSERT_TRUE(gx);
  ViewController* page = webPage(*gx, 0);
  ASSERT_TRUE(page);
  for (auto o : {plat::Orientation::LandscapeLeft, plat::Orientation::Portrait}) {
    // The checks follow without running the loop, so page and bar must be laid out again by the
    // time this call returns.
    plat::Screen::main().setOrientation(o);
    const double H = page->view()->bounds().height();
    EXPECT_EQ(page->webViewBottom(), 49) << static_cast<int>(o);
    // The page's lower edge and the bar's upper edge are both H - 49, so they meet without a gap
    // or an overlap.
    EXPECT_EQ(page->myWebView()->frame().maxY(), H - 49) << static_cast<int>(o);
    EXPECT_EQ(gx->tabBarView()->frame().y(), H - 49) << static_cast<int>(o);
  }
  // With the bar away the page reaches the bottom.
  gx->tabBarView()->setHidden(true);
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  // The space kept for the bar depends on whether the bar shows at the time of the turn. A hidden
  // bar must not leave an empty strip.
  EXPECT_EQ(page->webViewBottom(), 0);
}

TEST_F(TabBarTest, ButtonLayoutByStyle) {
  // The size of one of four buttons on a 375-point screen with the default bar: 375 / 4 = 93.75 by
  // 49.
  GXCustomButton b(plat::Rect(0, 0, 93.75, 49));
  b.setImageSize({24, 24});
  b.setTitle("Home");
  b.setImage(ImageExtras::imageWithColor(plat::Color::black()));
  const plat::Rect content(0, 0, 93.75, 49);
  // Both: the image above, the title in the lower part.
  EXPECT_EQ(b.imageRectForContentRect(content).x(), (93.75 - 24) / 2);
  // The title takes 0.4 of the height, 19.6, and the image is centred in what is left: (49 - 19.6
  // - 24) / 2 = 2.7. The factor is a float, so the result is not exact to the last digit.
  EXPECT_NEAR(b.imageRectForContentRect(content).y(), (49 - 0.4f * 49.0f - 24) / 2, 1e-5);
  EXPECT_EQ(b.titleRectForContentRect(content), plat::Rect(0, 0.6 * 49 + 1, 93.75, 49 - 0.6 * 49));
  // Image only ("2"): the image centred in the whole height.
  b.setTitle("");
  // With no title the rule for the lower part falls away: (49 - 24) / 2 puts the image at 12.5
  // from the top.
  EXPECT_EQ(b.imageRectForContentRect(content), plat::Rect((93.75 - 24) / 2, (49 - 24) / 2.0, 24, 24));
  // Title only ("3"): the title fills the button.
  b.setTitle("Home");
  b.setImage(nullptr);
  EXPECT_EQ(b.titleRectForContentRect(content), content);
  // No image size: the fixed 24-point image a little lower.
  b.setImageSize({0, 0});
  // Without a set size the image is centred in the upper 0.6 of the height and moved down by 4.5:
  // (29.4 - 24) / 2 + 4.5 = 7.2.
  EXPECT_EQ(b.imageRectForContentRect(content), plat::Rect((93.75 - 24) / 2, (0.6 * 49 - 24) / 2 + 4.5, 24, 24));
}

// Seven entries go in and five tabs come out. The text entry and the pattern without a page drop
// out, so entries 5 and 6 become tabs 3 and 4. Controllers, buttons, items and records must all
// shrink together, or an index would mean different tabs in each.
TEST_F(TabBarTest, RecordsMakeWebNativeAndFunctionTabsAndTabsThatCannotBeBuiltAreLeftOut) {
  Value tabs = Value::array();
  Value first = tab("https://site.example/a/", ButtonDataModel::kPageTabMark, "A");
  first["btn_nav_title"] = "Page A";
  first["refreshMode"] = "2";
  tabs.push_back(first);
  tabs.push_back(tab("https://site.example/f", "0", "Share"));       // a function button
  tabs.push_back(tab("https://site.example/shop/42", "7", "Shop"));  // native: main and list both name it
  tabs.push_back("not an item");
  tabs.push_back(tab("https://lost.example/x", ButtonDataModel::kPageTabMark, "Lost"));  // a pattern no key names
  Value member = tab("https://site.example/member/7", "", "Me");
  member["btn_nav_title"] = "Mine";
  member["item_style"] = "2";
  tabs.push_back(member);
  tabs.push_back(tab("ftp://site.example/b", ButtonDataModel::kPageTabMark, "B"));  // not http: a function button
  Value s = settingsWith(tabs);
  s["nativeMainMatchUrl"] = "https://site.example/shop/*";
  s["nativeListMatchUrl"] = "https://site.example/shop/42";
  s["nativeMemberMatchUrl"] = "https://site.example/member/*";
  // The second argument makes the "Lost" address native without naming a page for it, which is
  // what leaves that tab out.
  auto gx = startTabs(s, "https://lost.example/x");
  ASSERT_TRUE(gx);

  ASSERT_EQ(gx->viewControllers().size(), 5u);
  ASSERT_EQ(gx->buttons().size(), 5u);
  ASSERT_EQ(gx->bottomItems().size(), 5u);
  ASSERT_EQ(gx->allTabbarArray().size(), 5u);
  // In order of the built tabs. The two native tabs carry the page mark although their records say
  // "7" and "", and the ftp tab, marked as a page, ends up with a text of two quote characters.
  const char* functions[] = {"indexUrl", "0", "indexUrl", "indexUrl", "\"\""};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(gx->buttons()[i]->function(), functions[i]) << i;
    EXPECT_EQ(gx->buttons()[i]->tag(), static_cast<int>(i)) << "tags follow the built tabs";
  }
  ViewController* a = webPage(*gx, 0);
  ASSERT_TRUE(a);
  // The slash at the end of the configured address is gone.
  EXPECT_EQ(a->beginUrl(), "https://site.example/a");
  EXPECT_TRUE(a->loadUrl());
  EXPECT_EQ(a->title(), "Page A");
  EXPECT_EQ(gx->allTabbarArray()[0].refreshMode, "2");
  ViewController* share = webPage(*gx, 1);
  ASSERT_TRUE(share);
  EXPECT_EQ(share->beginUrl(), "") << "a function button's page loads nothing";
  EXPECT_FALSE(share->loadUrl());
  // A record that names no refresh mode gets "0".
  EXPECT_EQ(gx->allTabbarArray()[1].refreshMode, "0");
  auto* list = dynamic_cast<ListViewController*>(rootPage(*gx, 2));
  ASSERT_TRUE(list) << "the later configured key wins";
  EXPECT_EQ(list->param(), "");
  auto* person = dynamic_cast<PersonViewController*>(rootPage(*gx, 3));
  ASSERT_TRUE(person);
  EXPECT_EQ(person->param(), "7");
  EXPECT_EQ(person->myTitle(), "Mine");
  // The record has the title "Me", but its item_style of "2" keeps it off the button.
  EXPECT_EQ(gx->buttons()[3]->currentTitle(), "") << "image only";
  EXPECT_TRUE(webPage(*gx, 4));
}

// The count of posts is followed through the whole test: one from the start, two from the taps and
// one from the call after the refresh mode changed, so four at the end.
TEST_F(TabBarTest, SelectionPostsTabBarClickWithTheRecordsRefreshMode) {
  Value tabs = webTabs(4);
  tabs.mutableArray()[2]["refreshMode"] = "1";
  Value s = settingsWith(tabs);
  s["HomePage"] = "2";
  // Made before the start, because the first selection is posted during it.
  Seen clicks("TabBarClick");
  auto gx = startTabs(s);
  ASSERT_TRUE(gx);
  ASSERT_EQ(clicks.list.size(), 1u);
  EXPECT_EQ(clicks.list[0].first, Value("2"));
  EXPECT_EQ(clicks.list[0].second.toJson(), R"({"refreshMode":"1"})");
  EXPECT_EQ(gx->selectedIndex(), 2u);
  // After the first selection both indexes are the same. There is no earlier tab to remember yet.
  EXPECT_EQ(gx->previousIndex(), 2u);
  EXPECT_TRUE(gx->buttons()[2]->isSelected());
  EXPECT_EQ(web(*webPage(*gx, 2)).loads().back().request.url, "https://site.example/2");

  tapButton(*gx, 1);
  tapButton(*gx, 1);  // again: the page hears it again
  ASSERT_EQ(clicks.list.size(), 3u);
  EXPECT_EQ(clicks.list[1].first, Value("1"));
  EXPECT_EQ(clicks.list[2].first, Value("1"));
  EXPECT_EQ(clicks.list[2].second.toJson(), R"({"refreshMode":"0"})");
  // Selecting a tab has to clear the button of the one before, so only one is lit.
  EXPECT_FALSE(gx->buttons()[2]->isSelected());
  EXPECT_TRUE(gx->buttons()[1]->isSelected());
  EXPECT_EQ(gx->selectedViewController(), gx->viewControllers()[1].get());
  EXPECT_EQ(web(*webPage(*gx, 1)).loads().front().request.url, "https://site.example/1");
  for (std::size_t i : {1u, 2u}) {
    PWKWebView& container = *webPage(*gx, i)->myWebView();
    // The page's lower edge is converted into the controller's coordinates, so it can be compared
    // with the bar wherever the container sits in the page.
    const plat::Point bottom = container.convertPointToView({0, container.bounds().height()}, gx->view());
    EXPECT_EQ(bottom.y, gx->tabBarView()->frame().y()) << "the page of tab " << i << " ends on the bar";
  }

  // A page's rewrite of the refresh mode travels with the next selection.
  gx->jsChangeTabbarWithIndex(1, "2");
  gx->selectedIndex(1);
  EXPECT_EQ(clicks.list.back().second.toJson(), R"({"refreshMode":"2"})");
  // The top line and positions past it select nothing.
  gx->selectedIndex(4);
  gx->selectedIndex(99);
  gx->jsChangeTabbarWithIndex(99, "1");
  // Index 4 is one past the last of four tabs, and 99 is far beyond. None of the three calls may
  // post or move the selection.
  EXPECT_EQ(clicks.list.size(), 4u);
  EXPECT_EQ(gx->selectedIndex(), 1u);
}

// A function button at the start position posts its function and no page selection, and no button
// lights up. A start position that does not exist falls back to the first page tab.
TEST_F(TabBarTest, TheStartSelectionOfAFunctionButtonOrAPositionPastTheButtons) {
  Value tabs = webTabs(3);
  tabs.mutableArray()[0] = tab("javascript:void(0)", "7", "Reload");
  Value s = settingsWith(tabs);
  s["HomePage"] = "0";
  Seen functions("TabBarFunctionClick"), clicks("TabBarClick");
  auto gx = startTabs(s);
  ASSERT_EQ(functions.list.size(), 1u);
  // Numbers travel as texts in this payload. The count is the number of all buttons, function
  // buttons included.
  EXPECT_EQ(functions.list[0].first.toJson(),
            R"j({"count":"3","function":"7","index":"0","previousIndex":"0","url":"javascript:void(0)"})j");
  EXPECT_TRUE(clicks.list.empty());
  EXPECT_EQ(gx->selectedIndex(), 0u);
  for (GXCustomButton* b : gx->buttons()) EXPECT_FALSE(b->isSelected());

  s["HomePage"] = "7";  // past the buttons: the first page tab
  gx = startTabs(s);
  ASSERT_EQ(clicks.list.size(), 1u);
  // Tab 0 is a function button, so the first page tab is at index 1. This is also the first entry
  // in the list, as the earlier start posted no page selection.
  EXPECT_EQ(clicks.list[0].first, Value("1"));
  EXPECT_EQ(gx->selectedIndex(), 1u);
}

// The pages hear the same notification, so the one that is not selected has to stay still. Its
// script count is taken before the tap and compared afterwards.
TEST_F(TabBarTest, FunctionButtonsPostTheirCodeAndOnlyTheSelectedPageActs) {
  Value tabs = webTabs(2);
  tabs.push_back(tab("window.ran = 1", "11", "Run"));
  tabs.push_back(tab("tel:10086", "", "Call"));
  Seen functions("TabBarFunctionClick");
  auto gx = startTabs(settingsWith(tabs));
  // Visiting tab 1 first makes its page load. Otherwise the check on the other page would pass
  // merely because that page had no web view content yet.
  tapButton(*gx, 1);
  tapButton(*gx, 0);  // both pages are loaded; the first is selected
  ViewController* selected = webPage(*gx, 0);
  ViewController* other = webPage(*gx, 1);
  const std::size_t otherScripts = web(*other).evaluatedScripts().size();

  tapButton(*gx, 2);
  ASSERT_EQ(functions.list.size(), 1u);
  EXPECT_EQ(functions.list[0].first.toJson(),
            R"({"count":"4","function":"11","index":"2","previousIndex":"0","url":"window.ran = 1"})");
  // With function 11 the record's address is taken as a script and run in the selected page.
  EXPECT_EQ(web(*selected).evaluatedScripts().back(), "window.ran = 1");
  EXPECT_EQ(web(*other).evaluatedScripts().size(), otherScripts) << "the page of another tab does nothing";
  EXPECT_EQ(gx->selectedIndex(), 0u) << "a function button selects nothing";
  EXPECT_TRUE(gx->buttons()[0]->isSelected());

  tapButton(*gx, 3);
  // An empty function is still posted. The selected page then loads the address as it stands, here
  // a telephone link.
  EXPECT_EQ(functions.list.back().first["function"], Value(""));
  EXPECT_EQ(web(*selected).loads().back().request.url, "tel:10086");
}

// The menu has three kinds of row: with an address, with a function and with neither. The test
// follows it through opening, choosing, toggling, closing by a page tab and opening with no rows
// at all.
TEST_F(TabBarTest, PopUpMenuFrameRowsAndToggling) {
  Value rows = Value::array();
  Value row = Value::dictionary();
  row["displayName"] = "News";
  row["jumpToUrl"] = "https://site.example/news";
  rows.push_back(row);
  row = Value::dictionary();
  row["displayName"] = "Reload";
  row["function"] = "7";
  rows.push_back(row);
  row = Value::dictionary();
  row["displayName"] = "Nothing";
  rows.push_back(row);
  Value tabs = webTabs(4);
  tabs.mutableArray()[2] = tab("", "10", "More");
  tabs.mutableArray()[2]["btn_upItems"] = rows;
  tabs.mutableArray()[3] = tab("", "10", "Empty");

  for (const char* device : {"iphone8", "iphone12"}) {
    plat::Screen::main().setProfile(device);
    // Made anew for each device, so the counts below start at zero in each pass.
    Seen functions("TabBarFunctionClick");
    auto gx = startTabs(settingsWith(tabs));
    const double W = gx->view()->bounds().width(), H = gx->view()->bounds().height();
    tapButton(*gx, 2);
    plat::TableView& menu = gx->itemTableView();
    // The width left by five gaps of one point is shared by four tabs: (375 - 5) / 4 = 92.5. The
    // third column then starts at 2 * 93.5 + 1 = 188, and three rows give the height of 120.
    const double w = (W - 5) / 4;
    EXPECT_EQ(menu.frame(), plat::Rect(2 * (w + 1) + 1, H - 120 - gx->tabbarHeight(), w, 120))
        << device << ": the menu stands on the bar";
    if (std::string(device) == "iphone8") {
      EXPECT_EQ(menu.frame(), plat::Rect(188, 667 - 49 - 120, 92.5, 120));
    }
    EXPECT_FALSE(gx->itemTableViewHidden());
    // The index of the tab that opened the menu is remembered, since the rows belong to that tab.
    EXPECT_EQ(gx->selectedBottomIndex(), std::optional<std::size_t>(2));
    ASSERT_EQ(menu.visibleCells().size(), 3u);
    auto* label = dynamic_cast<plat::Label*>(menu.visibleCells()[0]->contentView()->subviews().at(0).get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "News");
    EXPECT_TRUE(functions.list.empty()) << "a menu tab posts nothing by itself";

    // Rows: an address goes to the selected page, a function as it is, neither as nothing.
    for (int r = 0; r < 3; ++r) menu.didSelectRow(menu, {0, r});
    // Choosing a row closes the menu with a movement, so time has to pass before its final place
    // is read.
    loop_->advance(0.5);
    ASSERT_EQ(functions.list.size(), 3u);
    // A row with an address is posted with the function "other". The row with neither key still
    // posts, carrying only the previous index.
    EXPECT_EQ(functions.list[0].first.toJson(),
              R"({"function":"other","jumpUrl":"https://site.example/news","previousIndex":"0"})");
    EXPECT_EQ(functions.list[1].first.toJson(), R"({"function":"7","previousIndex":"0"})");
    EXPECT_EQ(functions.list[2].first.toJson(), R"({"previousIndex":"0"})");
    // The whole list is searched, because it also holds the page's own first load.
    const auto& loads = web(*webPage(*gx, 0)).loads();
    EXPECT_TRUE(std::any_of(loads.begin(), loads.end(), [](const auto& l) {
      return l.request.url == "https://site.example/news";
    })) << "the selected tab's page loads the row's address";
    EXPECT_TRUE(gx->itemTableViewHidden());
    // Closed, the menu waits just below the lower edge of the view.
    EXPECT_EQ(menu.frame().y(), H);

    // The same menu tab toggles; a page tab closes the menu.
    tapButton(*gx, 2);
    EXPECT_FALSE(gx->itemTableViewHidden());
    // The second tap on the same tab closes the menu, and the third opens it again, so the open
    // state must be cleared on closing.
    tapButton(*gx, 2);
    EXPECT_TRUE(gx->itemTableViewHidden());
    tapButton(*gx, 2);
    EXPECT_FALSE(gx->itemTableViewHidden());
    tapButton(*gx, 1);
    EXPECT_TRUE(gx->itemTableViewHidden());
    // A menu tab without rows opens an empty menu, and a row past the list does nothing.
    tapButton(*gx, 3);
    EXPECT_EQ(gx->upTableItems().size(), 0u);
    // No rows mean a height of 0, yet the menu tab must work without reading the missing list.
    EXPECT_EQ(menu.frame().height(), 0);
    gx->selectedUpMenuItemAtIndex(5, 3);
    // Still the three posts of the rows above: neither the empty menu nor the row past its end
    // adds one.
    EXPECT_EQ(functions.list.size(), 3u);
  }
}

TEST_F(TabBarTest, HidingAndShowingMovesTheBarAndTheStrip) {
  for (const char* device : {"iphone8", "iphone12"}) {
    plat::Screen::main().setProfile(device);
    Value s = settingsWith(webTabs(2));
    s["is_copyrightBtn"] = "1";
    s["WebAppCodeVersion"] = "3";
    s["copyrightTitle"] = "© Site";
    s["copyrightUrl"] = "https://site.example/about";
    auto gx = startTabs(s);
    const double H = gx->view()->bounds().height(), bar = gx->tabbarHeight();
    ASSERT_TRUE(gx->copyrightBtn());
    EXPECT_EQ(gx->copyrightBtn()->frame(), plat::Rect(0, H - bar - 20, gx->view()->bounds().width(), 20));
    EXPECT_EQ(gx->copyrightBtn()->currentTitle(), "© Site");
    std::vector<std::string> opened;
    // Replaces just the opening of outside addresses and keeps them in a list. It holds a
    // reference, so the list has to outlive its use.
    struct Browser : AppSliderServices {
      explicit Browser(std::vector<std::string>& o) : opened(o) {}
      void openExternalUrl(const std::string& url) override { opened.push_back(url); }
      std::vector<std::string>& opened;
    };
    // Installed after the start and before the tap, so the list holds what the tap opens.
    SliderViewController::setServices(std::make_shared<Browser>(opened));
    input_->tapView(*gx->copyrightBtn());
    EXPECT_EQ(opened, std::vector<std::string>{"https://site.example/about"}) << "the copyright address opens outside";

    gx->tabBarHidden(true);
    EXPECT_TRUE(gx->tabBarView()->isHidden()) << "a hidden bar goes at once";
    EXPECT_EQ(gx->tabBarView()->frame().y(), H);
    // On the notch profile the strip stays 34 points above the edge when the bar goes, while on
    // the other it moves down to the edge.
    const double inset = std::string(device) == "iphone12" ? 34 : 0;
    EXPECT_EQ(gx->copyrightBtn()->frame().y(), H - inset - 20) << device;
    gx->tabBarHidden(false);
    EXPECT_FALSE(gx->tabBarView()->isHidden());
    // Showing the bar again must bring back both positions exactly, so hiding must not change the
    // bar's height.
    EXPECT_EQ(gx->tabBarView()->frame().y(), H - bar);
    EXPECT_EQ(gx->copyrightBtn()->frame().y(), H - bar - 20);

    // A page pushed above a tab's first page hides the bar; back on the first page it returns.
    auto* nav = dynamic_cast<plat::NavigationController*>(gx->selectedViewController());
    // The hiding here comes from the depth of the tab's stack and not from a direct call. The
    // shared flag showTabBar has to follow it in both directions.
    nav->pushViewController(ViewController::make(), false);
    loop_->advance(1);
    EXPECT_TRUE(gx->tabBarView()->isHidden());
    EXPECT_FALSE(SliderViewController::sharedSliderController()->showTabBar());
    nav->popViewController(false);
    loop_->advance(1);
    EXPECT_FALSE(gx->tabBarView()->isHidden());
    EXPECT_TRUE(SliderViewController::sharedSliderController()->showTabBar());
  }
}

// A look with forever false is for the current page and leaves the lasting colour alone, so
// restoreLastingLook can bring it back. A look with forever true changes the lasting values
// themselves.
TEST_F(TabBarTest, PageColourAndAlphaAndTheirRestore) {
  auto gx = startTabs(settingsWith(webTabs(2)));
  // Posts the way pages do. The values come as numbers, booleans or texts in the calls below, and
  // all these forms have to be understood.
  auto post = [](Value info) { plat::NotificationCenter::defaultCenter().post("tabbarcolor", Value(), info); };
  post(Value::Dictionary{{"color", "FF0000"}, {"alpha", 0.5}, {"forever", false}});
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0xff0000, 0.5), "page-only red");
  EXPECT_TRUE(gx->topLine()->isHidden());
  expectColor(*gx->tabForeverColor(), rgb(0x336699), "the lasting colour is kept");
  // Marks that a page has changed the look. It is cleared by the restore below.
  EXPECT_TRUE(gx->changeTabbarColor());
  gx->restoreLastingLook(false);
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0x336699), "restored");
  EXPECT_FALSE(gx->changeTabbarColor());

  post(Value::Dictionary{{"alpha", "0"}, {"forever", false}});
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0x336699), "alpha 0 alone changes nothing visible");
  post(Value::Dictionary{{"alpha", "0.5"}, {"forever", "1"}});
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0x336699, 0.5), "lasting alpha");
  // A lasting change has three places to keep in step: the visible background, the bar's alpha and
  // the lasting colour.
  EXPECT_DOUBLE_EQ(gx->tabAlpha(), 0.5);
  expectColor(*gx->tabForeverColor(), rgb(0x336699, 0.5), "lasting alpha");
  // Seven digits make no colour. The alpha of 1 in the same message does not show either: the
  // background keeps its 0.5.
  post(Value::Dictionary{{"color", "1234567"}, {"alpha", 1}, {"forever", true}});  // no colour
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0x336699, 0.5), "a short colour text changes no colour");
}

TEST_F(TabBarTest, ABackgroundImageAtTheBarsAlphaAndAPageColourInItsPlace) {
  plat::Image::Frame frame;
  frame.width = frame.height = 2;
  // Four opaque pixels, so any transparency found later comes from the bar's alpha.
  frame.pixels.assign(4, 0xff2040c0u);
  ASSERT_TRUE(plat::Image::fromFrames({frame})->writePng(bundle_ + "/tabbg.png"));
  Value s = settingsWith(webTabs(2));
  s["tabBackgroundType"] = "1";
  // The name is given without its ending, while the file in the bundle is tabbg.png.
  s["tabBackgroundImage"] = "tabbg";
  s["TabbarAlpha"] = "0.5";
  auto gx = startTabs(s);
  ASSERT_TRUE(gx->tabBarView()->image());
  // The alpha is put into the image's own pixels. With 8-bit channels one step is about 0.004,
  // hence the tolerance of 0.01.
  EXPECT_NEAR(gx->tabBarView()->image()->pixelAt(0, 0).a, 0.5, 0.01);
  EXPECT_DOUBLE_EQ(gx->tabAlpha(), 0.5);
  // With an image there is no lasting colour, so the restore further down has to bring back the
  // image instead of a colour.
  EXPECT_FALSE(gx->tabForeverColor());
  plat::NotificationCenter::defaultCenter().post(
      "tabbarcolor", Value(), Value::Dictionary{{"color", "FF0000"}, {"alpha", "0.5"}, {"forever", "0"}});
  EXPECT_FALSE(gx->tabBarView()->image()) << "a colour takes the image's place";
  gx->restoreLastingLook(false);
  ASSERT_TRUE(gx->tabBarView()->image()) << "the image comes back on a page without a preset";
  expectColor(gx->tabBarView()->backgroundColor(), plat::Color::clear(), "no colour under the image");
}

// Here the requests come from the page's script through the bridge, and not as notifications
// posted by the test. The settings must allow it with JSControlTabBar.
TEST_F(TabBarTest, BridgeRowsOfThePageHideColourAndRewriteTheBar) {
  Value s = settingsWith(webTabs(3));
  s["JSControlTabBar"] = "1";
  Seen clicks("TabBarClick");
  auto gx = startTabs(s);
  ViewController* page = webPage(*gx, 0);
  plat::headless::HeadlessWebView& w = web(*page);
  // The page is finished before its messages arrive, as it would be when its own script sends
  // them.
  w.finishLoad();
  loop_->runUntilIdle();
  // Adds the callback name that each message carries, sends it as the page's site and gives the
  // loop a second, since the effect is not expected at once.
  auto bridge = [&](Value message) {
    message["callbackMethod"] = "cb";
    w.postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), message, "https://site.example");
    loop_->advance(1);
  };
  bridge(Value::Dictionary{{"methodName", "tabbarColor"}, {"color", "00FF00"}});
  // The message names neither alpha nor duration. The bar keeps its alpha of 1 and the change
  // counts as lasting.
  expectColor(gx->tabBarView()->backgroundColor(), rgb(0x00ff00), "the bar's own alpha comes with the colour");
  expectColor(*gx->tabForeverColor(), rgb(0x00ff00), "forever when the page says nothing");

  bridge(Value::Dictionary{{"methodName", "controlBottomTabLayout"}, {"show", 0}});
  EXPECT_TRUE(gx->tabBarView()->isHidden());
  // The key is spelled "foreve" in this message.
  bridge(Value::Dictionary{{"methodName", "controlBottomTabLayout"}, {"show", 1}, {"foreve", true}});
  EXPECT_FALSE(gx->tabBarView()->isHidden());
  EXPECT_TRUE(SliderViewController::sharedSliderController()->showTabBar());

  // The content is JSON as a text inside the message, so it has to be parsed a second time. itemId
  // names the tab to rewrite, selectId the tab to select afterwards.
  const std::string content =
      R"({"itemId":2,"title":"New","url":"https://site.example/new","clickEvent":"1","selectId":2,"colorDefault":"#00ff00"})";
  bridge(Value::Dictionary{{"methodName", "ChangeTabbar"}, {"content", content}});
  EXPECT_EQ(gx->buttons()[2]->titleForState(plat::ControlNormal), "New");
  expectColor(gx->buttons()[2]->titleColorForState(plat::ControlNormal), rgb(0x00ff00), "title colour");
  EXPECT_EQ(webPage(*gx, 2)->beginUrl(), "https://site.example/new");
  EXPECT_EQ(gx->selectedIndex(), 2u);
  EXPECT_EQ(clicks.list.back().first, Value("2"));
  gx->selectedIndex(2);
  // The clickEvent of "1" has become the record's refresh mode and goes out with the next
  // selection.
  EXPECT_EQ(clicks.list.back().second.toJson(), R"({"refreshMode":"1"})");
}

// A native link can lead two ways: to a tab that already shows that page, which is selected, or to
// a page of its own, pushed on the current stack. The list pattern has no tab, so it takes the
// second way.
TEST_F(TabBarTest, ANativeLinkOfAPageSelectsTheTabThatShowsIt) {
  Value tabs = webTabs(3);
  tabs.mutableArray()[2] = tab("https://site.example/home", "", "Home");
  Value s = settingsWith(tabs);
  s["nativeMainMatchUrl"] = "https://site.example/home";
  s["nativeListMatchUrl"] = "https://site.example/list*";
  Seen clicks("TabBarClick");
  auto gx = startTabs(s);
  // Another native page is pushed above the tab's page: the bar makes way.
  web(*webPage(*gx, 0)).clickLink("https://site.example/list5");
  loop_->advance(1);
  auto* nav = dynamic_cast<plat::NavigationController*>(gx->selectedViewController());
  EXPECT_TRUE(dynamic_cast<ListViewController*>(nav->topViewController()));
  EXPECT_TRUE(gx->tabBarView()->isHidden());
  nav->popViewController(false);
  loop_->advance(1);
  EXPECT_FALSE(gx->tabBarView()->isHidden());

  // The link ends in a slash and the pattern does not, and they still have to match.
  web(*webPage(*gx, 0)).clickLink("https://site.example/home/");
  loop_->advance(1);
  EXPECT_EQ(gx->selectedIndex(), 2u);
  EXPECT_TRUE(gx->buttons()[2]->isSelected());
  EXPECT_EQ(clicks.list.back().first, Value("2")) << "the tab's page hears its selection";
  EXPECT_FALSE(gx->tabBarView()->isHidden()) << "a native tab's own page shows the bar";
}

// Upright, the set height gives 60 + 34 = 94. After the turn the bar is 49 + 20 = 69, and back
// upright 49 + 34 = 83, so the set 60 is used only until the first rotation.
TEST_F(TabBarTest, RotationOnANotchScreenOnly) {
  plat::Screen::main().setProfile("iphone12");
  Value s = settingsWith(webTabs(3));
  s["bottom_menu_height"] = "60";
  auto gx = startTabs(s);
  EXPECT_EQ(gx->tabbarHeight(), 94);
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  loop_->runUntilIdle();
  const plat::Rect b = gx->view()->bounds();
  EXPECT_EQ(gx->tabBarView()->frame(), plat::Rect(0, b.height() - 69, b.width(), 69));
  // The buttons keep 49 points on both sides of the turn. Only the part below them changes, from
  // 20 to 34.
  EXPECT_EQ(gx->buttons()[0]->frame().height(), 49);
  plat::Screen::main().setOrientation(plat::Orientation::Portrait);
  loop_->runUntilIdle();
  EXPECT_EQ(gx->tabbarHeight(), 83) << "after a rotation the bar has the default height";
  EXPECT_EQ(gx->buttons()[0]->frame().height(), 49);

  plat::Screen::main().setProfile("iphone8");
  // A new start on the other profile, upright again after the turn back above, so the set height
  // applies from the beginning.
  gx = startTabs(s);
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  loop_->runUntilIdle();
  EXPECT_EQ(gx->tabbarHeight(), 60) << "not a notch screen: nothing changes";
  EXPECT_EQ(gx->tabBarView()->frame().height(), 60);
}

// Three cases side by side: images that arrive, images answered with 404 and an address with a
// scheme that is not fetched. A failure in one tab must not disturb the others.
TEST_F(TabBarTest, TabImagesAreDownloadedAndAFailedOneKeepsTitleAndColours) {
  testsupport::LocalHttpServer server;
  plat::Image::Frame frame;
  frame.width = frame.height = 4;
  frame.pixels.assign(16, 0xffff0000u);
  const std::string png = plat::Image::fromFrames({frame})->pngData();
  // The handler runs on the server's side while the test goes on, so it owns a copy of the picture
  // data.
  server.server().Get("/on.png",
                      [png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
  server.server().Get("/off.png", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  server.start();
  Value tabs = webTabs(3);
  tabs.mutableArray()[0]["btn_default_pic"] = server.url("/on.png");
  tabs.mutableArray()[0]["btn_selected_pic"] = server.url("/on.png");
  tabs.mutableArray()[1]["btn_default_pic"] = server.url("/off.png");
  tabs.mutableArray()[1]["btn_selected_pic"] = server.url("/off.png");
  tabs.mutableArray()[2]["btn_default_pic"] = "httpx://127.0.0.1/on.png";
  auto gx = startTabs(settingsWith(tabs));
  // Four requests are two images for each of the first two tabs, even where both have the same
  // address. The third tab adds none. The wait also needs the image itself, because a counted
  // request is not yet a shown picture.
  ASSERT_TRUE(loop_->runUntil(
      [&] { return server.requestCount() >= 4 && gx->buttons()[0]->imageForState(plat::ControlSelected); }, 20));
  // The condition is never met, so this simply runs the loop for 0.2 s and lets late answers come
  // in before the failed tab is checked.
  loop_->runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(gx->buttons()[0]->imageForState(plat::ControlNormal));
  EXPECT_EQ(gx->buttons()[0]->imageForState(plat::ControlNormal)->pixelWidth(), 4);
  GXCustomButton& failed = *gx->buttons()[1];
  EXPECT_FALSE(failed.imageForState(plat::ControlNormal));
  // The title and both colours are set from the record independently of the download, so the tab
  // stays usable without its picture.
  EXPECT_EQ(failed.titleForState(plat::ControlNormal), "T1");
  expectColor(failed.titleColorForState(plat::ControlNormal), rgb(0x777777), "normal colour");
  expectColor(failed.titleColorForState(plat::ControlSelected), rgb(0xff5000), "selected colour");
  EXPECT_FALSE(gx->buttons()[2]->imageForState(plat::ControlNormal)) << "only http and https are fetched";
}

// The strip's life in order: no address gives an alert, a notification fills it, a tap opens the
// page and reports to the server, and the server's reply supplies the next packet.
TEST_F(TabBarTest, RedPacketStrip) {
  testsupport::LocalHttpServer server;
  std::string reply = R"({"code":"200","title":"Next","url":"https://site.example/rp2","redpacket_id":"9"})";
  // Guards the reply and the received forms, which the server's handler uses on its own thread
  // while the test reads and changes them.
  std::mutex m;
  std::vector<std::string> forms;
  server.server().Post("/public/adv/index/appcount", [&](const httplib::Request& req, httplib::Response& r) {
    std::lock_guard lock(m);
    forms.push_back(req.body);
    r.set_content(reply, "application/json");
  });
  server.start();
  // Both settings are replaced before the start, so the report goes to the local server and the
  // reachability check names this machine.
  ASSERT_TRUE(plat::BuildSettings::override("maker_base_url", server.url("")));
  ASSERT_TRUE(plat::BuildSettings::override("reachability_host", "127.0.0.1"));
  Value s = settingsWith(webTabs(2));
  s["is_copyrightBtn"] = "1";
  s["inid"] = "77";
  s["hb_mark"] = "mk";
  s["is_nav_menu"] = "1";
  s["navBackgroundType"] = "0";
  s["NavBarBgColor"] = "2E7D32";
  s["NavBarAlpha"] = "1";
  s["StatusBarColor"] = "_StatusBarColor";  // a presented page's bar would be blue
  auto gx = startTabs(s);
  // A reference into the bar, valid as long as the controller is held.
  plat::Button& strip = *gx->copyrightBtn();

  // No red packet yet: the alert.
  input_->tapView(strip);
  loop_->advance(1);
  auto slider = SliderViewController::sharedSliderController();
  auto* alert = dynamic_cast<plat::AlertController*>(slider->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "红包地址为空");
  // The alert has to be gone before the next tap, or it would lie over the strip.
  slider->dismissViewController(false);
  loop_->advance(1);

  // Sets the title, the address and the packet's id at once. The id 5 has to turn up later in the
  // form sent to the server.
  plat::NotificationCenter::defaultCenter().post(
      "setCopyrightBtn",
      Value::Dictionary{{"urlStr", "Packet"}, {"url", "https://site.example/rp"}, {"redpacketID", "5"}});
  EXPECT_EQ(strip.currentTitle(), "Packet");
  input_->tapView(strip);
  loop_->advance(1);
  auto* nav = dynamic_cast<plat::NavigationController*>(gx->selectedViewController());
  auto* shown = dynamic_cast<QRCodeResultController*>(nav->topViewController());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->beginUrl(), "https://site.example/rp");
  EXPECT_EQ(shown->title(), "Packet");
  // Pushed on the tab's stack, it has the configured bar, not a presented page's.
  EXPECT_FALSE(shown->showNavView());
  const plat::Color bar = shown->navView()->backgroundColor(), configured = plat::Color::rgb(0x2e7d32);
  EXPECT_NEAR(bar.r, configured.r, 0.002);
  EXPECT_NEAR(bar.g, configured.g, 0.002);
  EXPECT_NEAR(bar.b, configured.b, 0.002);
  EXPECT_NEAR(bar.a, 1, 0.002);
  // The page opens at once, but the next packet depends on the server's answer, so it is waited
  // for. The strip then holds "Next" and id 9, ready for another tap.
  ASSERT_TRUE(loop_->runUntil([&] { return gx->hongbaoURL() == "https://site.example/rp2"; }, 20));
  EXPECT_EQ(strip.currentTitle(), "Next");
  EXPECT_EQ(gx->redpacketID(), "9");
  // The lock is held only for copying the first form, so the checks below do not keep the server's
  // handler waiting.
  const std::string form = [&] {
    std::lock_guard lock(m);
    return forms.at(0);
  }();
  for (const char* field : {"inid=77", "type=99", "mark=mk", "redpacket_id=5", "deviceid="})
    EXPECT_NE(form.find(field), std::string::npos) << form;

  // A failed reply changes nothing.
  {
    std::lock_guard lock(m);
    reply = R"({"code":"500","title":"Bad"})";
  }
  gx->getHongBao();
  // The request is counted before its answer has been handled, so the loop runs a little longer.
  // Otherwise the unchanged title would prove nothing.
  ASSERT_TRUE(loop_->runUntil([&] { return server.requestCount() == 2; }, 20));
  loop_->runUntil([] { return false; }, 0.3);
  EXPECT_EQ(strip.currentTitle(), "Next");
  EXPECT_EQ(gx->hongbaoURL(), "https://site.example/rp2");
}

// The single page is reached in two ways: by the start, which does not make a tab bar at all, and
// by a tab bar controller that finds no items and shows the main address as its only page.
TEST_F(TabBarTest, WithoutTabItemsTheShellStartsWithItsSinglePage) {
  // Start-up: a malformed list reads as no tab bar.
  Value s = settingsWith(Value("https://site.example/"));
  s["MainUrl"] = "https://site.example/home";
  // The result is empty because the root is a navigation stack and the cast inside startTabs
  // fails.
  EXPECT_FALSE(startTabs(s));
  EXPECT_TRUE(
      dynamic_cast<plat::NavigationController*>(SliderViewController::sharedSliderController()->MainVC().get()));

  // The tab bar itself, made with no items, shows the single page.
  auto gx = std::make_shared<GXViewController>();
  auto window = plat::Window::make();
  // Showing it in a window makes the controller load its view and build its pages. It reads the
  // settings written by the start above.
  window->setRootViewController(gx);
  window->makeKeyAndVisible();
  loop_->runUntilIdle();
  ASSERT_EQ(gx->viewControllers().size(), 1u);
  auto* page = dynamic_cast<ViewController*>(gx->viewControllers()[0].get());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->beginUrl(), "https://site.example/home");
  // One page but no button: there is nothing to switch between.
  EXPECT_TRUE(gx->buttons().empty());
  // Takes the controller out of the window before both go out of scope.
  window->setRootViewController(nullptr);
}

}  // namespace
