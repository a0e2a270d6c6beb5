/*
 * Sends simulated touches through the window and checks who receives them: controls, gesture
 * recognizers, or a window further down. The tests put views on a content view that fills the
 * window, attach handlers that count or log, and then compare the log after each gesture. Time is
 * virtual, so long presses and velocities depend on the durations passed to the input helper and
 * on advancing the loop, not on the speed of the machine. Several tests reuse their counters from
 * one gesture to the next, so the order of gestures matters.
 */
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchRouter.h"

using namespace plat;

namespace {

class TouchTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Covers the whole window, so a recognizer attached here is on an ancestor of whatever a test
    // adds, and touches beside those views land on it directly.
    content_ = View::make(window_->bounds());
    window_->addSubview(content_);
  }
  ViewPtr content_;
};

}  // namespace

TEST_F(TouchTest, ButtonSendsTouchDownAndUpInsideAndHighlights) {
  auto button = View::make<Button>(Rect(100, 100, 80, 40));
  content_->addSubview(button);
  std::vector<std::string> events;
  button->addTarget(ControlEvent::TouchDown,
                    [&](Control& c) { events.push_back(c.isHighlighted() ? "down+highlighted" : "down"); });
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("up-inside"); });
  button->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("up-outside"); });
  input_->tap({140, 120});
  EXPECT_EQ(events, (std::vector<std::string>{"down+highlighted", "up-inside"}));
  EXPECT_FALSE(button->isHighlighted());

  // Released far away: up outside, unhighlighted on the way out.
  events.clear();
  input_->down({140, 120});
  // The button ends at y 140, so 400 is well outside. The highlight goes during the move, while
  // the event waits for the release.
  input_->moveTo({140, 400}, 0.1);
  EXPECT_FALSE(button->isHighlighted());
  input_->up();
  EXPECT_EQ(events, (std::vector<std::string>{"down+highlighted", "up-outside"}));

  // A disabled button sends nothing.
  events.clear();
  button->setEnabled(false);
  input_->tap({140, 120});
  EXPECT_TRUE(events.empty());
}

TEST_F(TouchTest, TapOnAncestorLeavesButtonsAloneButPanStillWins) {
  auto button = View::make<Button>(Rect(100, 100, 80, 40));
  content_->addSubview(button);
  int taps = 0, ups = 0, cancels = 0, pans = 0;
  // Sits on the button's ancestor: a tap on the button must go to the button alone, and a tap
  // elsewhere must reach this recognizer.
  content_->addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  content_->addGestureRecognizer(GestureRecognizer::make<PanGestureRecognizer>([&](GestureRecognizer& g) {
    // The handler runs for later states too, so counting just the beginning gives one per drag.
    if (g.state() == GestureState::Began) ++pans;
  }));
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++ups; });
  button->addTarget(ControlEvent::TouchCancel, [&](Control&) { ++cancels; });

  input_->tap({140, 120});
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(taps, 0);
  input_->tap({20, 300});
  EXPECT_EQ(taps, 1);
  // A drag that starts on the button becomes the pan and cancels the button.
  input_->drag({140, 120}, {140, 220});
  EXPECT_EQ(pans, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(ups, 1);
}

TEST_F(TouchTest, PanTranslationIsMeasuredInTheGivenViewsScale) {
  auto scaled = View::make(Rect(0, 0, 375, 667));
  // Scaling is about the centre, so on screen the view also shrinks vertically, to about
  // 166.75..500.25; the drag at y 300 stays on it.
  scaled->setTransform(Transform::scale(0.5, 0.5));
  content_->addSubview(scaled);
  std::vector<Point> inScaled, inWindow;
  std::vector<GestureState> states;
  Point velocity;
  auto pan = GestureRecognizer::make<PanGestureRecognizer>([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    states.push_back(p.state());
    inScaled.push_back(p.translationInView(scaled.get()));
    // Without a view the translation is in window points, the distance the finger really moved,
    // here 80.
    inWindow.push_back(p.translationInView(nullptr));
    // Read inside the handler at the end of the pan, where the speed at release is available.
    if (p.state() == GestureState::Ended) velocity = p.velocityInView(nullptr);
  });
  scaled->addGestureRecognizer(pan);
  // The scaled view covers 93.75..281.25 horizontally on screen.
  input_->drag({150, 300}, {230, 300}, 0.4, 8);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), GestureState::Began);
  EXPECT_EQ(states.back(), GestureState::Ended);
  EXPECT_DOUBLE_EQ(inWindow.back().x, 80);
  EXPECT_DOUBLE_EQ(inScaled.back().x, 160);  // half scale: twice the distance
  EXPECT_DOUBLE_EQ(inScaled.back().y, 0);
  EXPECT_NEAR(velocity.x, 200, 1);  // 80 points in 0.4 s

  // setTranslation rebases: after setting zero mid-drag, only later movement counts.
  states.clear();
  inScaled.clear();
  auto rebase = GestureRecognizer::make<PanGestureRecognizer>([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    // Runs before the value is logged, so the first 20 points of movement are dropped. The
    // remaining 10 window points count as 10 / 0.5 = 20 in the scaled view; without the reset the
    // result would be 60.
    if (p.state() == GestureState::Began) p.setTranslation({0, 0}, scaled.get());
    inScaled.push_back(p.translationInView(scaled.get()));
  });
  // Both handlers append to the same list, so the first recognizer has to go before the second is
  // used.
  scaled->removeGestureRecognizer(pan.get());
  scaled->addGestureRecognizer(rebase);
  input_->down({150, 300});
  input_->moveTo({170, 300}, 0.05);  // begins here, rebased
  input_->moveTo({180, 300}, 0.05);
  input_->up();
  EXPECT_DOUBLE_EQ(inScaled.back().x, 20);
}

TEST_F(TouchTest, GatesDecideWhichRecognizersTakeTheTouch) {
  auto row = View::make(Rect(0, 100, 375, 44));
  content_->addSubview(row);
  int taps = 0;
  bool allowBegin = false;
  auto tap = GestureRecognizer::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
  // Decides by the view that was hit, before the recognizer follows the touch at all. The row
  // covers y 100 to 144, so a tap at 120 is refused.
  tap->shouldReceiveTouch = [&](GestureRecognizer&, const Touch& t) { return t.view != row.get(); };
  // Asked later than the gate above, when the tap is about to be recognized. The flag is held by
  // reference, so the test can change the answer between taps.
  tap->shouldBegin = [&](GestureRecognizer&) { return allowBegin; };
  content_->addGestureRecognizer(tap);
  input_->tap({20, 300});
  EXPECT_EQ(taps, 0);  // should-begin said no
  allowBegin = true;
  input_->tap({20, 300});
  EXPECT_EQ(taps, 1);
  // The begin gate is open by now, so a missing tap can be due just to the receive gate.
  input_->tap({20, 120});  // on the row: the tap never sees the touch
  EXPECT_EQ(taps, 1);
  tap->setEnabled(false);
  input_->tap({20, 300});
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, SwipeAndLongPressOnVirtualTime) {
  std::vector<std::string> seen;
  auto swipe = GestureRecognizer::make<SwipeGestureRecognizer>([&](GestureRecognizer&) { seen.push_back("swipe"); });
  swipe->setDirection(SwipeLeft);
  auto press = GestureRecognizer::make<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
    // A long press reports more than one state. Any other than began or ended is logged as plain
    // "press", so an unexpected report would show up in the comparison.
    seen.push_back(g.state() == GestureState::Began   ? "press-began"
                   : g.state() == GestureState::Ended ? "press-ended"
                                                      : "press");
  });
  press->setMinimumPressDuration(1.0);
  content_->addGestureRecognizer(swipe);
  content_->addGestureRecognizer(press);

  input_->drag({300, 300}, {100, 300}, 0.2);  // quick, leftwards
  input_->drag({100, 400}, {300, 400}, 0.2);  // rightwards: not this swipe
  // Both recognizers share one log: a press reported after 0.5 of the required 1.0 seconds would
  // appear behind the swipe.
  input_->longPress({200, 200}, 0.5);         // too short
  EXPECT_EQ(seen, (std::vector<std::string>{"swipe"}));
  seen.clear();
  input_->down({200, 200});
  // Advancing by exactly the minimum duration is enough; the press begins while the finger is
  // still down, without waiting for the release.
  loop_->advance(1.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"press-began"}));
  input_->up();
  EXPECT_EQ(seen, (std::vector<std::string>{"press-began", "press-ended"}));
}

// What the desktop window asks before it hands the release to a page: has a
// recognizer already taken the touch? A long press that fired has, even when it
// leaves the touch to its view; a tap recognizes only at the release.
TEST_F(TouchTest, ATouchIsRecognizedOnceALongPressFiredButNotBeforeATapEnds) {
  auto press = GestureRecognizer::make<LongPressGestureRecognizer>();
  press->setMinimumPressDuration(1.0);
  press->setCancelsTouchesInView(false);
  // Lets the tap run beside the long press, so neither shuts the other out merely by being on the
  // same view.
  press->shouldRecognizeSimultaneously = [](GestureRecognizer&, GestureRecognizer&) { return true; };
  int taps = 0;
  content_->addGestureRecognizer(press);
  content_->addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  const TouchRouter& router = TouchRouter::shared();

  input_->down({200, 200});
  EXPECT_FALSE(router.touchRecognized());
  loop_->advance(0.5);
  EXPECT_FALSE(router.touchRecognized()) << "half a second is no long press";
  // Released before the press is due, so this touch counts as a tap. The router forgets the touch
  // with the release and answers no again.
  input_->up();
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(router.touchRecognized()) << "no touch left";

  input_->down({200, 200});
  loop_->advance(1.0);
  EXPECT_TRUE(router.touchRecognized());
  // Two separate questions: whether a recognizer has claimed the touch, and whether the view has
  // lost it. With cancelling turned off the first is true and the second stays false.
  EXPECT_FALSE(router.touchTakenFromView()) << "the long press leaves the touch to its view";
  input_->up();
  EXPECT_FALSE(router.touchRecognized());
}

// Moves one tap target through three situations: the upper window hidden, shown, and shown but
// closed to interaction. The level places it above the test window whenever it is visible.
TEST_F(TouchTest, TopmostVisibleWindowTakesTheTouch) {
  int low = 0, high = 0;
  content_->addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++low; }));
  auto alertWindow = Window::make();
  alertWindow->setWindowLevel(Window::LevelAlert);
  // Just the top 100 points are covered, so y 50 hits this view while y 300 falls on the bare
  // window around it.
  auto cover = View::make(Rect(0, 0, 375, 100));
  cover->addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++high; }));
  alertWindow->addSubview(cover);
  input_->tap({20, 50});
  EXPECT_EQ(low, 1);  // the upper window is still hidden
  alertWindow->setHidden(false);
  input_->tap({20, 50});
  input_->tap({20, 300});  // outside the cover: the upper window's own area takes it
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 1);
  // A window without user interaction is passed over even though it is visible and on top, so the
  // same point that was swallowed before now reaches the content view below.
  alertWindow->setUserInteractionEnabled(false);
  input_->tap({20, 300});
  EXPECT_EQ(low, 2);
}
