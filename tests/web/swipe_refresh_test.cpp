/*
 * Drives the pull-to-refresh and the horizontal pans of the container's web views with simulated
 * drags and checks the loads, the addresses and the window stack that result. The tests share a
 * root whose swipe mode they can change while a container is shown, since that mode decides
 * whether a pan may begin. The web view is headless, so a load stays open until the test finishes
 * or fails it, and the loop has to run in between for the container to react. The rule that
 * decides on a pan is also tested by itself, without views.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PWKWebViewFixture.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "web/QWFullScreenPopGesture.h"

using plat::Point;
using plat::Value;
using Kind = plat::headless::HeadlessWebView::LoadRecord::Kind;

namespace {

// The root container's swipe mode and screen, as a test sets them.
struct SwipeRoot : PWKWebViewNoRoot {
  // With 1 the history and closing pans may begin. With 0 or 2, the side-menu mode, they don't.
  int swipe = 1;
  bool notch = false;
  int swipeFun() override { return swipe; }
  bool isNotchScreen() override { return notch; }
};

// Puts a root with an adjustable swipe mode behind the shown container.
class SwipeRefreshTest : public ShownPWKWebViewTest {
 protected:
  void SetUp() override {
    ShownPWKWebViewTest::SetUp();
    // Set after the base class is ready and before a test shows its container, which reads swipe
    // mode and notch from this root.
    PWKWebView::setRoot(root);
  }
  std::shared_ptr<SwipeRoot> root = std::make_shared<SwipeRoot>();
  // Refers into the root, so it must be declared after it: members are initialized in the order of
  // their declaration. Writing to it changes the mode for containers already shown.
  int& swipe = root->swipe;
  std::shared_ptr<PWKWebView> shown(Value settings = Value::dictionary()) {
    return ShownPWKWebViewTest::shown(settings);
  }
  // The web view has shown `pages` addresses one after the other.
  void visit(const std::shared_ptr<plat::WebView>& w, std::initializer_list<const char*> pages) {
    // Each page is finished before the next is loaded, so the earlier ones lie behind it in the
    // history and a back pan has somewhere to go.
    for (const char* p : pages) {
      w->load(plat::URLRequest(p));
      loop_->runUntilIdle();
      headless(w).finishLoad();
      loop_->runUntilIdle();
    }
  }
  std::size_t reloads(const std::shared_ptr<plat::WebView>& w) {
    std::size_t n = 0;
    // The comparison adds 1 for a reload and 0 for other loads. The count covers the web view's
    // whole life, so it includes earlier pulls.
    for (const auto& l : headless(w).loads()) n += l.kind == Kind::Reload;
    return n;
  }
};

// The HUD is switched on as well, so that its absence during a pull is due to the pull and not to
// the settings.
Value refreshOn() {
  Value s = Value::dictionary();
  s["is_Refresh"] = "1";
  s["is_hud"] = "1";
  s["LoadType"] = "1";
  return s;
}

}  // namespace

// The rule takes the pan's direction, its movement, the history on both sides and the swipe mode.
// A movement of (20, 20) still counts as horizontal, (5, 30) doesn't, and (0, 0) has no direction
// and starts nothing.
TEST(QWFullScreenPopGestureRule, HorizontalPansBeginOnlyTowardsHistoryInSwipeModeOne) {
  struct Case {
    // True asks for the back pan, false for the forward pan.
    bool back;
    Point t;
    bool canBack, canForward;
    int mode;
    bool begins;
  } cases[] = {
      {true, {30, 5}, true, false, 1, true},   // rightward, back pan, history behind
      {true, {30, 5}, false, true, 1, false},  // nothing behind
      {true, {30, 5}, true, true, 2, false},   // side-menu swipe mode
      {true, {30, 5}, true, true, 0, false},    {true, {-30, 5}, true, true, 1, false},  // leftward on the back pan
      {false, {-30, 5}, false, true, 1, true},                                           // leftward, forward pan
      {false, {-30, 5}, true, false, 1, false},                                          // nothing ahead
      {false, {30, 5}, true, true, 1, false},                                            // rightward on the forward pan
      {true, {5, 30}, true, true, 1, false},                                             // mostly vertical
      {true, {20, 20}, true, true, 1, true},                                             // diagonal counts by its x
      {true, {0, 0}, true, true, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QWFullScreenPopGesture::shouldBegin(c.back, c.t, c.canBack, c.canForward, c.mode), c.begins)
        << c.back << " " << c.t.x << "," << c.t.y << " mode " << c.mode;
}

TEST_F(SwipeRefreshTest, EveryWebViewGetsARefreshHeaderAndHistoryPans) {
  auto c = shown();
  const std::shared_ptr<plat::WebView> first = c->myWebView();
  ASSERT_TRUE(first->refreshHeader());
  EXPECT_STREQ(first->refreshHeader()->kind(), "MyDIYHeader");
  EXPECT_TRUE(QWFullScreenPopGesture::qw_fullscreenPopGestureRecognizer(*first));
  EXPECT_TRUE(QWFullScreenPopGesture::qw_fullscreenPushGestureRecognizer(*first));
  // A second window brings a new web view, which must get its own header and pans and not rely on
  // the first one's.
  c->openNewWindowWithUrl("https://example.com/b");
  settle();
  EXPECT_NE(c->myWebView(), first);
  EXPECT_TRUE(c->myWebView()->refreshHeader());
  EXPECT_TRUE(QWFullScreenPopGesture::qw_fullscreenPopGestureRecognizer(*c->myWebView()));
}

TEST_F(SwipeRefreshTest, PullingThePageDownReloadsWithoutTheHudAndEndsAtFinishOrFailure) {
  auto c = shown(refreshOn());
  auto web = c->myWebView();
  visit(web, {"https://example.com/a"});
  // The visit has left events of its own; without clearing them its "start" could pass for the one
  // of the pull.
  host->events.clear();
  input->drag({100, 200}, {100, 320});
  EXPECT_EQ(reloads(web), 1u);
  ASSERT_TRUE(web->refreshHeader()->isRefreshing());
  loop_->runUntilIdle();
  EXPECT_NE(std::find(host->events.begin(), host->events.end(), "start"), host->events.end());
  // No HUD, a hidden one and one outside the view tree all count as not shown.
  EXPECT_FALSE(c->hud() && !c->hud()->isHidden() && c->hud()->superview());
  headless(web).finishLoad();
  loop_->runUntilIdle();
  EXPECT_FALSE(web->refreshHeader()->isRefreshing());

  // A second pull shows that the header can start again after a finished load, and this time the
  // load fails.
  input->drag({100, 200}, {100, 320});
  loop_->runUntilIdle();
  ASSERT_TRUE(web->refreshHeader()->isRefreshing());
  headless(web).failLoad(plat::WebError::make(plat::WebError::kURLDomain, -1009, "offline"));
  loop_->runUntilIdle();
  EXPECT_FALSE(web->refreshHeader()->isRefreshing());
}

TEST_F(SwipeRefreshTest, WithoutRefreshAPullDoesNotMoveThePage) {
  Value s = Value::dictionary();
  s["is_Refresh"] = "0";
  auto c = shown(s);
  auto web = c->myWebView();
  visit(web, {"https://example.com/a"});
  // 200 points are more than the 120 that start a reload in the test above, so the pull isn't just
  // too short.
  input->drag({100, 200}, {100, 400});
  EXPECT_EQ(reloads(web), 0u);
  EXPECT_EQ(web->contentOffset().y, 0);
  EXPECT_TRUE(web->refreshHeader()->isHidden());
  // A page preset may switch it on for its page.
  c->setCanRefresh(true);
  input->drag({100, 200}, {100, 400});
  EXPECT_EQ(reloads(web), 1u);
}

TEST_F(SwipeRefreshTest, ARightwardPanGoesBackAndALeftwardOneForward) {
  auto c = shown();
  auto web = c->myWebView();
  visit(web, {"https://example.com/a", "https://example.com/b"});
  // 200 points to the right and 10 down is clearly horizontal, with page a in the history behind
  // b.
  input->drag({50, 300}, {250, 310});
  loop_->runUntilIdle();
  headless(web).finishLoad();
  EXPECT_EQ(web->url(), "https://example.com/a");
  input->drag({250, 300}, {50, 310});
  loop_->runUntilIdle();
  headless(web).finishLoad();
  EXPECT_EQ(web->url(), "https://example.com/b");
  // In side-menu mode neither pan starts.
  swipe = 2;
  input->drag({50, 300}, {250, 310});
  loop_->runUntilIdle();
  EXPECT_EQ(web->url(), "https://example.com/b");
}

// On a window without history a rightward pan moves the whole window. Distance or speed at the
// release decides whether it closes.
TEST_F(SwipeRefreshTest, TheClosingPanDragsAStackedWindowOffWhenReleasedFastOrPastHalfway) {
  struct Case {
    const char* what;
    int mode;
    bool stacked, withHistory;
    Point from, to;
    // Sets the speed of the drag: 100 points in 0.1 seconds are 1000 points a second and close the
    // window, though the way is short. 60 points in 8 seconds are 7.5 a second and don't. 240
    // points in 8 seconds are slow too, but go past the middle.
    double seconds;
    bool closes;
  } cases[] = {
      {"slow past half", 1, true, false, {20, 300}, {260, 300}, 8, true},
      {"fast short", 1, true, false, {20, 300}, {120, 300}, 0.1, true},
      {"slow short", 1, true, false, {20, 300}, {80, 300}, 8, false},
      {"side-menu mode", 2, true, false, {20, 300}, {260, 300}, 0.1, false},
      {"history behind goes back instead", 1, true, true, {20, 300}, {260, 300}, 0.1, false},
      {"leftward", 1, true, false, {260, 300}, {20, 300}, 0.1, false},
      {"vertical", 1, true, false, {100, 200}, {110, 500}, 0.1, false},
  };
  for (const Case& k : cases) {
    swipe = k.mode;
    // A fresh container for each row, with one window stacked on its first, so that no row depends
    // on whether the last one closed.
    auto c = shown();
    c->openNewWindowWithUrl("https://example.com/w");
    settle();
    auto top = c->myWebView();
    loop_->runUntilIdle();
    headless(top).finishLoad();
    // Gives the stacked window a page to go back to; the pan then belongs to the history and the
    // window stays.
    if (k.withHistory) visit(top, {"https://example.com/w2"});
    input->drag(k.from, k.to, k.seconds, 40);
    settle();
    loop_->runUntilIdle();
    // One window left means that the stacked one was closed, two that it stayed.
    EXPECT_EQ(c->webArray().size(), k.closes ? 1u : 2u) << k.what;
    if (!k.closes) {
      // A window that stays must be back at the left edge and not stop where the finger let go.
      EXPECT_EQ(top->frame().x(), 0) << k.what;
    }
    if (k.withHistory) {
      EXPECT_EQ(headless(top).loads().back().kind, Kind::BackForward) << k.what;
    }
    window->setHidden(true);
  }
}

TEST_F(SwipeRefreshTest, LandscapeOnANotchedScreenInsetsTheTopWebViewFromBothSides) {
  root->notch = true;  // and the status bar not kept hidden
  auto c = shown();
  plat::Screen& screen = plat::Screen::main();
  screen.setOrientation(plat::Orientation::LandscapeLeft);
  loop_->runUntilIdle();
  EXPECT_TRUE(screen.isStatusBarHidden());
  EXPECT_EQ(c->myWebView()->frame().x(), 44);
  // 44 points are left free on both sides, so the web view is 88 narrower than the container.
  EXPECT_EQ(c->myWebView()->frame().maxX(), c->bounds().width() - 44);
  // Turning back has to undo both the inset and the hidden status bar. It also leaves the shared
  // screen upright.
  screen.setOrientation(plat::Orientation::Portrait);
  loop_->runUntilIdle();
  EXPECT_FALSE(screen.isStatusBarHidden());
  EXPECT_EQ(c->myWebView()->frame().x(), 0);
  EXPECT_EQ(c->myWebView()->frame().width(), c->bounds().width());
}
