// The native page frame on the home page: the bar's function codes on a tab
// root and on a pushed page, the tab bar's function notification, the side
// menu's addresses, scan results, the browser address, the bar's look and
// layout (hidden bar, notch screen) and the side menu's share record.
#include <gtest/gtest.h>

#include "frames/AboutViewController.h"
#include "frames/ViewController.h"
#include "pages/ClassificationListViewController.h"
#include "pages/ListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "tests/pages/HomePageFixture.h"

namespace {

using plat::Rect;
using plat::Value;

// Shared helpers for the tests below, which read the live controller tree afresh on each call. A
// test therefore has to run the loop after an action before it asks for the alert or the stack
// size.
class PageFrameTest : public HomePageTest {
 protected:
  // The alert the page presents now (none when it presents nothing else).
  plat::AlertController* alert() const {
    // Walks the chain of presented controllers from the app's shared root to the last one. The
    // cast gives null when that last one is no alert, and also when there is no root.
    plat::ViewController* root = SliderViewController::sharedSliderController().get();
    while (root && root->presentedViewController()) root = root->presentedViewController();
    return dynamic_cast<plat::AlertController*>(root);
  }
  // Advances the loop even when no alert is up, so an animation or queued work from the last step
  // is over before the next one starts.
  void dismissAlert() {
    if (plat::AlertController* a = alert()) a->dismissViewController(false);
    loop_->advance(1);
  }
  // Counts the root page too: 1 means nothing is pushed on the home tab.
  std::size_t stackSize() const { return homeStack()->viewControllers().size(); }
  // The base settings with only the two button codes replaced, so switches such as the one for the
  // browser keep the fixture's values.
  Value codes(const char* left, const char* right) const {
    Value s = settings();
    s["nativeMainNavLeftFuntion"] = left;
    s["nativeMainNavRightFuntion"] = right;
    return s;
  }
};

TEST_F(PageFrameTest, NavButtonCodesOnATabRootAndOnAPushedPage) {
  // Set before the page starts, because the page's own first load already asks the server.
  setReply(R"({"all_data":[]})");
  MainViewController* home = startHome(codes("7", "6"));
  ASSERT_NE(home, nullptr);
  // The right button holds "6", which goes back on a pushed page; here there is nothing below the
  // root, so the stack stays at 1.
  home->navView()->rightAction();
  loop_->advance(1);
  EXPECT_EQ(stackSize(), 1u) << "\"6\" does nothing on a tab root";
  home->navView()->leftAction();
  // The first load was request 1, so the reload from "7" must bring the count to 2. It arrives
  // later than the tap, hence the wait.
  waitForRequests(2);
  EXPECT_EQ(server_.requestCount(), 2u) << "\"7\" reloads";

  // A pushed home page: its left button goes back whatever its code, "6" on
  // the right goes back too.
  home->pushVCWithLink(server_.url("/home/8"));
  loop_->advance(1);
  ASSERT_EQ(stackSize(), 2u);
  auto* pushed = dynamic_cast<MainViewController*>(homeStack()->topViewController());
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(pushed->param(), "8");
  EXPECT_FALSE(pushed->isTabItemVC());
  // A tab root ends above the tab bar, at 667 - 49 = 618; a pushed page gets those 49 points as
  // well.
  EXPECT_EQ(pushed->collectionView()->frame().maxY(), 667) << "a pushed page reaches the bottom";
  pushed->navView()->rightAction();
  loop_->advance(1);
  EXPECT_EQ(stackSize(), 1u);
}

TEST_F(PageFrameTest, SwitchedOffActionsShowTheirAlerts) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Each row pairs a button code with the message shown while its feature is off. The base
  // settings leave all three off; the next test switches on the one for "4" with JSControlOpenUrl.
  const Case cases[] = {{"1", "没有开启扫码功能"}, {"4", "没有开启浏览器打开地址功能"}, {"9", "没有开启展示左栏功能"}};
  setReply(R"({"all_data":[]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The codes are handed over when the page starts, so each row needs a page of its own.
    stopRoot();
    MainViewController* home = startHome(codes("0", c.code), false);
    ASSERT_NE(home, nullptr);
    home->navView()->rightAction();
    loop_->runUntilIdle();
    // A fatal check, because the lines after it dereference the alert.
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "提示");
    EXPECT_EQ(alert()->message(), c.message);
    dismissAlert();
  }
}

TEST_F(PageFrameTest, TheAboutPageAndTheBrowserOpenFromTheButtons) {
  setReply(R"({"all_data":[]})");
  Value s = codes("2", "4");
  s["JSControlOpenUrl"] = "1";
  MainViewController* home = startHome(s);
  ASSERT_NE(home, nullptr);
  // Records the address instead of opening a browser, and keeps the rest of the routing frames as
  // they are.
  struct BrowserFrames : RoutingPageFrames {
    std::vector<std::string> opened;
    void openInBrowser(const std::string& url) override { opened.push_back(url); }
  };
  auto frames = std::make_shared<BrowserFrames>();
  // Installed after the page has started and before the tap, so the tap reaches the recorder. No
  // loop step follows the tap: the address is handed over within rightAction itself.
  NativePage::setFrames(frames);
  std::vector<std::string>& opened = frames->opened;
  home->navView()->rightAction();
  EXPECT_EQ(opened, (std::vector<std::string>{homeTab()})) << "the tab address that opened the page, not a pattern";
  home->navView()->leftAction();
  loop_->advance(1);
  EXPECT_NE(dynamic_cast<AboutViewController*>(homeStack()->topViewController()), nullptr);
}

TEST_F(PageFrameTest, TabButtonFunctionsReachOnlyThePageOfTheTabThatShows) {
  setReply(R"({"all_data":[]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  // Sends what the tab bar sends: the index as text, compared with the tab that shows, and a
  // function code.
  auto post = [&](const char* previous, const char* function) {
    Value item = Value::dictionary();
    item["previousIndex"] = previous;
    item["function"] = function;
    item["url"] = "";
    plat::NotificationCenter::defaultCenter().post("TabBarFunctionClick", item);
    loop_->runUntilIdle();
  };
  post("1", "7");
  post("0", "0");
  // Gives a wrongly started request time to reach the server before the count is read. The single
  // request counted is the page's first load.
  EXPECT_TRUE(loop_->drain(5));
  EXPECT_EQ(server_.requestCount(), 1u) << "another tab's function, and \"0\", do nothing";
  // The same "7" that was ignored with index "1" now reloads, since index "0" is the tab that
  // shows.
  post("0", "7");
  waitForRequests(2);
  EXPECT_EQ(server_.requestCount(), 2u);
  post("0", "8");
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "提醒");
  EXPECT_EQ(alert()->message(), "是否关闭应用");
  ASSERT_EQ(alert()->actions().size(), 2u);
  EXPECT_EQ(alert()->actions()[0].title, "取消");
}

TEST_F(PageFrameTest, SideMenuAddressesAndScanResults) {
  setReply(R"({"all_data":[]})");
  Value s = settings();
  // The spaces and the line break are deliberate: the button checked at the end reads "好的", so the
  // configured text must be trimmed.
  s["qrcode_sure_ios"] = "  好的\n";
  MainViewController* home = startHome(s);
  ASSERT_NE(home, nullptr);
  auto menu = [&](const char* url) {
    Value o = Value::dictionary();
    o["urlString"] = url;
    o["title"] = "t";
    plat::NotificationCenter::defaultCenter().post("QRCodeResult", o);
    loop_->runUntilIdle();
    loop_->advance(1);
  };
  menu("hello");
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "hello");
  // The side menu's alert keeps its fixed button although qrcode_sure_ios is set; only the scan
  // result below uses the configured one.
  EXPECT_EQ(alert()->actions().at(0).title, "确定");
  dismissAlert();
  menu("https://site.example/list/3");
  ASSERT_EQ(stackSize(), 2u) << "a web address opens on the page's stack";
  EXPECT_NE(dynamic_cast<ListViewController*>(homeStack()->topViewController()), nullptr);
  homeStack()->popViewController(false);
  loop_->advance(1);
  menu("httpish");
  EXPECT_EQ(alert(), nullptr) << "an \"http\" text that is no web address shows nothing";
  EXPECT_EQ(stackSize(), 1u);

  // Scan results: a web address pushes even when a tab shows it; other text
  // shows with the configured button.
  home->QRCodeScanFinishiResult("https://site.example/web", std::nullopt);
  loop_->advance(1);
  ASSERT_EQ(stackSize(), 2u);
  EXPECT_NE(dynamic_cast<ViewController*>(homeStack()->topViewController()), nullptr);
  // The selected tab has not changed, so the address was pushed on the home stack and no tab was
  // switched to.
  EXPECT_EQ(gx_->selectedIndex(), 0u);
  homeStack()->popViewController(false);
  loop_->advance(1);
  home->QRCodeScanFinishiResult("just text", std::nullopt);
  loop_->runUntilIdle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "");
  EXPECT_EQ(alert()->actions().at(0).title, "好的");
}

TEST_F(PageFrameTest, TheBarsLookAndTheContentsPlaceOnEachScreen) {
  struct Case {
    const char* profile;
    const char* shown;
    double barHeight, top, bottomGap;
  };
  // On the first row the content is 667 - 49 - 64 = 554 high. With the bar hidden it starts at 0
  // and is 667 - 49 = 618 high; the notch screen has both a taller bar and a larger bottom gap.
  const Case cases[] = {{"iphone8", "1", 64, 64, 49}, {"iphonex", "1", 88, 88, 83}, {"iphone8", "0", 0, 0, 49}};
  setReply(R"({"all_data":[]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.shown);
    // Set before the page is built, so that its first layout already uses this screen.
    plat::Screen::main().setProfile(c.profile);
    stopRoot();
    Value s = settings();
    s["isNativeMainNav"] = c.shown;
    s["nativeMainNavLeftImg"] = "no such image";
    MainViewController* home = startHome(s, false);
    ASSERT_NE(home, nullptr);
    const double H = plat::Screen::main().bounds().height();
    NavView* bar = home->navView();
    EXPECT_EQ(bar->frame(), Rect(0, 0, 375, c.barHeight));
    // Colour parts are fractions of 1: 0x99 is 153, and 153 / 255 = 0.6. The tolerance absorbs
    // rounding.
    EXPECT_NEAR(bar->backgroundColor().b, 0x99 / 255.0, 1e-6);
    EXPECT_NEAR(bar->backgroundColor().r, 0x33 / 255.0, 1e-6);
    EXPECT_EQ(bar->titleLabel()->text(), "Home");
    // The title fills the lowest 44 points of the bar, from y = 20 in a bar of 64 and from 44 in
    // one of 88. A hidden bar would give -44, so it is left out.
    if (c.barHeight > 0) {
      EXPECT_EQ(bar->titleLabel()->frame(), Rect(0, c.barHeight - 44, 375, 44));
    }
    EXPECT_NEAR(bar->titleLabel()->textColor().g, 1, 1e-6);
    EXPECT_EQ(bar->leftButton()->currentImage(), nullptr) << "an unknown image leaves the button empty";
    EXPECT_EQ(home->collectionView()->frame(), Rect(0, c.top, 375, H - c.bottomGap - c.top));
    EXPECT_EQ(home->collectionView()->backgroundColor(), plat::Color::rgb(0xF5F5F5));
    EXPECT_NE(home->collectionView()->refreshHeader(), nullptr);
    // Lets the pending load finish before the next row stops this page.
    EXPECT_TRUE(loop_->drain(5));
  }
}

TEST_F(PageFrameTest, ABarColourWithANumberSignReadsBlack) {
  setReply(R"({"all_data":[]})");
  Value s = settings();
  // The sign is not skipped when the colour is read: the whole value falls back to black.
  s["nativeMainNavColor"] = "#336699";
  MainViewController* home = startHome(s, false);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->navView()->backgroundColor(), plat::Color::black());
  EXPECT_TRUE(loop_->drain(5));
}

TEST_F(PageFrameTest, TheShareRecordHoldsFourEmptyTextsAndAPlainOneHoldsNone) {
  // Unset and empty are different here: a plain record has no texts at all, while the page's
  // record has four that are set but empty.
  ShareMsg plain;
  EXPECT_FALSE(plain.title || plain.imageurl || plain.content || plain.targetUrl || plain.callbackMethod);
  setReply(R"({"all_data":[]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  // Without this count, a callback that never ran would pass unnoticed, as its checks would not
  // run either.
  int calls = 0;
  home->getshareMsg([&](const ShareMsg& m) {
    ++calls;
    EXPECT_EQ(m.title, std::optional<std::string>(""));
    EXPECT_EQ(m.imageurl, std::optional<std::string>(""));
    EXPECT_EQ(m.content, std::optional<std::string>(""));
    EXPECT_EQ(m.targetUrl, std::optional<std::string>(""));
    EXPECT_FALSE(m.callbackMethod);
  });
  EXPECT_EQ(calls, 1);

  // The side menu's share row asks the home page of the selected tab.
  stopRoot();
  Value s = settings();
  s["is_share"] = "1";
  s["is_left_menu"] = "1";
  ASSERT_NE(startHome(s), nullptr);
  // Stands in for the real share panel and only counts how often it is asked for.
  struct Panel : AppLeftMenuServices {
    void showSharePanel(plat::View*, const std::vector<YItem>&, std::function<void(const std::string&)>) override {
      ++panels;
    }
    int panels = 0;
  };
  auto panel = std::make_shared<Panel>();
  LeftViewController::setServices(panel);
  std::shared_ptr<LeftViewController> menu = SliderViewController::sharedSliderController()->LeftVC();
  ASSERT_NE(menu, nullptr);
  menu->share();
  loop_->advance(1);
  EXPECT_EQ(panel->panels, 1);
  // The services are static and would otherwise outlive this test.
  LeftViewController::setServices(nullptr);
}

}  // namespace

namespace {

TEST_F(PageFrameTest, TheBarAndTheContentFollowATurnOfTheScreen) {
  // One item in the list, so that frameForItem({0, 0}) has a cell to measure.
  setReply(R"({"all_data":[{"type":"piclist","list":[{"title":"A"}]}]})");
  MainViewController* home = startHome(settings());
  ASSERT_NE(home, nullptr);
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  loop_->advance(1);
  const plat::Rect b = home->view()->bounds();
  EXPECT_EQ(b.width(), 667);
  EXPECT_EQ(home->navView()->frame().width(), 667);
  EXPECT_EQ(home->collectionView()->frame().width(), 667);
  EXPECT_EQ(home->collectionView()->frameForItem({0, 0}).width(), 667) << "the items are laid out again";
  // 632, that is 35 from the right edge: the button follows the new width.
  EXPECT_EQ(home->navView()->rightButton()->frame().x(), 667 - 15 - 20);
  // The screen is shared by the tests, so it is turned back.
  plat::Screen::main().setOrientation(plat::Orientation::Portrait);
  loop_->advance(1);
}

}  // namespace

namespace {

TEST_F(PageFrameTest, CleaningTheCacheShowsItsOverlayUntilTheCleaningIsDone) {
  setReply(R"({"all_data":[]})");
  Value s = settings();
  s["is_clear_cache"] = "1";
  MainViewController* home = startHome(s);
  ASSERT_NE(home, nullptr);
  home->cleanCache();
  // First the cleaning work runs out, then the extra time lets the closing message come and go.
  EXPECT_TRUE(loop_->drain(10));
  loop_->advance(2);
  // The overlay lay on the page's window and says the cleaning is done.
  plat::ProgressHUD* hud = nullptr;
  // The overlay hangs on the window, not on the page's view. It is still among the subviews after
  // hiding, which is why its text can be read while isShowing is false.
  for (const auto& v : home->view()->window()->subviews())
    if (auto* h = dynamic_cast<plat::ProgressHUD*>(v.get())) hud = h;
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->label()->text(), "缓存已清除");
  EXPECT_EQ(hud->mode(), plat::ProgressHUD::Mode::CustomView);
  EXPECT_EQ(hud->bezelView()->backgroundColor(), plat::Color::white());
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(home->cleanHud(), nullptr);

  stopRoot();
  // The base settings lack is_clear_cache, so the same call now ends in an alert.
  MainViewController* off = startHome(settings(), false);
  ASSERT_NE(off, nullptr);
  off->cleanCache();
  loop_->runUntilIdle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "没有开启清除缓存功能");
  EXPECT_TRUE(loop_->drain(5));
}

}  // namespace

namespace {

TEST_F(PageFrameTest, ACategoryLinkPushesTheCategoryPageWithItsParameterAndLink) {
  setReply(R"({"all_data":[]})");
  Value s = settings();
  // The star stands for the parameter: with /cat/12 it matches "12", which the pushed page gets as
  // param, next to the whole link.
  s["nativeLinkageMatchUrl"] = "https://site.example/cat/*";
  MainViewController* home = startHome(s);
  ASSERT_NE(home, nullptr);
  home->jumpWithLink("https://site.example/cat/12");
  loop_->advance(1);
  ASSERT_EQ(stackSize(), 2u);
  auto* category = dynamic_cast<ClassificationListViewController*>(homeStack()->topViewController());
  ASSERT_NE(category, nullptr) << "the router names the category page too";
  EXPECT_EQ(category->param(), "12");
  EXPECT_EQ(category->openingLink(), "https://site.example/cat/12");
}

}  // namespace
