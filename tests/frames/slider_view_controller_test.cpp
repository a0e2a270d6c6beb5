/*
 * Drives the sliding root container through whole launches: settings go in, the app builds its
 * root, then synthetic touches or direct calls move the side menu and the assertions read flags,
 * view parents, offsets and transforms. Time passes only when a test advances or drains the loop,
 * so a result is checked after the animation or main-queue work that produces it has been run. The
 * container, its services and hooks, the main screen and the stored settings are process-wide, so
 * a test that launches more than once resets them between passes. Configuration that is read at
 * launch has to be written before the root is started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "frames/MainPageFactory.h"
#include "frames/PagePreset.h"
#include "frames/ViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/VersionCheck.h"
#include "tests/frames/SliderFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "web/PWKWebView.h"

using plat::Value;

namespace {

constexpr double kScreenW = 375, kScreenH = 667;
// The product is rounded through float on purpose: 375 * 0.66f gives a value slightly above 247.5,
// and comparisons with a tolerance of 1e-9 would fail against the plain double 0.66 * 375. Cast to
// int, as for the menu's width, it becomes 247.
const double kOpenLeft = static_cast<double>(static_cast<float>(kScreenW) * 0.66f);

// Open means that four things agree: the flag, the enabled tap recogniser that closes the menu, a
// main page that no longer takes touches, and a cover lying on the main content. isClosed is not
// the negation of this; a container that has changed only some of them satisfies neither, so
// half-finished transitions fail both checks.
bool isOpen(const SliderViewController& s) {
  return s.showingLeft() && s.tapGestureRec()->isEnabled() && !s.MainVC()->view()->isUserInteractionEnabled() &&
         s.coverView() && s.coverView()->superview() == s.mainContentView();
}
bool isClosed(const SliderViewController& s) {
  // A cover view may still exist after closing, provided it has been taken out of the view tree;
  // one that was never created counts as closed as well.
  return !s.showingLeft() && !s.tapGestureRec()->isEnabled() && s.MainVC()->view()->isUserInteractionEnabled() &&
         (!s.coverView() || !s.coverView()->superview());
}

}  // namespace

// Checks the resting state that the other tests start from: both controllers are children of the
// container, and each view sits in its own holder.
TEST_F(SliderTest, RootHoldsMenuAndMainControllerInTheWindow) {
  auto slider = start(leftMenuSettings("0"));
  ASSERT_TRUE(FramesStartup::window());
  EXPECT_EQ(FramesStartup::window()->rootViewController(), slider.get());
  EXPECT_TRUE(FramesStartup::window()->isKeyWindow());
  ASSERT_TRUE(slider->isViewLoaded());
  ASSERT_TRUE(slider->LeftVC() && slider->MainVC());
  EXPECT_EQ(slider->LeftVC()->parentViewController(), slider.get());
  EXPECT_EQ(slider->MainVC()->parentViewController(), slider.get());
  EXPECT_EQ(slider->LeftVC()->view()->superview(), slider->leftSideView());
  EXPECT_EQ(slider->MainVC()->view()->superview(), slider->mainContentView());
  // Back to front: the menu's holder, then the main content.
  const auto& subs = slider->view()->subviews();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].get(), slider->leftSideView());
  EXPECT_EQ(subs[1].get(), slider->mainContentView());
  // The menu starts hidden: its content scaled and moved out by its travel.
  EXPECT_EQ(slider->LeftVC()->contenViewWidth(), static_cast<int>(kOpenLeft));
  EXPECT_DOUBLE_EQ(slider->LeftVC()->ContentViewX(), -kOpenLeft);
  // Start-up lowers the threshold to 80 from the initial 100 that SharedContainerIsOneInstance
  // reads, so the drag tests count from 80.
  EXPECT_DOUBLE_EQ(slider->LeftSJudgeOffset(), 80);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_TRUE(slider->canPanShowLeft());
  EXPECT_EQ(slider->additionalSafeAreaInsets(), (plat::EdgeInsets{0, 0, -34, 0}));
}

// The menu controller exists here but has neither a parent nor a place in the view tree. Both ways
// of opening are tried, the direct call and a drag.
TEST_F(SliderTest, WithoutLeftMenuTheMenuIsNeverEmbedded) {
  Value d = leftMenuSettings("0");
  d["is_left_menu"] = "0";
  auto slider = start(d);
  EXPECT_FALSE(slider->canShowLeft());
  EXPECT_EQ(slider->LeftVC()->parentViewController(), nullptr);
  EXPECT_TRUE(slider->leftSideView()->subviews().empty());
  slider->showLeftViewController();
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
  // A drag of 260 points is far beyond the 80-point threshold, so only the missing menu can keep
  // the container closed.
  input_->drag({40, 300}, {300, 300});
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_DOUBLE_EQ(slider->mainViewX(), 0);
}

// The drag table: where a released drag leaves the menu, by slider type, swipe
// mode and the page's permission.
TEST_F(SliderTest, DragTable) {
  // The threshold is strict: a release at 81 points opens the menu and one at exactly 80 lets it
  // fall back. The cases with 200 points are well past it, so what stops them is the swipe mode or
  // the page's permission and not the distance.
  struct Case {
    const char* sliderType;
    const char* swipe;
    bool canPan;
    double dx;
    bool opens;
  } cases[] = {
      {"1", "2", true, 81, true},                                   // past the 80-point threshold
      {"1", "2", true, 80, false},                                  // at it
      {"0", "2", true, 81, true},                                   // the shrinking main view
      {"0", "2", true, 60, false},  {"2", "2", true, 81, true},     // the menu slides in over the page
      {"2", "2", true, 80, false},  {"0", "1", true, 200, false},   // swipe mode 1: the pan never begins
      {"0", "0", true, 200, false}, {"0", "2", false, 200, false},  // the page forbids opening by drag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Slidertype ") + c.sliderType + " is_swipe " + c.swipe + " dx " + std::to_string(c.dx));
    auto slider = start(leftMenuSettings(c.sliderType, c.swipe));
    // Set after the start, because the permission belongs to the running container and not to the
    // settings.
    slider->setCanPanShowLeft(c.canPan);
    input_->drag({40, 300}, {40 + c.dx, 300}, 0.3, 12);
    loop_->advance(1);
    EXPECT_EQ(slider->showingLeft(), c.opens);
    if (c.opens) {
      EXPECT_TRUE(isOpen(*slider));
      EXPECT_DOUBLE_EQ(slider->LeftVC()->ContentViewX(), 0);  // menu fully shown
      // The expected place follows style() and not the slider type. In style 0 the main view
      // travels to kOpenLeft; otherwise it keeps offset 0 and an identity transform, and only the
      // menu moves.
      if (slider->style() == 0) {
        EXPECT_DOUBLE_EQ(slider->mainViewX(), kOpenLeft);
        EXPECT_NEAR(SliderViewController::leftEdge(*slider->mainContentView()), kOpenLeft, 1e-9);
      } else {
        EXPECT_DOUBLE_EQ(slider->mainViewX(), 0);  // the page stays
        EXPECT_TRUE(slider->mainContentView()->transform().isIdentity());
      }
    } else {
      EXPECT_TRUE(isClosed(*slider));
      EXPECT_DOUBLE_EQ(slider->mainViewX(), 0);
      EXPECT_TRUE(slider->mainContentView()->transform().isIdentity());
    }
    // Each case launches a new root, so the fixture is torn down and set up by hand. The set-up
    // after the last case is needed too, since the framework calls TearDown once more when the
    // test body ends.
    TearDown();
    SetUp();
  }
}

TEST_F(SliderTest, OpenMainViewIsScaledToTheScreenHeightLessOneHundredFifty) {
  auto slider = start(leftMenuSettings("0"));
  // The same call opens a closed menu and closes an open one. Nothing has moved on when it
  // returns; the open state is reached by advancing the loop by 0.4 for opening and 0.3 for
  // closing, which are also the container's initial durations.
  slider->showLeftViewController();
  EXPECT_FALSE(slider->showingLeft());  // flags follow at the end of the animation
  loop_->advance(0.4);
  EXPECT_TRUE(isOpen(*slider));
  const plat::Transform t = slider->mainContentView()->transform();
  // With a height of 667 the scale is 517 / 667, about 0.775, and it is the same on both axes so
  // the page keeps its proportions.
  EXPECT_DOUBLE_EQ(t.scaleX, (kScreenH - 150) / kScreenH);
  EXPECT_DOUBLE_EQ(t.scaleY, 517.0 / 667.0);
  // This compares with the plain double 247.5, which differs from the float-rounded offset by
  // roughly 0.00002, hence the wider tolerance.
  EXPECT_NEAR(SliderViewController::leftEdge(*slider->mainContentView()), 0.66 * kScreenW, 1e-3);
  // A layout pass keeps the open place.
  slider->view()->setNeedsLayout();
  slider->view()->layoutIfNeeded();
  EXPECT_NEAR(SliderViewController::leftEdge(*slider->mainContentView()), kOpenLeft, 1e-9);
  // The button toggles it closed again.
  slider->showLeftViewController();
  loop_->advance(0.3);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_TRUE(slider->mainContentView()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(SliderViewController::leftEdge(*slider->mainContentView()), 0);
}

// The finger travels from 20 to 340, which is 320 points against an open offset of about 247.5.
// After each step the left edge may neither move back nor pass the open place.
TEST_F(SliderTest, DraggingPastTheOpenPositionStopsTheMainView) {
  auto slider = start(leftMenuSettings("0"));
  input_->down({20, 300});
  double lastLeft = 0;
  for (double x = 40; x <= 340; x += 20) {
    input_->moveTo({x, 300}, 0.02);
    double left = SliderViewController::leftEdge(*slider->mainContentView());
    EXPECT_LE(left, kOpenLeft);
    EXPECT_GE(left, lastLeft);
    lastLeft = left;
  }
  // The menu is fully restyled (scale 1, offset 0) while the finger is past the open place.
  EXPECT_TRUE(slider->LeftVC()->contentView()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(slider->LeftVC()->ContentViewX(), 0);
  // While the finger is still down the main view rests short of the open place; the release is
  // what carries it the rest of the way.
  EXPECT_LT(lastLeft, kOpenLeft);
  input_->up();
  loop_->advance(1);
  EXPECT_TRUE(isOpen(*slider));
}

TEST_F(SliderTest, DraggingTheOpenMainViewBackCloses) {
  auto slider = start(leftMenuSettings("1"));
  slider->showLeftViewController();
  loop_->advance(0.4);
  ASSERT_TRUE(isOpen(*slider));
  // With the menu open the pan may begin even where the page forbids opening.
  slider->setCanPanShowLeft(false);
  // The open main view starts at about 247.5, so 50 points back leaves 197.5, above the threshold
  // of 80, and the menu springs open again. The next drag of 200 points leaves 47.5, below it, and
  // the menu closes.
  input_->drag({300, 300}, {250, 300});
  loop_->advance(1);
  EXPECT_TRUE(isOpen(*slider));  // 50 back: still past the threshold
  input_->drag({300, 300}, {100, 300});
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_DOUBLE_EQ(slider->mainViewX(), 0);
  // A long drag to the left closes too (there is no menu on the right).
  slider->setCanPanShowLeft(true);
  slider->showLeftViewController();
  loop_->advance(0.4);
  // 365 points to the left would carry the main view to about -117 if it followed the finger all
  // the way. It has to end at exactly 0.
  input_->drag({370, 300}, {5, 300});
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_DOUBLE_EQ(SliderViewController::leftEdge(*slider->mainContentView()), 0);
}

TEST_F(SliderTest, TapsCloseTheMenuExceptOnAMenuRow) {
  auto slider = start(leftMenuSettings("0"));
  // A row of the menu's table.
  auto cell = plat::View::make<plat::TableViewCell>("cell");
  cell->setFrame(plat::Rect(0, 100, 200, 51));
  cell->contentView()->setFrame(plat::Rect(0, 0, 200, 51));
  slider->LeftVC()->contentView()->addSubview(cell);

  slider->showLeftViewController();
  loop_->advance(0.4);
  ASSERT_TRUE(isOpen(*slider));
  input_->tap({100, 125});  // on the row
  loop_->advance(1);
  EXPECT_TRUE(isOpen(*slider));
  input_->tap({100, 500});  // the menu's empty area
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));

  slider->showLeftViewController();
  loop_->advance(0.4);
  // x = 320 lies to the right of the open offset of about 247.5, so the tap lands on the shifted
  // main view and not on the menu.
  input_->tap({320, 300});  // the shifted main view
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
}

TEST_F(SliderTest, MenuPanOfTheOverlayStyle) {
  auto slider = start(leftMenuSettings("2"));
  ASSERT_EQ(slider->style(), 1);
  EXPECT_EQ(slider->view()->subviews().back().get(), slider->leftSideView());  // the menu lies in front
  slider->showLeftViewController();
  loop_->advance(0.4);
  ASSERT_TRUE(isOpen(*slider));
  EXPECT_TRUE(slider->mainContentView()->transform().isIdentity());
  // Pushed left by less than the threshold: it stays.
  input_->drag({200, 300}, {130, 300});
  loop_->advance(1);
  EXPECT_TRUE(slider->showingLeft());
  EXPECT_DOUBLE_EQ(slider->LeftVC()->ContentViewX(), 0);
  // Pushed further: it closes, its content slid out again.
  input_->drag({200, 300}, {100, 300});
  loop_->advance(1);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_DOUBLE_EQ(slider->LeftVC()->ContentViewX(), -slider->LeftContentViewSContentOffset());
  // Closed, the menu in front lets touches through to the page.
  EXPECT_FALSE(slider->leftSideView()->isUserInteractionEnabled());
}

TEST_F(SliderTest, ReadsPresetsAndPageWideDefaultsWhenTheViewLoads) {
  // The preset list must be in the bundle before the start, because it is read when the view
  // loads. The same goes for the status bar state set below, which the container takes over from
  // the screen.
  testsupport::writeText(
      bundle_ + "/PreloadSetting.plist",
      *plat::Bundle(testsupport::sourceDir() + "/resources").contentsOfResource("PreloadSetting", "plist"));
  plat::Screen::main().setStatusBarHidden(true);
  Value d = leftMenuSettings("0");
  // Despite the key names, "1" shows a bar and "0" hides it, as the expectations on showNavBar and
  // showTabBar confirm.
  d["controlHidenNavBar"] = "1";
  d["controlHidenTabBar"] = "0";
  auto slider = start(d);
  EXPECT_EQ(slider->preloadArray().size(), 3u);
  EXPECT_EQ(slider->swipeFun(), 2);
  EXPECT_TRUE(slider->showNavBar());
  EXPECT_FALSE(slider->showTabBar());
  EXPECT_TRUE(slider->sBarHidden());
  EXPECT_TRUE(slider->currentSBarHidden());
  EXPECT_FALSE(slider->foreverOrientation());
  EXPECT_FALSE(slider->networkType());
  EXPECT_EQ(slider->orientation(), 0);
}

TEST_F(SliderTest, LaunchSequenceStartsWhenTheViewLoads) {
  std::vector<std::string> calls;
  // The red-packet step tells whether the sequence runs over the finished root.
  struct Probe : DefaultLaunchDelegate {
    explicit Probe(std::vector<std::string>& c) : calls(c) {}
    void getHongBao(LaunchSequence& l) override {
      auto s = SliderViewController::sharedSliderController();
      // The probe records "early" if the sequence runs before the main controller has been
      // embedded or over a view other than the container's, so the comparison at the end covers
      // the state as well as the order.
      calls.push_back(s->MainVC() && s->MainVC()->parentViewController() == s.get() && l.rootView() == s->view()
                          ? "addFunction after embedding"
                          : "early");
    }
    std::vector<std::string>& calls;
  };
  // The factory and the services write into the local vector by reference, which holds because
  // both calls have been made by the time start returns.
  SliderViewController::hooks().launchDelegate = [&](std::function<void()>) { return std::make_shared<Probe>(calls); };
  struct Check : AppSliderServices {
    explicit Check(std::vector<std::string>& c) : calls(c) {}
    void checkVersion(SliderViewController&) override { calls.push_back("checkVersion"); }
    std::vector<std::string>& calls;
  };
  SliderViewController::setServices(std::make_shared<Check>(calls));
  start(leftMenuSettings("0"));
  EXPECT_EQ(calls, (std::vector<std::string>{"addFunction after embedding", "checkVersion"}));
}

// Model names carry their digits without the comma, so 14,5 reads as 145. The shadow begins
// somewhere between 31 and 40 for iPhone and exactly from 24 to 25 for iPad; names of other
// machines get it.
TEST_F(SliderTest, ShadowByDeviceModel) {
  struct {
    const char* model;
    bool shadow;
  } cases[] = {{"iPhone31", false}, {"iPhone145", true}, {"iPhone40", true}, {"iPod39", false},
               {"iPad25", true},    {"iPad24", false},   {"x86_64", true},   {"aarch64", true}};
  for (auto& c : cases) EXPECT_EQ(SliderViewController::modelDrawsShadow(c.model), c.shadow) << c.model;
  EXPECT_EQ(SliderViewController::deviceWithNumString().find(','), std::string::npos);

  auto slider = start(leftMenuSettings("0"));
  // Direction 1 casts the shadow to the left with an x offset of -2, direction 0 to the right with
  // 2; the y offset is 1 in both.
  slider->configureViewShadowWithDirection(1);
  const auto& s = slider->mainContentView()->shadow();
  EXPECT_EQ(s.offset, (plat::Size{-2, 1}));
  EXPECT_DOUBLE_EQ(s.opacity, 0.2);
  EXPECT_EQ(s.color, plat::Color::black());
  slider->configureViewShadowWithDirection(0);
  EXPECT_EQ(slider->mainContentView()->shadow().offset, (plat::Size{2, 1}));
}

TEST_F(SliderTest, OrientationCodesToMasks) {
  struct {
    int code;
    unsigned mask;
    plat::Orientation preferred;
  } cases[] = {{0, 30, plat::Orientation::Portrait},      {1, 2, plat::Orientation::Portrait},
               {2, 8, plat::Orientation::LandscapeRight}, {3, 16, plat::Orientation::LandscapeLeft},
               {7, 26, plat::Orientation::Unknown},       {-1, 26, plat::Orientation::Unknown}};
  for (auto& c : cases) {
    EXPECT_EQ(SliderViewController::orientationMaskForCode(c.code), c.mask) << c.code;
    EXPECT_EQ(SliderViewController::preferredOrientationForCode(c.code), c.preferred) << c.code;
  }
}

TEST_F(SliderTest, SetScreenOrientationFromAnotherThreadTurnsTheScreenOnTheMainQueue) {
  auto slider = start(leftMenuSettings("0"));
  // The main thread is blocked in join here, so the call must queue its work and return; waiting
  // for the main queue would deadlock.
  std::thread([&] { slider->setScreenOrientation(2); }).join();
  EXPECT_EQ(slider->orientation(), 0);  // nothing before the main queue runs
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::Portrait);
  loop_->runUntilIdle();
  EXPECT_EQ(slider->orientation(), 2);
  EXPECT_EQ(slider->supportedInterfaceOrientations(), 8u);
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::LandscapeRight);
  // Turning the screen briefly presents a controller. It must be gone once the queue is empty,
  // with the root's view still in the window.
  EXPECT_EQ(slider->presentedViewController(), nullptr);  // the probe is gone again
  EXPECT_EQ(slider->view()->window(), FramesStartup::window().get());

  // All but upside down: the window turns back to the way the device is held
  // (upright); held in landscape left, it goes there.
  slider->setScreenOrientation(7);
  loop_->runUntilIdle();
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::Portrait);
  slider->setScreenOrientation(2);
  loop_->runUntilIdle();
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  slider->setScreenOrientation(0);
  loop_->runUntilIdle();
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::LandscapeLeft);
  // Code 1 allows portrait only, so the screen leaves landscape left, which code 0 had let it
  // keep.
  slider->setScreenOrientation(1);
  loop_->runUntilIdle();
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::Portrait);
}

TEST_F(SliderTest, SecondaryPagePlanFollowsTheBarSettings) {
  // With the navigation menu on, type "1" gives the image, "0" the bar colour and "2" neither.
  // With it off, the status bar colour is used even though the type is still "1".
  struct Case {
    const char* navMenu;
    const char* type;
    bool image;
    std::optional<plat::Color> color;
  };
  const double a = 0.5;
  const Case cases[] = {
      {"1", "1", true, std::nullopt},
      {"1", "0", false, plat::Color::rgb(0x00ff00, a)},
      {"1", "2", false, std::nullopt},  // no background, the title colour still set
      {"0", "1", false, plat::Color::rgb(0x0000ff, a)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.navMenu) + "/" + c.type);
    Value d = Value::dictionary();
    d["is_nav_menu"] = c.navMenu;
    d["navBackgroundType"] = c.type;
    d["navBackgroundImageiOS"] = "navbg";
    d["NavBarBgColor"] = "00ff00";
    d["StatusBarColor"] = "0000ff";
    d["NavBarAlpha"] = "0.5";
    d["NavBarTitleColor"] = "ff0000";
    writeSetting(d);
    // The plan is built from stored settings by a static call, so each case writes its file and
    // begins a new run first; no container is launched.
    newRun();
    SecondaryPagePlan p = SliderViewController::secondaryPagePlan("https://site.test/privacy");
    EXPECT_EQ(p.beginUrl, "https://site.test/privacy");
    EXPECT_EQ(p.navBackgroundImage.has_value(), c.image);
    if (c.image) {
      EXPECT_EQ(*p.navBackgroundImage, "navbg");
      EXPECT_DOUBLE_EQ(p.navBackgroundImageAlpha, a);
    }
    EXPECT_EQ(p.navBgColor, c.color);
    EXPECT_EQ(p.titleColor, plat::Color::rgb(0xff0000));
    EXPECT_TRUE(p.showNavView);
  }
}

TEST_F(SliderTest, SecondaryPageIsPresentedFullScreen) {
  auto slider = start(leftMenuSettings("0"));
  // Must be checked before setServices replaces what start-up installed.
  EXPECT_NE(dynamic_cast<AppSliderServices*>(&SliderViewController::services()), nullptr)
      << "start-up installs the secondary page";

  // Stands in for the real services: it records the addresses and hands back an empty controller,
  // so the presentation itself is still the container's own work.
  struct Watch : SliderNoServices {
    plat::ViewControllerPtr makeSecondaryPage(const SecondaryPagePlan& p) override {
      shown = p.beginUrl;
      return plat::ViewController::make();
    }
    void openExternalUrl(const std::string& u) override { opened = u; }
    std::string shown, opened;
  };
  auto watch = std::make_shared<Watch>();
  SliderViewController::setServices(watch);
  slider->goToQRVCWithURL("https://site.test/terms");
  loop_->advance(0.3);
  EXPECT_EQ(watch->shown, "https://site.test/terms");
  ASSERT_NE(slider->presentedViewController(), nullptr);
  EXPECT_EQ(slider->presentedViewController()->modalPresentationStyle(), plat::PresentationStyle::FullScreen);

  // While a page is presented the orientation still applies.
  slider->setScreenOrientation(3);
  loop_->runUntilIdle();
  EXPECT_EQ(slider->orientation(), 3);

  slider->openUseBrowserWithUrl("https://site.test/outside");
  EXPECT_EQ(watch->opened, "https://site.test/outside");
}

TEST_F(SliderTest, ClosingWithoutAnimationPutsTheMainViewBack) {
  auto slider = start(leftMenuSettings("0"));
  slider->showLeftViewController();
  loop_->advance(0.4);
  bool done = false;
  // The loop is not advanced after this call, so the completion handler and the restored geometry
  // must both be in place when it returns.
  slider->closeSideBarWithAnimate(false, [&](bool finished) { done = finished; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(isClosed(*slider));
  EXPECT_TRUE(slider->mainContentView()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(SliderViewController::leftEdge(*slider->mainContentView()), 0);
  EXPECT_DOUBLE_EQ(slider->mainViewX(), 0);
}

TEST_F(SliderTest, SharedContainerIsOneInstance) {
  auto a = SliderViewController::sharedSliderController();
  std::shared_ptr<SliderViewController> b;
  // The second request comes from another thread and must return the same object, not one per
  // thread.
  std::thread([&] { b = SliderViewController::sharedSliderController(); }).join();
  EXPECT_EQ(a, b);
  // The init values, before the start-up sets the geometry.
  EXPECT_DOUBLE_EQ(a->LeftSContentOffset(), 160);
  EXPECT_DOUBLE_EQ(a->LeftSContentScale(), 0.85);
  EXPECT_DOUBLE_EQ(a->LeftSJudgeOffset(), 100);
  EXPECT_DOUBLE_EQ(a->LeftSOpenDuration(), 0.4);
  EXPECT_DOUBLE_EQ(a->LeftSCloseDuration(), 0.3);
  EXPECT_TRUE(a->canShowLeft());
  EXPECT_EQ(a->swipeFun(), 0);
}

TEST_F(SliderTest, StartedRootChecksTheVersionOnceAndOffersTheUpdateOnItsWindow) {
  testsupport::LocalHttpServer server;
  // Atomic because the handler runs on a server thread while the test reads the count on its own.
  std::atomic<int> checks{0};
  server.server().Post("/check", [&](const httplib::Request&, httplib::Response& res) {
    ++checks;
    res.set_content(
        R"({"code":"200","msg":"新版本","datas":{"v_no":"12","path":"https://store.example/a","title":"升级"}})",
        "application/json");
  });
  server.start();
  plat::Value info = plat::Value::dictionary();
  info["CFBundleIdentifier"] = "com.appshell.test";
  // The installed version 11 is lower than the 12 the server reports, which is what makes an
  // update due. The file has to be written before the bundle is set as main.
  info["CFBundleVersion"] = "11";
  testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
  ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  VersionCheck::resetRun();
  // The recorder must exist before the start in order to catch the alert. The expected title comes
  // from the title field inside datas, not from msg.
  plat::headless::AlertRecorder alerts;
  plat::Value settings = plat::Value::dictionary();
  settings["CheckVersionURL"] = server.url("/check");
  auto slider = start(settings);
  // The reply arrives over a real local connection, so the loop runs until the alert is visible or
  // the limit of 10 is reached, not for a fixed step.
  ASSERT_TRUE(loop_->runUntil([&] { return alerts.visibleAlert() != nullptr; }, 10));
  EXPECT_EQ(checks.load(), 1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "升级");
  EXPECT_EQ(slider->presentedViewController(), alerts.visibleAlert());
  // Delegates, hooks and the state of the check outlive the test, so they are cleared here to keep
  // the server's address and this run's result out of later tests.
  PWKWebView::resetDelegates();
  VersionCheck::hooks() = {};
  VersionCheck::resetRun();
}

TEST_F(SliderTest, ARootWithoutAnyConfigurationSaysWhyOnItsWindowAndOneWithItSaysNothing) {
  for (bool readable : {false, true}) {
    SCOPED_TRACE(readable ? "a configuration" : "none");
    plat::headless::AlertRecorder alerts;
    if (readable) {
      start(leftMenuSettings("0"));
    } else {
      // A fresh install whose file decrypts to no property list.
      writeSettingText(encrypted("<plist><dict>"));
      app_ = std::make_unique<Appenter>();
      FramesStartup::install();
      app_->setLeftView();
      loop_->runUntilIdle();
    }
    auto slider = SliderViewController::sharedSliderController();
    if (!readable) {
      ASSERT_EQ(alerts.presented().size(), 1u);
      EXPECT_EQ(alerts.presented()[0].title, "无法读取应用配置");
      EXPECT_NE(alerts.presented()[0].message.find("Setting.txt"), std::string::npos) << alerts.presented()[0].message;
      EXPECT_EQ(slider->presentedViewController(), alerts.visibleAlert());
    } else {
      EXPECT_TRUE(alerts.presented().empty());
    }
    loop_->advance(1);
    // The second pass needs a new root: the window, the shared container and the cached tool state
    // are all dropped before the next run, otherwise it would meet the container that already
    // showed an alert.
    FramesStartup::reset();
    SliderViewController::resetShared();
    PrimitiveTool::shareInstance().reset();
    newRun();
  }
}

namespace {

TEST_F(SliderTest, APageUnderTheRootLaysOutForTheTurnedWindow) {
  plat::Value s = plat::Value::dictionary();
  s["MainUrl"] = "https://site.example/";
  s["is_nav_menu"] = "1";
  s["NavBarAlpha"] = "1";
  s["controlHidenNavBar"] = "1";  // pages show the bar
  plat::headless::HeadlessWebBackend::install();
  writeSetting(s);
  app_ = std::make_unique<Appenter>();
  // Has to precede setLeftView, which builds the root; the factory supplies the real start page
  // inside a navigation controller, as the casts below require.
  MainPageFactory::install();  // the start page as the main controller
  app_->setLeftView();
  loop_->runUntilIdle();
  auto slider = SliderViewController::sharedSliderController();
  auto nav = std::dynamic_pointer_cast<plat::NavigationController>(slider->MainVC());
  ASSERT_TRUE(nav);
  auto page = std::dynamic_pointer_cast<ViewController>(nav->viewControllers().front());
  ASSERT_TRUE(page);
  slider->setScreenOrientation(3);
  loop_->runUntilIdle();
  ASSERT_EQ(plat::Screen::main().orientation(), plat::Orientation::LandscapeLeft);
  // Turning swaps 375 x 667 to 667 x 375, and the size must reach the page through the container
  // and the navigation controller. The bar keeps its height of 44 and takes the new width, which
  // leaves 331 points for the web view.
  EXPECT_EQ(slider->view()->bounds().size, (plat::Size{667, 375}));
  EXPECT_EQ(page->view()->bounds().size, (plat::Size{667, 375}));
  EXPECT_EQ(page->navView()->frame(), plat::Rect(0, 0, 667, 44));
  EXPECT_EQ(page->myWebView()->frame(), plat::Rect(0, 44, 667, 375 - 44));
}

}  // namespace
