/*
 * Checks animations, alerts, sheets, the progress HUD and keyboard notifications on a virtual
 * clock, so that a moment in the middle of a fade can be examined exactly. A view's own properties
 * take their end values at once, while presentation() gives what is on screen at the current time;
 * most checks rest on that difference. Time moves only when a test advances or runs the loop. The
 * three suite names are aliases of one fixture, which gives each test a new key window.
 */
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"

using namespace plat;

using AnimationTest = UiTest;
using AlertTest = UiTest;
using HudTest = UiTest;

namespace {
// Both bounds are exclusive, so a value already at rest fails: 1 is not between 0.1 and 0.9. The
// wide ranges used below leave the easing curve open.
bool between(double v, double a, double b) { return v > a && v < b; }
}  // namespace

// Two animations of one view overlap here, and each must complete on its own schedule.
TEST_F(AnimationTest, EndStateAtOnceCompletionOnTheVirtualClock) {
  auto v = View::make(Rect(0, 0, 100, 100));
  std::vector<double> completedAt;
  animate(
      0.4,
      [&] {
        v->setFrame(Rect(200, 0, 100, 100));
        v->setAlpha(0);
      },
      [&](bool finished) {
        EXPECT_TRUE(finished);
        completedAt.push_back(loop_->now());
      });
  // This one waits 0.5 and runs 0.3, so its completion is due at 0.8.
  animate(
      0.3, 0.5, [&] { v->setTransform(Transform::scale(0.5, 0.5)); },
      [&](bool) { completedAt.push_back(loop_->now()); });
  EXPECT_EQ(v->frame(), Rect(200, 0, 100, 100));
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_EQ(v->transform(), Transform::scale(0.5, 0.5));
  EXPECT_EQ(animationsInFlight(), 2);
  double start = loop_->now();
  // Just short of the first completion at 0.4.
  loop_->advance(0.39);
  EXPECT_TRUE(completedAt.empty());
  loop_->advance(1);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(completedAt.size(), 2u);
  EXPECT_NEAR(completedAt[0] - start, 0.4, 1e-9);
  EXPECT_NEAR(completedAt[1] - start, 0.8, 1e-9);
  EXPECT_EQ(animationsInFlight(), 0);
  // No duration: the completion still comes from the loop, not inside the call.
  bool done = false;
  animate(
      0, [] {}, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  loop_->runUntilIdle();
  EXPECT_TRUE(done);
}

// Covers what the recorder reports of an alert and that a tap runs the chosen handler alone, once
// the alert is gone.
TEST_F(AlertTest, RecordsAlertsAndTapsAnActionByTitle) {
  headless::AlertRecorder recorder;
  auto root = ViewController::make();
  window_->setRootViewController(root);
  auto alert = AlertController::make("提示", "没有开启扫码功能");
  std::vector<std::string> ran;
  alert->addAction({"取消", AlertActionStyle::Cancel, [&](const AlertAction& a) { ran.push_back(a.title); }});
  alert->addAction({"确定", AlertActionStyle::Default, [&](const AlertAction& a) { ran.push_back(a.title); }});
  root->presentViewController(alert, true);
  loop_->advance(ViewController::kTransitionDuration);
  ASSERT_EQ(recorder.presented().size(), 1u);
  EXPECT_EQ(recorder.presented()[0].title, "提示");
  EXPECT_EQ(recorder.presented()[0].message, "没有开启扫码功能");
  EXPECT_EQ(recorder.presented()[0].actions, (std::vector<std::string>{"取消", "确定"}));
  EXPECT_EQ(recorder.visibleAlert(), alert.get());
  EXPECT_EQ(root->view()->window(), window_.get());  // the page stays under the alert

  // Side by side, cancel on the left.
  EXPECT_LT(alert->buttonForAction("取消")->convertPointToView({0, 0}, nullptr).x,
            alert->buttonForAction("确定")->convertPointToView({0, 0}, nullptr).x);
  // A title that matches no action is refused and leaves the alert up, as the next tap shows.
  EXPECT_FALSE(recorder.tapAction("nope", *input_));
  ASSERT_TRUE(recorder.tapAction("确定", *input_));
  EXPECT_TRUE(ran.empty());  // after the dismissal
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_EQ(ran, (std::vector<std::string>{"确定"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(recorder.visibleAlert(), nullptr);
  // The same title that worked above now fails, since no alert is visible.
  EXPECT_FALSE(recorder.tapAction("确定", *input_));
}

TEST_F(AlertTest, FadesInShrinkingToItsSizeAndFadesOutBeforeTheHandlerRuns) {
  headless::AlertRecorder recorder;
  auto root = ViewController::make();
  root->view()->setBackgroundColor(Color::white());
  window_->setRootViewController(root);
  auto alert = AlertController::make("提示", "x");
  std::vector<std::string> ran;
  alert->addAction({"确定", AlertActionStyle::Default, [&](const AlertAction&) {
                      // Records whether the alert was still attached when the handler ran; the
                      // plain "handler" expected later proves that the view was removed first.
                      ran.push_back(alert->view()->superview() ? "handler while shown" : "handler");
                    }});
  const double half = ViewController::kTransitionDuration / 2;
  root->presentViewController(alert, true);
  // The outer view carries the dimming and the fade, and its first subview is the box that scales.
  // Both references stay valid through the dismissals because the test holds the alert.
  View& dim = *alert->view();
  View& box = *dim.subviews().front();
  EXPECT_EQ(dim.alpha(), 1) << "the end state holds at once";
  loop_->advance(half);
  EXPECT_TRUE(between(dim.presentation().alpha, 0.1, 0.9));
  // The box starts larger than its final size, so half-way its scale is still above 1.
  EXPECT_TRUE(between(box.presentation().transform.scaleX, 1.0, 1.2));
  // Drawn half-way: the page shows through the dimming, darker than white but
  // lighter than the dimming at rest (60 % white).
  ImagePtr shot = renderViewTree(*window_, 1);
  ASSERT_TRUE(shot);
  // A point near the left edge, where the white page lies under the dimming. The range leaves out
  // both ends: 1.0 for the bare page and 0.6 for the full dimming.
  EXPECT_TRUE(between(shot->pixelAt(10, 300).r, 0.65, 0.95));
  loop_->advance(half);
  EXPECT_EQ(dim.presentation().alpha, 1);
  EXPECT_EQ(box.presentation().transform, Transform::identity());

  ASSERT_TRUE(recorder.tapAction("确定", *input_));
  loop_->advance(half);
  EXPECT_TRUE(between(dim.presentation().alpha, 0.1, 0.9)) << "fading out";
  EXPECT_EQ(dim.window(), window_.get());
  EXPECT_TRUE(ran.empty());
  loop_->advance(half);
  EXPECT_EQ(ran, (std::vector<std::string>{"handler"}));
  EXPECT_EQ(animationsInFlight(), 0);

  // Shown again without animation: at rest at once. Dismissed while it comes
  // in: the exit takes over from where the entrance was.
  root->presentViewController(alert, false);
  EXPECT_EQ(alert->view()->presentation().alpha, 1);
  root->dismissViewController(false);
  loop_->runUntilIdle();
  root->presentViewController(alert, true);
  loop_->advance(half / 2);
  // Taken a quarter of the way in. An exit that first jumped to full opacity would still be above
  // this value 0.02 later and fail the check.
  const double reached = dim.presentation().alpha;
  root->dismissViewController(true);
  loop_->advance(0.02);
  EXPECT_LT(dim.presentation().alpha, reached);
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_FALSE(dim.superview());
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(animationsInFlight(), 0);
}

TEST_F(AlertTest, ASheetComesUpFromTheBottomUnderAFadingDimmingAndGoesDown) {
  auto root = ViewController::make();
  window_->setRootViewController(root);
  auto sheet = AlertController::make("", "", AlertControllerStyle::ActionSheet);
  sheet->addAction({"保存图片", AlertActionStyle::Default, {}});
  sheet->addAction({"取消", AlertActionStyle::Cancel, {}});
  const double half = ViewController::kTransitionDuration / 2;
  root->presentViewController(sheet, true);
  const double h = window_->bounds().height();
  loop_->advance(half);
  ASSERT_EQ(sheet->view()->subviews().size(), 2u);
  // A positive ty shifts a panel down from its resting place, so half-way it lies between there
  // and a full window height below.
  for (auto& panel : sheet->view()->subviews()) EXPECT_TRUE(between(panel->presentation().transform.ty, 1, h));
  // Only the background colour fades; the view's alpha stays 1, so the panels slide in at full
  // opacity.
  EXPECT_TRUE(between(sheet->view()->presentation().backgroundColor.a, 0.05, 0.35));
  EXPECT_EQ(sheet->view()->presentation().alpha, 1);
  loop_->advance(half);
  for (auto& panel : sheet->view()->subviews()) EXPECT_EQ(panel->presentation().transform, Transform::identity());
  // Neither action has a handler, so what follows tests the dismissal alone.
  sheet->runAction(1);
  loop_->advance(half);
  for (auto& panel : sheet->view()->subviews()) EXPECT_TRUE(between(panel->presentation().transform.ty, 1, h));
  loop_->advance(half);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // Reads the view's own transform, not the presentation: the slide down must not leave a shift
  // behind for the next showing.
  for (auto& panel : sheet->view()->subviews()) EXPECT_EQ(panel->transform(), Transform::identity()) << "at rest again";
}

TEST_F(HudTest, FadesInAndOutAndAHideOrShowMidFadeTakesOver) {
  auto host = View::make(window_->bounds());
  window_->addSubview(host);
  const double fade = ProgressHUD::kFadeDuration;
  auto hud = ProgressHUD::showHUDAddedTo(*host, true);
  // Makes the superview a sign of the end of a hide: attached while fading, null once finished.
  hud->setRemoveFromSuperViewOnHide(true);
  loop_->advance(fade / 2);
  EXPECT_TRUE(between(hud->presentation().alpha, 0.1, 0.9));
  // Hidden before it has come in: it fades out from where it was, then goes.
  const double reached = hud->presentation().alpha;
  hud->hide(true);
  // The HUD counts as hidden as soon as hide() is called, although it stays attached until the
  // fade ends.
  EXPECT_FALSE(hud->isShowing());
  loop_->advance(0.02);
  EXPECT_LT(hud->presentation().alpha, reached);
  EXPECT_EQ(hud->superview(), host.get());
  loop_->advance(fade);
  EXPECT_FALSE(hud->superview());
  EXPECT_EQ(animationsInFlight(), 0);

  // Shown again while it fades out: the fade-out's end leaves it up.
  host->addSubview(hud);
  hud->show(true);
  loop_->advance(fade);
  hud->hide(true);
  loop_->advance(fade / 2);
  hud->show(true);
  // Half a fade was left when show() was called, so a full one goes past the moment the old
  // fade-out would have ended. Had its completion still acted, the HUD would be detached here.
  loop_->advance(fade);
  EXPECT_EQ(hud->superview(), host.get());
  EXPECT_FALSE(hud->isHidden());
  EXPECT_EQ(hud->presentation().alpha, 1);

  // A timed hide, and a host that leaves the screen during the fade-out: the
  // fade ends there and the HUD still takes itself off.
  hud->hideAfter(true, 1);
  // One second of waiting, then half of the fade-out.
  loop_->advance(1 + fade / 2);
  EXPECT_TRUE(between(hud->presentation().alpha, 0.1, 0.9));
  host->removeFromSuperview();
  loop_->runUntilIdle();
  EXPECT_FALSE(hud->superview());
  EXPECT_TRUE(hud->isHidden());
  EXPECT_EQ(animationsInFlight(), 0);
}

TEST_F(AlertTest, KeyboardNotificationsCarryTheHeight) {
  std::vector<std::string> seen;
  auto& nc = NotificationCenter::defaultCenter();
  nc.addObserver(this, Keyboard::kWillShowNotification, [&](const Notification& n) {
    // The height is cut to an integer so that 260 gives the text "show 260" without decimals.
    seen.push_back("show " + std::to_string(int(n.userInfo["height"].asReal())));
  });
  nc.addObserver(this, Keyboard::kWillHideNotification, [&](const Notification&) { seen.push_back("hide"); });
  Keyboard::show(260);
  EXPECT_TRUE(Keyboard::isVisible());
  Keyboard::hide();
  Keyboard::hide();  // already down: nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"show 260", "hide"}));
  // The callbacks hold a reference to the local list, so they must be gone before the test
  // returns.
  nc.removeObserver(this);
}
