// A circular progress view: a thin ring (border) with the progress drawn over it
// as an arc from the top, clockwise, in the tint colour. Drawn into its own image
// whenever its progress, look or size changes.
#pragma once

#include "platform/ui/ImageView.h"

namespace plat {

class CircularProgressView : public ImageView {
 public:
  CircularProgressView();
  double progress() const { return progress_; }
  void setProgress(double p);  // 0 to 1
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w);
  double ringWidth() const { return ringWidth_; }
  void setRingWidth(double w);
  Color ringColor() const { return ringColor_; }
  void setRingColor(Color c);
  Color tintColor() const { return tint_; }
  void setTintColor(Color c);
  // Whether a touch fills the circle (off by default).
  bool fillOnTouch() const { return fillOnTouch_; }
  void setFillOnTouch(bool f) { fillOnTouch_ = f; }
  void setFrame(Rect frame) override;
  const char* kind() const override { return "CircularProgressView"; }

 private:
  void redraw();
  double progress_ = 0, lineWidth_ = 1, ringWidth_ = 0.5;
  Color ringColor_{0.8, 0.8, 0.8, 1}, tint_{0, 0.48, 1, 1};
  bool fillOnTouch_ = false;
};

}  // namespace plat
