// The animator on the test clock: what a view shows while its properties move,
// the delay, the curves, interruptions and the completions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UiTest.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"

using namespace plat;

namespace {

// Fixture for tests of animated view properties. Blocks passed to animate() set the new values,
// advance() moves the test clock, and presentation() is compared with the value expected at that
// moment.
class AnimatorTest : public UiTest {
 protected:
  // With the linear curve the progress is simply the elapsed share of the duration, so expected
  // values can be worked out by hand: 0.5 s into a 1 s motion is half-way.
  static AnimationOptions linear(double delay = 0) {
    AnimationOptions o;
    o.curve = AnimationCurve::Linear;
    o.delay = delay;
    return o;
  }
};

TEST_F(AnimatorTest, PropertiesMoveFromTheirValuesToTheNewOnesOverTheDuration) {
  auto v = View::make(Rect(0, 0, 100, 50));
  v->setBackgroundColor(Color::black());
  window_->addSubview(v);
  bool finished = false;
  animate(
      1.0, linear(),
      [&] {
        v->setFrame(Rect(200, 100, 50, 150));
        v->setAlpha(0);
        v->setTransform(Transform{2, 3, 10, -10});
        v->setBackgroundColor(Color::white());
        v->setCornerRadius(8);
      },
      [&](bool f) { finished = f; });
  // The view's own values are the new ones at once; what it shows starts where it was.
  EXPECT_EQ(v->frame(), Rect(200, 100, 50, 150));
  // The model value is already the target, so code that reads alpha() during a fade gets the end
  // value; only presentation() gives the value in between.
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_TRUE(v->isAnimating());
  EXPECT_TRUE(animationsRunning());
  EXPECT_EQ(v->presentation().frame, Rect(0, 0, 100, 50));

  loop_->advance(0.5);
  Presentation p = v->presentation();
  // Each number moves by itself: x from 0 to 200 gives 100, y from 0 to 100 gives 50, the width
  // from 100 to 50 gives 75 and the height from 50 to 150 gives 100.
  EXPECT_EQ(p.frame, Rect(100, 50, 75, 100));
  EXPECT_DOUBLE_EQ(p.alpha, 0.5);
  // The start is the identity, whose scales are 1 and offsets 0: 1 to 2 gives 1.5, 1 to 3 gives 2,
  // and the offsets reach half of 10 and -10.
  EXPECT_EQ(p.transform, (Transform{1.5, 2, 5, -5}));
  // Black to white is half-way in each colour channel, while the opacity stays at 1 because both
  // ends are opaque.
  EXPECT_EQ(p.backgroundColor, (Color{0.5, 0.5, 0.5, 1}));
  EXPECT_DOUBLE_EQ(p.cornerRadius, 4);
  EXPECT_FALSE(finished);

  // This advance lands exactly on the end at 1 s, which already counts as finished: the completion
  // has run by the time advance() returns.
  loop_->advance(0.5);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(v->isAnimating());
  EXPECT_FALSE(animationsRunning());
  EXPECT_EQ(v->presentation().frame, v->frame());
  EXPECT_EQ(animationsInFlight(), 0);
}

TEST_F(AnimatorTest, CentreSizeAndScrollOffsetAnimateThroughTheFrameAndBounds) {
  auto v = View::make(Rect(0, 0, 100, 100));
  window_->addSubview(v);
  animate(1.0, linear(), [&] {
    // With a size of 100 by 100, a centre of (150, 50) puts the frame's origin at (100, 0), so the
    // origin shows (50, 0) half-way.
    v->setCenter({150, 50});
    // The size stays the same, so this changes only the bounds origin, the scroll offset, and does
    // not disturb the motion of the centre.
    v->setBounds(Rect(20, 40, 100, 100));
  });
  loop_->advance(0.5);
  Presentation p = v->presentation();
  EXPECT_EQ(p.frame.origin, (Point{50, 0}));
  EXPECT_EQ(p.boundsOrigin, (Point{10, 20}));
  // Runs out the second half so that no animation is left in flight when the test ends.
  loop_->advance(0.5);
}

TEST_F(AnimatorTest, TheDelayHoldsTheOldValuesAndDefersTheCompletion) {
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  // Starts at a value no completion can record, so one that never runs fails the comparison at the
  // end.
  double completedAt = -1;
  const double start = loop_->now();
  animate(
      0.4, linear(0.6), [&] { v->setAlpha(0); }, [&](bool) { completedAt = loop_->now() - start; });
  loop_->advance(0.5);
  EXPECT_DOUBLE_EQ(v->presentation().alpha, 1);
  loop_->advance(0.3);  // 0.2 s into the motion
  // 0.8 s have passed, 0.6 of them in the delay; the remaining 0.2 s are half of the 0.4 s
  // duration, so alpha has gone from 1 to 0.5.
  EXPECT_NEAR(v->presentation().alpha, 0.5, 1e-9);
  loop_->advance(0.5);
  // The clock was moved on to 1.3 s, yet the completion reads 0.6 + 0.4 = 1.0: during an advance,
  // now() is the moment at which the work falls due, not the end of the advance.
  EXPECT_NEAR(completedAt, 1.0, 1e-9);
}

TEST_F(AnimatorTest, CurvesShapeTheProgress) {
  struct Case {
    AnimationCurve curve;
    double at;
    double low, high;  // the progress lies within
  };
  // Equal bounds pin a value exactly, apart from the 1e-6 tolerance below; the wider ranges check
  // the shape of a curve without fixing its formula.
  const Case cases[] = {
      {AnimationCurve::Linear, 0.25, 0.25, 0.25},   {AnimationCurve::EaseInOut, 0.5, 0.5, 0.5},  // symmetric
      {AnimationCurve::EaseInOut, 0.2, 0.05, 0.15},                                              // slow start
      {AnimationCurve::EaseInOut, 0.8, 0.85, 0.95},                                              // slow end
      {AnimationCurve::EaseIn, 0.5, 0.25, 0.35},    {AnimationCurve::EaseOut, 0.5, 0.65, 0.75},
      {AnimationCurve::EaseIn, 1.0, 1, 1},          {AnimationCurve::EaseOut, 0.0, 0, 0},
  };
  for (const auto& c : cases) {
    double got = animationCurveProgress(c.curve, c.at);
    EXPECT_GE(got, c.low - 1e-6) << static_cast<int>(c.curve) << " at " << c.at;
    EXPECT_LE(got, c.high + 1e-6) << static_cast<int>(c.curve) << " at " << c.at;
  }
  // A plain block eases in and out: a quarter of the time covers less than a quarter of the way.
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  animate(1.0, [&] { v->setFrame(Rect(100, 0, 10, 10)); });
  loop_->advance(0.25);
  EXPECT_NEAR(v->presentation().frame.x(), 100 * animationCurveProgress(AnimationCurve::EaseInOut, 0.25), 1e-6);
  // A linear motion would show 25 here, so this bound fails if the overload without options stops
  // easing.
  EXPECT_LT(v->presentation().frame.x(), 20);
  loop_->advance(1);
}

TEST_F(AnimatorTest, SpringsSwingPastTheTargetOnlyWhenDampedBelowOne) {
  // Samples the spring every 5 ms over its 0.5 s and returns the highest progress; a result above
  // 1 means that it went past the target.
  auto peak = [](double damping, double velocity) {
    double most = 0;
    for (double t = 0; t <= 0.5; t += 0.005) most = std::max(most, animationSpringProgress(damping, velocity, 0.5, t));
    return most;
  };
  EXPECT_GT(peak(0.6, 0.5), 1.05);
  // Full damping with no starting velocity approaches the target from below; the tiny margin only
  // absorbs rounding.
  EXPECT_LE(peak(1.0, 0), 1.0 + 1e-9);
  // At the end of the duration the progress is exactly 1 even for a spring that overshoots, so the
  // view doesn't jump when the animation ends.
  EXPECT_DOUBLE_EQ(animationSpringProgress(0.6, 0.5, 0.5, 0.5), 1);
  // A spring block drives the view the same way and lands on the target.
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  AnimationOptions spring;
  spring.spring = true;
  spring.damping = 0.6;
  spring.velocity = 0.5;
  animate(0.5, spring, [&] { v->setFrame(Rect(0, 100, 10, 10)); });
  loop_->advance(0.2);
  EXPECT_NEAR(v->presentation().frame.y(), 100 * animationSpringProgress(0.6, 0.5, 0.5, 0.2), 1e-6);
  loop_->advance(0.3);
  EXPECT_EQ(v->presentation().frame.y(), 100);
}

TEST_F(AnimatorTest, ALaterChangeOfTheSamePropertyTakesOverFromWhereItIs) {
  auto v = View::make(Rect(0, 0, 10, 10));
  auto other = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  window_->addSubview(other);
  std::vector<std::string> done;
  animate(
      1.0, linear(),
      [&] {
        v->setFrame(Rect(100, 0, 10, 10));
        v->setAlpha(0.5);
      },
      [&](bool f) { done.push_back(std::string("first ") + (f ? "finished" : "interrupted")); });
  animate(
      1.0, linear(), [&] { other->setAlpha(0); },
      [&](bool f) { done.push_back(std::string("other ") + (f ? "finished" : "interrupted")); });
  // The first animation now shows x at 50 and alpha at 0.75, with half a second left to run.
  loop_->advance(0.5);
  // Only the frame is taken over: the first animation still runs its alpha, so
  // its completion waits for its end and reports the interruption.
  animate(
      1.0, linear(), [&] { v->setFrame(Rect(0, 0, 10, 10)); },
      [&](bool f) { done.push_back(std::string("second ") + (f ? "finished" : "interrupted")); });
  // The takeover starts from the shown 50, not from the model value of 100, so the view doesn't
  // jump.
  EXPECT_EQ(v->presentation().frame.x(), 50);
  loop_->advance(0.5);
  // Half of the second animation has passed, from 50 towards 0, which gives 25.
  EXPECT_EQ(v->presentation().frame.x(), 25);
  // Both animations end at 1 s and report in the order they began; the loss of the frame makes the
  // first count as interrupted, although its alpha ran to the end.
  EXPECT_EQ(done, (std::vector<std::string>{"first interrupted", "other finished"}));
  loop_->advance(0.5);
  EXPECT_EQ(done, (std::vector<std::string>{"first interrupted", "other finished", "second finished"}));

  // An animation whose every property is taken over completes on the next turn.
  done.clear();
  animate(
      1.0, linear(), [&] { v->setAlpha(0); }, [&](bool f) { done.push_back(f ? "finished" : "interrupted"); });
  loop_->advance(0.2);
  animate(1.0, linear(), [&] { v->setAlpha(1); });
  // Runs the completion that is already due without moving the animation on, so the alpha checked
  // below is still the starting value of the new one.
  loop_->runUntilIdle();
  EXPECT_EQ(done, (std::vector<std::string>{"interrupted"}));
  // Alpha was left at 0.5 by the first animation; 0.2 s of the fade to 0 takes it to 0.5 * 0.8 =
  // 0.4.
  EXPECT_NEAR(v->presentation().alpha, 0.4, 1e-9);  // the second starts from what showed
  // Goes beyond the planned end of both animations, where a second call of the completion would
  // show up.
  loop_->advance(2);
  EXPECT_EQ(done.size(), 1u);  // once only
}

TEST_F(AnimatorTest, APlainSetCutsTheAnimationItChanges) {
  // A drag that follows the pointer while a settling animation runs.
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  std::vector<bool> done;
  animate(
      1.0, linear(), [&] { v->setFrame(Rect(100, 0, 10, 10)); }, [&](bool f) { done.push_back(f); });
  loop_->advance(0.3);
  // The animation shows x at 30 by now; the plain set replaces it with 40 at once instead of being
  // overridden by the next step of the motion.
  v->setFrame(Rect(40, 0, 10, 10));
  EXPECT_EQ(v->presentation().frame.x(), 40);
  EXPECT_FALSE(v->isAnimating());
  loop_->runUntilIdle();
  EXPECT_EQ(done, (std::vector<bool>{false}));
  // Inside a block, the changes made without animation cut as well.
  animate(1.0, linear(), [&] {
    v->setAlpha(0);
    // Only the frame is exempt: it shows its new value immediately, while the alpha set in the
    // same block still starts from 1.
    performWithoutAnimation([&] { v->setFrame(Rect(0, 0, 10, 10)); });
  });
  EXPECT_EQ(v->presentation().frame.x(), 0);
  EXPECT_EQ(v->presentation().alpha, 1);
  // Ends the fade, so alpha really is 0 before the next block sets it back to 1.
  loop_->advance(1);
  // No duration: nothing animates, the completion still comes from the loop.
  animate(
      0, [&] { v->setAlpha(1); }, [&](bool f) { done.push_back(f); });
  // The new alpha applies at once, but the completion waits for the loop and reports true, because
  // nothing was interrupted.
  EXPECT_FALSE(v->isAnimating());
  loop_->runUntilIdle();
  EXPECT_EQ(done, (std::vector<bool>{false, true}));
}

TEST_F(AnimatorTest, LeavingTheTreeEndsTheAnimationUnfinishedMovingWithinItDoesNot) {
  auto parent = View::make(Rect(0, 0, 100, 100));
  auto child = View::make(Rect(0, 0, 10, 10));
  auto elsewhere = View::make(Rect(0, 0, 100, 100));
  window_->addSubview(parent);
  window_->addSubview(elsewhere);
  parent->addSubview(child);
  std::vector<std::string> done;
  animate(
      1.0, [&] { child->setAlpha(0); }, [&](bool f) { done.push_back(f ? "moved finished" : "moved cut"); });
  // Adding the child to another parent of the same window takes it from the old one in a single
  // step, so it never counts as having left the tree.
  elsewhere->addSubview(child);
  EXPECT_TRUE(child->isAnimating());
  animate(
      1.0, [&] { elsewhere->setAlpha(0.5); }, [&](bool f) { done.push_back(f ? "finished" : "cut"); });
  elsewhere->removeFromSuperview();  // takes the child with it
  EXPECT_FALSE(child->isAnimating());
  loop_->runUntilIdle();
  // The child lost its animation only because its ancestor was removed; the two completions arrive
  // in the order in which the animations began.
  EXPECT_EQ(done, (std::vector<std::string>{"moved cut", "cut"}));

  // A view destroyed while it animates ends its animation too.
  done.clear();
  auto gone = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(gone);
  animate(
      1.0, [&] { gone->setAlpha(0); }, [&](bool f) { done.push_back(f ? "finished" : "cut"); });
  gone->removeFromSuperview();
  gone.reset();
  // Passes the 1 s at which the fade would have ended, to show that the destroyed view isn't
  // touched and the completion isn't called again.
  loop_->advance(1.5);
  EXPECT_EQ(done, (std::vector<std::string>{"cut"}));
  EXPECT_EQ(animationsInFlight(), 0);
}

TEST_F(AnimatorTest, CompletionsComeInTheOrderTheAnimationsEnd) {
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  std::vector<int> order;
  animate(
      0.5, [&] { v->setAlpha(0.2); }, [&](bool) { order.push_back(1); });
  // 2 and 3 end at the same moment (times that add up exactly): in the order they began.
  animate(
      0.25, 0.125, [&] { v->setTransform(Transform::scale(2, 2)); }, [&](bool) { order.push_back(2); });
  animate(
      0.375, [] {}, [&](bool) { order.push_back(3); });  // changes nothing: a timed completion
  animate(
      0.125, [&] { v->setBackgroundColor(Color::white()); },
      [&](bool) {
        order.push_back(4);
        // A completion that starts the next step.
        animate(
            0.125, [&] { v->setCornerRadius(3); }, [&](bool) { order.push_back(5); });
      });
  loop_->advance(1);
  // The ends fall at 0.125 s for 4, 0.375 s for 2 and 3, and 0.5 s for 1. 5 is started by 4's
  // completion at 0.125 s and ends at 0.25 s, so a single long advance must also run the work that
  // is added on the way.
  EXPECT_EQ(order, (std::vector<int>{4, 5, 2, 3, 1}));
}

TEST_F(AnimatorTest, FramesAreDueOnlyWhileAMovingViewCanBeDrawn) {
  // Receives the root of the tree a moving view belongs to and tells whether that root is on
  // screen; here only the test window is.
  auto shownRoot = [this](const View& root) { return &root == window_.get(); };
  using Step = std::function<void(View&, View&)>;
  const Step move = [](View&, View& inner) { inner.setFrame(Rect(50, 0, 10, 10)); };
  struct Case {
    const char* name;
    // "before" sets the scene without animation and may be empty; "changes" runs inside the
    // animated block.
    Step before, changes;
    bool due;
  };
  const Case cases[] = {
      {"a shown view moves", {}, move, true},
      {"a shown view fades out", {}, [](View&, View& inner) { inner.setAlpha(0); }, true},
      {"a hidden view moves", [](View&, View& inner) { inner.setHidden(true); }, move, false},
      {"a hidden view fades out", [](View&, View& inner) { inner.setHidden(true); },
       [](View&, View& inner) { inner.setAlpha(0); }, false},
      {"inside a hidden view", [](View& outer, View&) { outer.setHidden(true); }, move, false},
      {"inside a transparent view", [](View& outer, View&) { outer.setAlpha(0); }, move, false},
      {"inside a view fading in from nothing", [](View& outer, View&) { outer.setAlpha(0); },
       [](View& outer, View& inner) {
         // The outer view still shows alpha 0 when the check is made, but it is on its way to 1,
         // so frames are due: the target counts as well as the start.
         outer.setAlpha(1);
         inner.setFrame(Rect(50, 0, 10, 10));
       },
       true},
      {"inside a view fading to nothing from nothing", [](View& outer, View&) { outer.setAlpha(0); },
       [](View& outer, View& inner) {
         // An alpha of 0.0005 is too faint to count as visible, so neither end of this fade calls
         // for frames.
         outer.setAlpha(0.0005);
         inner.setFrame(Rect(50, 0, 10, 10));
       },
       false},
      {"out of every window", [](View& outer, View&) { outer.removeFromSuperview(); }, move, false},
  };
  for (const Case& c : cases) {
    auto outer = View::make(Rect(0, 0, 100, 100));
    auto inner = View::make(Rect(0, 0, 10, 10));
    outer->addSubview(inner);
    window_->addSubview(outer);
    // Calling an empty std::function throws, so rows without a preparation are skipped here.
    if (c.before) c.before(*outer, *inner);
    animate(1.0, linear(), [&] { c.changes(*outer, *inner); });
    // Proves that an animation exists in every row; a false result below therefore comes from
    // visibility and not from having nothing to animate.
    ASSERT_TRUE(animationsRunning()) << c.name;
    EXPECT_EQ(animationFramesDue(shownRoot), c.due) << c.name;
    // None of the rows has a delay, so no animation is still waiting to begin and the optional is
    // empty.
    EXPECT_FALSE(secondsUntilNextAnimationBegins()) << c.name;
    loop_->advance(1.0);
    EXPECT_FALSE(animationFramesDue(shownRoot)) << c.name;
    outer->removeFromSuperview();
  }
}

TEST_F(AnimatorTest, FramesAreDueFromADelaysEndAndAgainOnceAMovingViewIsShown) {
  auto shownRoot = [this](const View& root) { return &root == window_.get(); };
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  bool finished = false;
  animate(
      1.0, linear(0.5), [&] { v->setFrame(Rect(100, 0, 10, 10)); }, [&](bool f) { finished = f; });
  // Nothing moves during the delay: a backend wakes at its end.
  EXPECT_FALSE(animationFramesDue(shownRoot));
  ASSERT_TRUE(secondsUntilNextAnimationBegins());
  // The optional holds the seconds left from now, which at this point is the whole delay.
  EXPECT_NEAR(*secondsUntilNextAnimationBegins(), 0.5, 1e-9);
  loop_->advance(0.5);
  EXPECT_TRUE(animationFramesDue(shownRoot));
  EXPECT_FALSE(secondsUntilNextAnimationBegins());

  // Hidden on the way, it costs no frames and goes on moving; shown again, it
  // shows where it has got to.
  v->setHidden(true);
  EXPECT_FALSE(animationFramesDue(shownRoot));
  loop_->advance(0.25);
  v->setHidden(false);
  EXPECT_TRUE(animationFramesDue(shownRoot));
  // Time went on while the view was hidden: 0.25 s of the 1 s motion puts it at 25.
  EXPECT_NEAR(v->presentation().frame.x(), 25, 1e-9);
  loop_->advance(0.75);
  // Hiding is not an interruption, so the completion reports true.
  EXPECT_TRUE(finished);
  EXPECT_FALSE(animationFramesDue(shownRoot));
}

TEST_F(AnimatorTest, ClearingTheFrameTimeShowsTheLoopsPresentMoment) {
  auto v = View::make(Rect(0, 0, 10, 10));
  window_->addSubview(v);
  animate(1.0, linear(), [&] { v->setFrame(Rect(100, 0, 10, 10)); });
  // Pins the moment that presentation() reads. The pin stays while the clock moves on, so it has
  // to be cleared before the loop's own time shows again.
  setAnimationFrameTime(loop_->now());
  loop_->advance(0.5);
  const double atFrame = v->presentation().frame.x();
  clearAnimationFrameTime();
  EXPECT_NEAR(atFrame, 0, 1e-9);  // the last frame's moment
  EXPECT_NEAR(v->presentation().frame.x(), 50, 1e-9);
  loop_->advance(0.5);
}

TEST_F(AnimatorTest, TheDrawnTreeShowsTheMomentOfTheAnimation) {
  // Green tells the two colours apart: it is 1 in the white window and 0 in the red view, while
  // red is 1 in both.
  window_->setBackgroundColor(Color::white());
  auto v = View::make(Rect(0, 0, 100, 100));
  v->setBackgroundColor(Color{1, 0, 0, 1});
  window_->addSubview(v);
  animate(1.0, linear(), [&] { v->setFrame(Rect(200, 0, 100, 100)); });
  loop_->advance(0.5);
  ImagePtr shot = renderViewTree(*window_, 1);
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->pixelAt(50, 50).g, 0.9);   // the old place is left behind,
  // At half-way the view covers x from 100 to 200, so of the samples at 50, 150 and 250 only the
  // middle one hits it; at the end it covers 200 to 300.
  EXPECT_LT(shot->pixelAt(150, 50).g, 0.1);  // the view lies half-way
  EXPECT_GT(shot->pixelAt(150, 50).r, 0.9);
  EXPECT_GT(shot->pixelAt(250, 50).g, 0.9);  // and has not arrived
  loop_->advance(0.5);
  shot = renderViewTree(*window_, 1);
  EXPECT_GT(shot->pixelAt(150, 50).g, 0.9);
  EXPECT_LT(shot->pixelAt(250, 50).g, 0.1);
}

TEST_F(AnimatorTest, PushesPopsAndFullScreenPagesSlideAlertsKeepTheirPlace) {
  auto root = ViewController::make();
  auto nav = std::make_shared<NavigationController>(root);
  window_->setRootViewController(nav);
  loop_->runUntilIdle();
  const double w = window_->bounds().width(), h = window_->bounds().height();
  const double half = ViewController::kTransitionDuration / 2;
  // The bounds are strict and wide, from a tenth to nine tenths of the distance, so the test
  // proves a slide in progress without depending on its curve.
  auto between = [](double v, double a, double b) { return v > a && v < b; };

  auto pushed = ViewController::make();
  nav->pushViewController(pushed, true);
  loop_->advance(half);
  EXPECT_TRUE(between(pushed->view()->presentation().transform.tx, 0.1 * w, 0.9 * w))
      << "a push comes in from the right";
  // The model transform is already at its final value; the offset exists only in the presentation.
  EXPECT_EQ(pushed->view()->transform(), Transform::identity());
  loop_->advance(1);

  nav->popViewController(true);
  loop_->advance(half);
  EXPECT_TRUE(between(pushed->view()->presentation().transform.tx, 0.1 * w, 0.9 * w)) << "a pop leaves to the right";
  // The popped view must stay in the tree until its slide is over; the reference to its
  // superview's subviews taken below is only used before the next advance.
  ASSERT_TRUE(pushed->view()->superview());
  const auto& stack = pushed->view()->superview()->subviews();
  // Gives the index in the subviews, where a later one lies on top; a view that isn't found gives
  // the size of the list.
  auto at = [&](ViewController& c) { return std::find(stack.begin(), stack.end(), c.viewPtr()) - stack.begin(); };
  EXPECT_LT(at(*root), at(*pushed)) << "over the page it uncovers";
  loop_->advance(1);
  EXPECT_EQ(pushed->view()->transform(), Transform::identity()) << "ready to be pushed again";

  auto page = ViewController::make();
  page->setModalPresentationStyle(PresentationStyle::FullScreen);
  nav->presentViewController(page, true);
  loop_->advance(half);
  EXPECT_TRUE(between(page->view()->presentation().transform.ty, 0.1 * h, 0.9 * h))
      << "a page comes up from the bottom";
  loop_->advance(1);
  page->dismissViewController(true);
  loop_->advance(half);
  EXPECT_TRUE(between(page->view()->presentation().transform.ty, 0.1 * h, 0.9 * h)) << "and goes down";
  loop_->advance(1);
  EXPECT_EQ(page->view()->transform(), Transform::identity());

  auto alert = AlertController::make("提示", "x");
  alert->addAction({"确定", AlertActionStyle::Default, {}});
  // Even with the full-screen style, which makes the page above slide, an alert shows no offset
  // half-way through its presentation.
  alert->setModalPresentationStyle(PresentationStyle::FullScreen);
  nav->presentViewController(alert, true);
  loop_->advance(half);
  EXPECT_EQ(alert->view()->presentation().transform, Transform::identity());
  loop_->advance(1);
}

}  // namespace
