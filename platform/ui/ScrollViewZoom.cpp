// Zooming a scroll view's zooming view: by a pinch, by a scale, or onto a rectangle.
#include <algorithm>

#include "platform/ui/ScrollView.h"

namespace plat {

void ScrollView::applyZoom(double scale, Point focus) {
  View* zoomed = viewForZooming ? viewForZooming(*this) : nullptr;
  if (!zoomed) return;
  scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
  const double old = zoomScale_ > 0 ? zoomScale_ : 1;
  const Rect f = zoomed->frame();
  const Size base{f.width() / old, f.height() / old};
  // The content point under the focus, in unzoomed coordinates of the view.
  const Point offset = contentOffset();
  const Point at{(offset.x + focus.x - f.x()) / old, (offset.y + focus.y - f.y()) / old};
  zoomScale_ = scale;
  zoomed->setFrame(Rect(0, 0, base.width * scale, base.height * scale));
  setContentSize({base.width * scale, base.height * scale});
  setContentOffset(clamp({at.x * scale - focus.x, at.y * scale - focus.y}));
  if (onDidZoom) onDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool) { applyZoom(scale, {bounds().width() / 2, bounds().height() / 2}); }

void ScrollView::zoomToRect(Rect rect, bool) {
  View* zoomed = viewForZooming ? viewForZooming(*this) : nullptr;
  if (!zoomed) return;
  const Rect b = bounds();
  double scale = maxZoom_;
  if (rect.width() > 0 && rect.height() > 0) scale = std::min(b.width() / rect.width(), b.height() / rect.height());
  scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
  applyZoom(scale, {b.width() / 2, b.height() / 2});
  // Then the rectangle's centre to the middle, as far as the content allows.
  setContentOffset(clamp({rect.midX() * scale - b.width() / 2, rect.midY() * scale - b.height() / 2}));
  if (onDidZoom) onDidZoom(*this);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
  switch (pinch.state()) {
    case GestureState::Began:
      pinchStartScale_ = zoomScale_;
      [[fallthrough]];
    case GestureState::Changed: {
      const Point c = pinch.locationInView(this);
      const Point offset = contentOffset();
      applyZoom(pinchStartScale_ * pinch.scale(), {c.x - offset.x, c.y - offset.y});
      break;
    }
    default:
      break;
  }
}

}  // namespace plat
