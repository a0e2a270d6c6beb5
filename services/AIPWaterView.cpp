/*
 * Two filled outlines are rebuilt on each timer tick and painted one after the other. A tick
 * advances the shared offset, turns it into phases for both curves, stores the new paths and asks
 * for a redraw. Drawing only reads the stored paths, so nothing shows before the first tick.
 */
#include "services/AIPWaterView.h"

#include <cmath>
#include <memory>

AIPWaterView::AIPWaterView(plat::Rect frame) : plat::DrawingView(frame), waveWidth(frame.width()) {
  shapeLayer.frame = shapeLayer2.frame = bounds();
}

void AIPWaterView::startAnimation() {
  if (displayLink.isValid()) return;
  // The timer holds the view weakly, so a running animation does not keep it alive. A shared_ptr
  // must already own the view here, or the ticks find nothing.
  std::weak_ptr<plat::View> weak = weak_from_this();
  displayLink = plat::Timer::scheduled(kRefreshInterval, true, [weak] {
    if (auto self = std::static_pointer_cast<AIPWaterView>(weak.lock())) self->doAnimation();
  });
}

void AIPWaterView::stopAnimation() { displayLink.invalidate(); }

std::vector<plat::Point> AIPWaterView::wave(float startPhase, float phase) const {
  // The phone's waves are computed in single precision; so are these.
  const float height = static_cast<float>(waveHeight), width = static_cast<float>(waveWidth);
  const float level = static_cast<float>(h);
  std::vector<plat::Point> path;
  path.push_back({0, height * std::sin(startPhase)});
  // 2.5π over the width makes one and a quarter waves; with level 20 and height 10, y stays
  // between 10 and 30.
  const float rate = 2.5f * static_cast<float>(M_PI) / width;
  for (double x = 0; x < waveWidth; x += 1) {
    const float y = level + height * std::sin(rate * static_cast<float>(x) + phase);
    path.push_back({x, y});
  }
  const plat::Rect b = bounds();
  path.push_back({b.width(), b.height()});
  path.push_back({0, b.height()});
  return path;
}

void AIPWaterView::doAnimation() {
  offset += speed;
  // A zero width would make the phases below divide by zero.
  if (waveWidth <= 0) return;
  const float pi = static_cast<float>(M_PI), width = static_cast<float>(waveWidth);
  const float o = static_cast<float>(offset);
  shapeLayer.path = wave(o * pi / width, o * pi / width);
  shapeLayer.fillColor = plat::Color::white().withAlpha(0.5);
  shapeLayer2.path = wave(o * pi / width + pi / 4, 3 * o * pi / width + pi / 4);
  shapeLayer2.fillColor = plat::Color::white().withAlpha(0.6);
  setNeedsDisplay();
}

void AIPWaterView::draw(plat::GraphicsContext& g, plat::Rect) {
  for (const ShapeLayer* layer : {&shapeLayer, &shapeLayer2}) {
    if (layer->path.empty()) continue;
    g.moveTo(layer->path.front());
    for (std::size_t i = 1; i < layer->path.size(); ++i) g.lineTo(layer->path[i]);
    g.closePath();
    g.setFillColor(layer->fillColor);
    g.fillPath();
  }
}
