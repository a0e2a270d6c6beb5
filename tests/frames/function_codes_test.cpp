// Function codes on the page controller: a table of bar codes to their effects,
// which of three tabs' pages act on each notification, and the secondary page's
// bar geometry, scroll hiding and swipe back.
#include <gtest/gtest.h>

#include "base/UUID.h"
#include "frames/AboutViewController.h"
#include "frames/QRCodeResultController.h"
#include "frames/ViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"

namespace {

using plat::Value;
using Kind = plat::headless::HeadlessWebView::LoadRecord::Kind;

// Reaches the headless view behind a page's web view, through which the tests finish loads by hand
// and read the logs of loads and scripts. The cast is unchecked, so the headless backend has to be
// installed before the page is made, as CodesTest::SetUp does.
plat::headless::HeadlessWebView& web(PWKWebView& c) {
  return static_cast<plat::headless::HeadlessWebView&>(*c.myWebView());
}
// The text of the first label in a view's tree ("" when there is none).
std::string labelText(plat::View& v) {
  // The search is depth first and stops at a label even when its text is empty; the loop below
  // then goes on to the next sibling.
  if (auto* label = dynamic_cast<plat::Label*>(&v)) return label->text();
  for (const auto& sub : v.subviews())
    if (std::string t = labelText(*sub); !t.empty()) return t;
  return {};
}
// Counts over the whole load log of the view, so a result covers everything since the page was
// made, not just the last step.
int count(plat::headless::HeadlessWebView& w, Kind k) {
  int n = 0;
  for (const auto& l : w.loads()) n += l.kind == k;
  return n;
}

// Runs pages against written settings, with app exit replaced by a counter. A test calls
// configure() first and then showPage() or showRoot(), so that the page is built under the
// settings it is meant to see.
class CodesTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::headless::HeadlessWebBackend::install();
    plat::Screen::main().setProfile("iphone8");
    // The hooks are shared by all pages and outlive a test, so they are cleared before this
    // fixture adds its own.
    ViewController::hooks() = {};
    ViewController::hooks().exitApp = [this] { ++exits; };
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    // The order matters: the controllers leave the window, the window goes, and the loop then runs
    // for two seconds so that pending animations and timers end while the hooks still point at a
    // live fixture.
    if (window) window->setRootViewController(nullptr);
    window.reset();
    loop_->advance(2);
    ViewController::hooks() = {};
    // A test's opener captures that test's locals by reference, so it must not stay installed
    // after the test.
    plat::setExternalUrlOpener({});
    plat::Screen::main().setProfile("iphone8");
    // Profile and orientation belong to the shared main screen; a test that stops halfway through
    // a rotation would otherwise pass it on to the next one.
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    ConfigTest::TearDown();
  }
  void configure(Value settings) {
    // The settings are written before the new run begins, so that the run starts with them in
    // place.
    writeSetting(settings);
    newRun();
  }
  void showRoot(plat::ViewControllerPtr root) {
    window = plat::Window::make();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    loop_->runUntilIdle();
  }
  // A page as the root of a navigation controller in a shown window, loaded.
  std::shared_ptr<ViewController> showPage() {
    auto page = ViewController::make();
    // The address has to be set before showRoot() puts the page on the window, since showing it
    // starts the first load.
    page->setBeginUrl("https://site.example/");
    nav = std::make_shared<plat::NavigationController>(page);
    nav->setNavigationBarHidden(true, false);
    showRoot(nav);
    // The test completes the load itself; the codes are then tried on a page that has finished
    // loading.
    web(*page->myWebView()).finishLoad();
    loop_->runUntilIdle();
    return page;
  }

  plat::WindowPtr window;
  std::shared_ptr<plat::NavigationController> nav;
  std::unique_ptr<plat::headless::InputSimulator> input;
  int exits = 0;
};

TEST_F(CodesTest, BarCodesAndTheirEffects) {
  struct Case {
    const char* code;
    const char* alertMessage;  // nullptr: no alert
    int reloads;
  };
  // Every switch is off: the switched-off features answer with their alerts.
  const Case cases[] = {
      {"abc", "没有开启分享功能", 0},  // no leading number reads as 0: share
      {"0", "没有开启分享功能", 0},
      {"1", "没有开启扫码功能", 0},
      {"3", "没有开启清除缓存功能", 0},
      {"4", "没有开启浏览器打开地址功能", 0},
      {"7", nullptr, 1},
      {"8", "是否关闭应用", 0},
      {"9", "没有开启展示左栏功能", 0},
      {"10", nullptr, 0},
      {"11", nullptr, 0},
      {"12", nullptr, 0},
      {"999", nullptr, 0},
      {"-1", nullptr, 0},
      {"", nullptr, 0},  // an empty text reads 0 too, but never reaches a button: it hides it
  };
  configure(Value::dictionary());
  for (const Case& k : cases) {
    if (std::string(k.code).empty()) continue;
    SCOPED_TRACE(k.code);
    // Each case gets a new page and with it an empty load log, so the one reload of code "7" is
    // not counted again in later rows.
    auto page = showPage();
    // A recorder per case makes presented()[0] the alert of this code and not one left from an
    // earlier row.
    plat::headless::AlertRecorder alerts;
    page->navBarFuntion(k.code);
    loop_->advance(1);
    if (k.alertMessage) {
      ASSERT_EQ(alerts.presented().size(), 1u);
      EXPECT_EQ(alerts.presented()[0].message, k.alertMessage);
      // Standalone alerts lie in windows of their own: each goes before the next case.
      EXPECT_TRUE(alerts.tapAction(alerts.presented()[0].actions.front(), *input));
      loop_->advance(1);
    } else {
      EXPECT_TRUE(alerts.presented().empty());
    }
    EXPECT_EQ(count(web(*page->myWebView()), Kind::Reload), k.reloads);
    // None of the codes tried here may push a page; those that change the stack have a test of
    // their own below.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The page leaves its window before the next case replaces both, and the loop gets time to
    // finish what was under way.
    window->setRootViewController(nullptr);
    loop_->advance(1);
  }
}

TEST_F(CodesTest, CloseConfirmationCancelKeepsTheAppAndConfirmEndsIt) {
  configure(Value::dictionary());
  auto page = showPage();
  plat::headless::AlertRecorder alerts;
  page->navBarFuntion("8");
  loop_->advance(1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "提醒");
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"取消", "确定"}));
  ASSERT_TRUE(alerts.tapAction("取消", *input));
  loop_->advance(1);
  // visibleAlert() tells what is on screen now, while presented() is a history: it still holds the
  // cancelled alert, which is why the second request below expects a size of 2.
  EXPECT_EQ(alerts.visibleAlert(), nullptr);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(exits, 0);
  // Asking again after a cancel must bring up a fresh alert, so the first answer may not leave the
  // page stuck.
  page->navBarFuntion("8");
  loop_->advance(1);
  ASSERT_EQ(alerts.presented().size(), 2u);
  ASSERT_NE(alerts.visibleAlert(), nullptr);
  ASSERT_TRUE(alerts.tapAction("确定", *input));
  loop_->advance(1);
  EXPECT_EQ(exits, 1);
}

TEST_F(CodesTest, StackCodesAboutRedPacketBackAndBrowser) {
  Value s = Value::dictionary();
  s["JSControlOpenUrl"] = "1";
  s["BrowserType"] = "1";
  configure(s);
  std::vector<std::string> opened;
  plat::setExternalUrlOpener([&](const std::string& url, plat::ExternalUrlCompletion done) {
    // The address is logged before it is answered, so a refused attempt would show up in the list
    // as well.
    opened.push_back(url);
    done(url.rfind("https", 0) == 0);  // only the system browser is there
  });
  int offers = 0;
  // The hook only counts the request and delivers nothing, so the first "13" finds no address to
  // open. The test plays the delivery by setting hongbaoURL and hongbaoTitle itself.
  ViewController::hooks().getHongBao = [&](ViewController&) { ++offers; };
  auto page = showPage();

  page->navBarFuntion("4");
  loop_->runUntilIdle();
  // No application takes "ucbrowser": the system browser opens the address.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://site.example/"}));

  page->navBarFuntion("13");  // no offer yet: only the request
  loop_->advance(1);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  page->hongbaoURL = "https://site.example/packet";
  page->hongbaoTitle = "红包";
  page->navBarFuntion("13");
  loop_->advance(1);
  // With an offer at hand the code still asks for a new one besides opening the page, so the count
  // goes up again.
  EXPECT_EQ(offers, 2);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto* packet = dynamic_cast<QRCodeResultController*>(nav->topViewController());
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->beginUrl(), "https://site.example/packet");
  EXPECT_EQ(packet->titleLabel()->text(), "红包");
  // Popped without animation, so the root page is on top again before the next code pushes the
  // about page.
  nav->popViewController(false);

  page->navBarFuntion("2");
  loop_->advance(1);
  EXPECT_NE(dynamic_cast<AboutViewController*>(nav->topViewController()), nullptr);
  // "6" with no history pops the stack's top (here the pushed about page is not the
  // page itself, so the code comes from the page below through the seam).
  page->navBarFuntion("6");
  loop_->advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(CodesTest, InTheSinglePageLayoutASplashAdLinkOpensNoSecondPage) {
  configure(Value::dictionary());
  auto page = showPage();
  plat::headless::AlertRecorder alerts;
  Value result = Value::dictionary();
  result["urlString"] = "https://site.example/ad";
  result["title"] = "广告";
  plat::NotificationCenter::defaultCenter().post("QRCodeResult12", result);
  loop_->advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "a second page was pushed";
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  // The notification is not ignored as a whole: the title is taken over while the address is left
  // unopened.
  EXPECT_EQ(page->titleLabel()->text(), "广告");
  EXPECT_EQ(web(*page->myWebView()).loads().back().request.url, "https://site.example/") << "the page itself moved";
  // A text that is no address is still shown.
  result["urlString"] = "no address";
  plat::NotificationCenter::defaultCenter().post("QRCodeResult12", result);
  loop_->advance(1);
  // The recorder has been listening since before the first post, so a size of 1 also shows that
  // the valid address raised no alert.
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].message, "no address");
}

TEST_F(CodesTest, CleanCacheShowsItsOverlayAndKeepsTheDeviceIdentifier) {
  Value s = Value::dictionary();
  s["is_clear_cache"] = "1";
  configure(s);
  // The identifier is read before the cleaning, so that it exists by then and can be compared with
  // the one read at the end.
  const std::string id = UUID::getUUID();
  testsupport::writeText(plat::AppFolders::caches() + "/page.bin", "x");
  auto page = showPage();
  page->navBarFuntion("3");
  ASSERT_NE(page->cleaningOverlay(), nullptr);
  EXPECT_EQ(page->cleaningOverlay()->superview(), window.get()) << "on the page's window";
  EXPECT_EQ(labelText(*page->cleaningOverlay()), "正在清缓存");
  // Nothing has advanced the loop since the code was given, so the animated alpha is still at its
  // starting value.
  EXPECT_EQ(page->cleaningOverlay()->presentation().alpha, 0) << "it fades in";
  // Lets the cleaning itself finish without using up the overlay's own time; the working text is
  // still expected below, after the file has gone.
  EXPECT_TRUE(loop_->drain(10));
  EXPECT_FALSE(plat::fileExists(plat::AppFolders::root() + "/Library/Caches/page.bin"));
  // However quick the cleaning, the overlay shows its time: the working text
  // for a second, then the done text for another, then it goes.
  ASSERT_NE(page->cleaningOverlay(), nullptr) << "gone as soon as the cleaning ended";
  EXPECT_EQ(labelText(*page->cleaningOverlay()), "正在清缓存");
  loop_->advance(CleaningOverlay::kWorkingAtLeast);
  ASSERT_NE(page->cleaningOverlay(), nullptr);
  EXPECT_EQ(labelText(*page->cleaningOverlay()), "缓存已清除");
  // Kept to recognise the same overlay later. After the fade the object may be gone, so from then
  // on the pointer is only compared and not followed.
  const plat::View* overlay = page->cleaningOverlay();
  EXPECT_EQ(overlay->presentation().alpha, 1);
  // Stops halfway through the fade. The wide bounds of 0.1 and 0.9 show that it is under way
  // without tying the test to an exact animation curve.
  loop_->advance(CleaningOverlay::kDoneFor + CleaningOverlay::kFadeFor / 2);
  ASSERT_EQ(page->cleaningOverlay(), overlay) << "it fades out before it goes";
  EXPECT_GT(overlay->presentation().alpha, 0.1);
  EXPECT_LT(overlay->presentation().alpha, 0.9);
  loop_->advance(CleaningOverlay::kFadeFor / 2);
  EXPECT_EQ(page->cleaningOverlay(), nullptr);
  for (const auto& v : window->subviews()) EXPECT_NE(v.get(), overlay) << "the overlay stayed on the window";
  // Resets the shared store so that the second read does not lean on the instance that served the
  // first; the identifier has to have survived the cleaning in storage.
  plat::KeychainStore::resetShared();
  EXPECT_EQ(UUID::getUUID(), id);
}

// Three tabs, each a navigation controller holding one page; tab 1 selected.
class TabsTest : public CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The settings come before the pages, which are built under them.
    configure(Value::dictionary());
    auto tabs = std::make_shared<plat::TabBarController>();
    std::vector<plat::ViewControllerPtr> list;
    for (int i = 0; i < 3; ++i) {
      auto page = ViewController::make();
      page->setBeginUrl("https://site.example/tab" + std::to_string(i));
      auto n = std::make_shared<plat::NavigationController>(page);
      n->setNavigationBarHidden(true, false);
      pages.push_back(page);
      list.push_back(n);
    }
    tabs->setViewControllers(list);
    // The middle tab is selected, so a page that wrongly took the first or the last tab as the
    // acting one would be noticed.
    tabs->setSelectedIndex(1);
    showRoot(tabs);
    for (auto& p : pages) {
      // Asking for the view builds it for the tabs that have not been shown yet; without this only
      // the selected page would be sure to have a web view to finish loading.
      p->view();
      web(*p->myWebView()).finishLoad();
    }
    loop_->runUntilIdle();
  }
  // The object and the user info are separate channels: tab and scan notifications carry their
  // data in the object, the floating menu in the user info.
  void post(const char* name, Value object, Value info = Value()) {
    plat::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(info));
    loop_->advance(1);
  }
  // Returns a page's index once for each time it ran the script. A result of {1} therefore proves
  // both that page 1 alone acted and that it acted once.
  std::vector<int> scriptsRun(const std::string& script) {
    std::vector<int> who;
    for (std::size_t i = 0; i < pages.size(); ++i)
      for (const auto& s : web(*pages[i]->myWebView()).evaluatedScripts())
        if (s == script) who.push_back(static_cast<int>(i));
    return who;
  }
  std::vector<std::shared_ptr<ViewController>> pages;
};

TEST_F(TabsTest, OnlyTheSelectedTabsPageActsOnTabAndMenuNotifications) {
  // Nobody tells the pages their tab number in this fixture; each must report the place of its
  // navigation controller in the tab bar.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->tabPosition(), i);

  Value item = Value::dictionary();
  // Names the tab the notification is meant for, here the selected one. Code "11" makes the page
  // run the text under "url" as a script.
  item["previousIndex"] = "1";
  item["function"] = "11";
  item["url"] = "runTabScript()";
  post("TabBarFunctionClick", item);
  EXPECT_EQ(scriptsRun("runTabScript()"), std::vector<int>{1});

  item["function"] = "";
  // The same key held a script above; here the text must become the latest load of page 1, while
  // the latest loads of the other two pages stay as they were.
  item["url"] = "tel:10086";
  post("TabBarFunctionClick", item);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(web(*pages[i]->myWebView()).loads().back().request.url == "tel:10086", i == 1) << i;

  // This notification says nothing about a tab, so the pages rely on the index remembered from the
  // "TabBarClick" posted just before it.
  Value floatInfo = Value::dictionary();
  floatInfo["floatMenuItemFunction"] = "11";
  floatInfo["floatMenuItemJs"] = "floatScript()";
  post("TabBarClick", Value("1"), Value::dictionary());  // the selected tab, as the floating menu knows it
  post("SuspersionBtnClick", Value(), floatInfo);
  EXPECT_EQ(scriptsRun("floatScript()"), std::vector<int>{1});

  // "QRCodeResult": the title and the address reach only the acting page.
  Value result = Value::dictionary();
  result["urlString"] = "https://site.example/scanned";
  result["title"] = "扫码结果";
  post("QRCodeResult", result);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i]->titleLabel()->text() == "扫码结果", i == 1) << i;
    EXPECT_EQ(web(*pages[i]->myWebView()).loads().back().request.url == "https://site.example/scanned", i == 1) << i;
  }
  // "QRCodeResult12" opens the address in a second page on the acting tab.
  result["urlString"] = "https://site.example/ad";
  post("QRCodeResult12", result);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(pages[i]->navigationController()->viewControllers().size(), i == 1 ? 2u : 1u) << i;
}

TEST_F(TabsTest, TabClickLoadsFirstThenFollowsRefreshMode) {
  auto& w = web(*pages[2]->myWebView());
  // Setting up has already logged loads for this page, so the first click is measured as one more
  // than this number.
  const std::size_t before = w.loads().size();
  Value mode = Value::dictionary();
  mode["refreshMode"] = "1";
  post("TabBarClick", Value("2"), mode);
  ASSERT_EQ(w.loads().size(), before + 1);
  EXPECT_EQ(w.loads().back().request.url, "https://site.example/tab2") << "the first tap loads the start page";
  // The start page must be loaded before the second click, which then counts as a repeated tap and
  // follows the refresh mode.
  w.finishLoad();
  post("TabBarClick", Value("2"), mode);
  EXPECT_EQ(w.loads().back().kind, Kind::Reload);
  EXPECT_EQ(count(web(*pages[0]->myWebView()), Kind::Reload), 0);
  // All three pages note the clicked index although only page 2 loads: each needs it later to
  // decide whether a floating menu notification is its own.
  for (auto& p : pages) EXPECT_EQ(p->SuspersionShowIndex, "2");
}

TEST_F(TabsTest, BroadcastsReachEveryPage) {
  // Unlike the tab notifications this one has no target, so pages on tabs that are not selected
  // reload too.
  post("functionPWKWebview", Value("7"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(count(web(*pages[i]->myWebView()), Kind::Reload), 1) << i;
  int watching = 0;
  ViewController::hooks().startNetworkWatching = [&](ViewController&) { ++watching; };
  // Posted twice on purpose: if the pages did not remember that they are watching, the hook would
  // have been called 3 x 2 = 6 times instead of 3.
  post("functionPWKWebview", Value("999"));
  post("functionPWKWebview", Value("999"));
  EXPECT_EQ(watching, 3) << "each page starts watching once";
  for (auto& p : pages) EXPECT_TRUE(p->isObserver);
}

// The secondary page on a root page's navigation stack.
class SecondaryTest : public CodesTest {
 protected:
  std::shared_ptr<QRCodeResultController> push(const char* profile, Value settings = Value::dictionary()) {
    // The profile is set before anything is built, because the page derives its bar geometry from
    // the screen.
    plat::Screen::main().setProfile(profile);
    configure(settings);
    // A bare controller serves as root, so the page under test is the only one here that loads or
    // reacts to anything.
    auto root = plat::ViewController::make();
    nav = std::make_shared<plat::NavigationController>(root);
    nav->setNavigationBarHidden(true, false);
    showRoot(nav);
    auto page = QRCodeResultController::make();
    // Address and title are given before the push, which brings the view up and starts the load.
    page->setBeginUrl("https://site.example/second");
    page->setTitle("标题");
    nav->pushViewController(page, false);
    loop_->runUntilIdle();
    return page;
  }
};

TEST_F(SecondaryTest, BarGeometryOnBothProfilesAndAfterRotation) {
  struct Case {
    const char* profile;
    const char* alpha;
    double navHight, btnTop, bottom, top;
  };
  // The bar is a 44 high row below the top inset: 20 + 44 = 64 on "iphone8" and 44 + 44 = 88 on
  // "iphonex". The last column is minus the bar height when the bar is clear and 0 when it is
  // opaque.
  const Case cases[] = {
      {"iphone8", nullptr, 64, 20, 0, -64},  // absent alpha reads 0: the page runs under the bar
      {"iphone8", "1", 64, 20, 0, 0},
      {"iphonex", nullptr, 88, 44, 34, -88},
      {"iphonex", "1", 88, 44, 34, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.profile) + (k.alpha ? " opaque" : " clear"));
    Value s = Value::dictionary();
    // Without an alpha the key stays out of the settings altogether, which is the absent case of
    // the table.
    if (k.alpha) s["NavBarAlpha"] = k.alpha;
    auto page = push(k.profile, s);
    EXPECT_EQ(page->navHight(), k.navHight);
    EXPECT_EQ(page->navBtnTop(), k.btnTop);
    EXPECT_EQ(page->webViewBottom(), k.bottom);
    EXPECT_EQ(page->webViewTop(), k.top);
    EXPECT_EQ(page->navView()->frame().height(), k.navHight);
    EXPECT_EQ(page->leftButton()->frame().y(), k.btnTop);
    // The web view's y is the bar height plus webViewTop(): 64 - 64 = 0 puts the page under a
    // clear bar, 64 + 0 = 64 puts it below an opaque one.
    EXPECT_EQ(page->myWebView()->frame().y(), k.navHight + k.top);
    EXPECT_EQ(page->titleLabel()->text(), "标题");
    EXPECT_EQ(web(*page->myWebView()).loads().back().request.url, "https://site.example/second");

    plat::Screen::main().setOrientation(plat::Orientation::LandscapeRight);
    loop_->runUntilIdle();
    const bool notch = std::string(k.profile) == "iphonex";
    // In landscape the top inset falls away and only the 44 high row is left, with the buttons at
    // its top. A notched screen needs room at the side instead, so the left button moves in by 25.
    EXPECT_EQ(page->navHight(), 44);
    EXPECT_EQ(page->navBtnTop(), 0);
    EXPECT_EQ(page->leftBtnL(), notch ? 25 : 0);
    EXPECT_EQ(page->webViewBottom(), notch ? 20 : 0);
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    loop_->runUntilIdle();
    // Turning back must give exactly the first values again, which shows that they are worked out
    // anew and do not add up over rotations.
    EXPECT_EQ(page->navHight(), k.navHight);
    EXPECT_EQ(page->leftBtnL(), 0);
    // Takes this page off its window before the next case changes the profile.
    window->setRootViewController(nullptr);
    loop_->advance(1);
  }
}

TEST_F(SecondaryTest, ScrollShrinksTheBarAndReleaseSnaps) {
  Value s = Value::dictionary();
  s["SlideHideNavLayout"] = "1";
  s["NavBarAlpha"] = "1";
  auto page = push("iphone8", s);
  auto& w = web(*page->myWebView());
  w.finishLoad();
  // Makes the content far taller than the 667 high screen, so the offsets used below are within
  // the scroll range.
  w.setContentHeight(3000);
  w.setContentOffset({0, 100});
  w.dragScroll({0, 130});  // content up by 30: the bar shrinks to 34, the page stands still
  loop_->advance(1);
  // The bar took up the whole movement of 30, so the content offset is still the 100 set above.
  // The later drags start from this value.
  EXPECT_EQ(w.contentOffset().y, 100);
  EXPECT_EQ(page->navHight(), 20) << "34 is not above 64 - 22: released, the bar hides to the status band";
  EXPECT_TRUE(page->navBarHidden);
  EXPECT_TRUE(page->scorllHiddenNavbar);
  // That is -20, which cancels the 20 of the bar that remain: by the sum used for the web view's
  // position, the page now starts at the top of the screen.
  EXPECT_EQ(page->webViewTop(), 44 - 64);

  // Brings the bar back to its full 64, so the next drag starts from the same state as the first.
  page->jsHiddenNavBar(false);
  loop_->advance(1);
  EXPECT_EQ(page->navHight(), 64);
  w.dragScroll({0, 110});  // 10 up: 54 is above 42, the bar snaps back
  loop_->advance(1);
  EXPECT_EQ(page->navHight(), 64);

  page->jsHiddenNavBar(true);  // the page hid the bar: scrolling leaves it hidden
  loop_->advance(1);
  // Both ways of hiding end at a height of 20; this flag tells them apart, and it is set only when
  // scrolling did it.
  EXPECT_FALSE(page->scorllHiddenNavbar);
  // From 100 to 80 is a scroll in the opposite direction to the earlier ones, and the bar still
  // has to stay at 20.
  w.dragScroll({0, 80});
  loop_->advance(1);
  EXPECT_EQ(page->navHight(), 20);
}

TEST_F(SecondaryTest, RightSwipeGoesBackThenPops) {
  auto page = push("iphone8");
  auto& w = web(*page->myWebView());
  w.finishLoad();
  // Following a link gives the web view a history entry; without one the first swipe would have
  // nothing to go back to.
  w.clickLink("https://site.example/second/next");
  loop_->runUntilIdle();
  w.finishLoad();
  loop_->runUntilIdle();
  ASSERT_TRUE(w.canGoBack());
  input->drag({20, 300}, {200, 300}, 0.2, 8);
  loop_->advance(1);
  EXPECT_EQ(w.loads().back().kind, Kind::BackForward);
  // The first swipe is spent on the web history, so the page itself remains on the stack.
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  // The step back is completed before the second swipe. The view is then at its first entry again,
  // and the same gesture pops the page.
  w.finishLoad();
  loop_->runUntilIdle();
  input->drag({20, 300}, {200, 300}, 0.2, 8);
  loop_->advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
