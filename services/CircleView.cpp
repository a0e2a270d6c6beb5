/*
 * Draws a circle outline whose style follows an atomic flag, so another thread can change the flag
 * while the main queue draws. Both setters lead to a redraw request, and draw reads the stored
 * flag and rectangle.
 */
#include "services/CircleView.h"

#include <cmath>
#include <memory>

#include "platform/foundation/EventLoop.h"

CircleView::CircleView(plat::Rect frame) : plat::DrawingView(frame) { setBackgroundColor(plat::Color::clear()); }

void CircleView::setConditionStatusFit(bool fit) {
  // The exchange stores the value and returns the old one in a single step, so a repeated value
  // queues no redraw.
  if (fit_.exchange(fit) == fit) return;
  // The detection's handler calls this from its own thread; views change on the main queue.
  std::weak_ptr<plat::View> weak = weak_from_this();
  plat::dispatchMain([weak] {
    if (auto self = std::static_pointer_cast<CircleView>(weak.lock())) self->setNeedsDisplay();
  });
}

void CircleView::setCircleRect(plat::Rect r) {
  circleRect_ = r;
  setNeedsDisplay();
}

void CircleView::draw(plat::GraphicsContext& g, plat::Rect) {
  const plat::Point centre{circleRect_.midX(), circleRect_.midY()};
  // Width alone counts: 200 gives radius 99, and 2 or less draws nothing.
  const double radius = circleRect_.width() / 2 - 1;
  if (radius <= 0) return;
  auto circle = [&] {
    g.addArc(centre, radius, 0, 2 * M_PI);
    g.strokePath();
  };
  g.save();
  g.setLineWidth(kLineWidth);
  if (fit_) {
    g.setStrokeColor(orange());
    circle();
  } else {
    g.setStrokeColor(plat::Color::white());
    circle();
    g.setStrokeColor(orange());
    g.setLineDash(kDashOn, kDashOff, 0);
    circle();
  }
  g.restore();
}
