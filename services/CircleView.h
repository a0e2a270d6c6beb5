// The face screens' viewfinder circle. Dashed (white under orange dashes) while
// the face does not yet meet the detection's conditions, solid orange once it does.
#pragma once

#include <atomic>

#include "platform/ui/GraphicsContext.h"

class CircleView : public plat::DrawingView {
 public:
  static constexpr double kLineWidth = 4;
  static constexpr double kDashOn = 12, kDashOff = 10;
  static plat::Color orange() { return plat::Color::rgb(0xf6a623); }  // RGB (246, 166, 35)

  explicit CircleView(plat::Rect frame = {});

  bool conditionStatusFit() const { return fit_; }
  // Any thread: stores a changed value at once; the redraw runs on the main queue.
  void setConditionStatusFit(bool fit);
  plat::Rect circleRect() const { return circleRect_; }
  void setCircleRect(plat::Rect r);

  void draw(plat::GraphicsContext& context, plat::Rect bounds) override;
  const char* kind() const override { return "CircleView"; }

 private:
  std::atomic<bool> fit_{false};
  plat::Rect circleRect_;
};
