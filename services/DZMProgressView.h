// The photo pages' circular progress indicator, drawn by hand in one of three
// styles (0 ring, 1 disc, any other value pie), with its appearance: colours
// derived from one scheme colour, the percentage text's font size and offset.
#pragma once

#include <memory>

#include "platform/ui/GraphicsContext.h"

struct DZMProgressAppearance {
  DZMProgressAppearance() { setSchemeColor(plat::Color::white()); }
  // The shared default appearance, made once.
  static const std::shared_ptr<DZMProgressAppearance>& progressAppearance();
  // Also sets the tint colours: progress and text at full strength, the
  // background at alpha 0.1.
  void setSchemeColor(plat::Color c);

  int type = 1;
  bool showPercentage = true;
  plat::Color schemeColor, progressTintColor, backgroundTintColor, percentageTextColor;
  double percentageTextFont = 10;  // the system font's size
  plat::Point percentageTextOffset;
};

class DZMProgressView : public plat::DrawingView {
 public:
  static constexpr double kDefaultSide = 40;
  DZMProgressView() : DZMProgressView(plat::Rect(0, 0, kDefaultSide, kDefaultSide)) {}
  explicit DZMProgressView(plat::Rect frame);

  double progress() const { return progress_; }
  void setProgress(double value);
  // Unset, it takes the shared default and keeps it.
  const std::shared_ptr<DZMProgressAppearance>& progressAppearance();
  void setProgressAppearance(std::shared_ptr<DZMProgressAppearance> appearance);
  // The text the indicator shows, "42%" (empty when it shows none).
  std::string percentageText();

  void draw(plat::GraphicsContext& context, plat::Rect bounds) override;
  const char* kind() const override { return "DZMProgressView"; }

 private:
  void drawPercentage(plat::GraphicsContext& context, plat::Rect bounds);
  double progress_ = 0;
  std::shared_ptr<DZMProgressAppearance> appearance_;
};
