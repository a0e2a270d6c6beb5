// The wave animation under the face screens' circle: two translucent white
// waves that roll along on every display refresh, the second three times as fast.
#pragma once

#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/GraphicsContext.h"

class AIPWaterView : public plat::DrawingView {
 public:
  // The display refresh the waves move with.
  static constexpr double kRefreshInterval = 1.0 / 60;

  // A filled outline of the view's size.
  struct ShapeLayer {
    plat::Rect frame;
    std::vector<plat::Point> path;  // closed
    plat::Color fillColor;
  };

  explicit AIPWaterView(plat::Rect frame = {});

  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return displayLink.isValid(); }
  // One refresh: moves the phase on and rebuilds both outlines.
  void doAnimation();

  void draw(plat::GraphicsContext& context, plat::Rect bounds) override;
  const char* kind() const override { return "AIPWaterView"; }

  plat::Timer displayLink;
  ShapeLayer shapeLayer, shapeLayer2;
  double offset = 0;
  double speed = 3;
  double waveHeight = 10;
  double waveWidth = 0;
  double h = 20;  // the waves' resting level below the view's top

 private:
  // One wave's outline: `startPhase` at its first point, `phase` along the curve.
  std::vector<plat::Point> wave(float startPhase, float phase) const;
};
