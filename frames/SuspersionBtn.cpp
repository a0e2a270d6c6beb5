/*
 * Moves the button by the pan's translation during a drag, then settles it through layout. The end
 * of the pan forces a layout pass; layoutSubviews asks restingFrame for the place and glides
 * there. The resting place depends on the current frame, the screen size and the notch.
 */
#include "frames/SuspersionBtn.h"

#include "base/NotchScreen.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

plat::Rect SuspersionBtn::restingFrame(plat::Rect f, plat::Size screen, bool notch) {
  double x = f.x(), y = f.y();
  const double w = f.width(), h = f.height(), W = screen.width, H = screen.height;
  const double top = notch ? 46 : 20;
  bool clampOnly = true;
  // Near the top or bottom, x is only clamped to the screen. Without a notch, H = 800 and h = 50
  // send a y above 680 to 745, which maps to itself, so a settled button stays put.
  if (y < top) {
    y = notch ? 30 : 5;
  } else if (y + h + 70 > H) {
    y = notch ? H - h - 45 : H - h - kSideMargin;
  } else {
    // Between the margins: to the nearer side (a centre on the middle goes right).
    x = f.midX() < W / 2 ? kSideMargin : W - w - kSideMargin;
    clampOnly = false;
  }
  if (clampOnly) {
    if (x < 0)
      x = kSideMargin;
    else if (x + w > W)
      x = W - w - kSideMargin;
  }
  return plat::Rect(x, y, w, h);
}

void SuspersionBtn::addPanGesture() {
  if (pan_) return;
  std::weak_ptr<plat::View> weak = weak_from_this();
  pan_ = plat::GestureRecognizer::make<plat::PanGestureRecognizer>([weak](plat::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<SuspersionBtn>(weak.lock()))
      self->handlePan(static_cast<plat::PanGestureRecognizer&>(g));
  });
  addGestureRecognizer(pan_);
}

void SuspersionBtn::handlePan(plat::PanGestureRecognizer& pan) {
  std::shared_ptr<plat::View> measured = superView_.lock();
  const plat::View* in = measured ? measured.get() : superview();
  const plat::Point t = pan.translationInView(in);
  const plat::Point c = center();
  setCenter({c.x + t.x, c.y + t.y});
  // Zeroing makes the next translation a fresh step; left to accumulate, readings of 10 and 15
  // would move the button 25.
  pan.setTranslation({0, 0}, in);
  if (pan.state() == plat::GestureState::Ended) {
    setNeedsLayout();
    layoutIfNeeded();
  }
}

void SuspersionBtn::layoutSubviews() {
  const plat::Rect screen = plat::Screen::main().bounds();
  const plat::Rect to = restingFrame(frame(), screen.size, NotchScreen::isNotchScreen());
  if (to == frame()) return;
  plat::animate(kGlideDuration, [this, to] { setFrame(to); });
}
