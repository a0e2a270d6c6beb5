/*
 * Draws a load's progress by resizing one child view inside the bar. The setters store the value
 * and call layoutSubviews, which derives the fill's width from the bar's current bounds, so a
 * resized bar keeps its proportion.
 */
#include "web/PWKProgressBar.h"

#include <algorithm>

#include "platform/ui/Animation.h"

namespace {
constexpr double kProgressDuration = 0.25;
constexpr double kFadeDelay = 0.3;
constexpr double kFadeDuration = 0.3;
}  // namespace

PWKProgressBar::PWKProgressBar(plat::Rect frame) : plat::View(frame), fill_(plat::View::make(plat::Rect())) {
  setUserInteractionEnabled(false);
  addSubview(fill_);
  layoutSubviews();
}

void PWKProgressBar::setProgress(double progress) {
  // A value outside the range is pulled to the nearer end: 1.2 is stored as 1.0.
  progress_ = std::clamp(progress, 0.0, 1.0);
  layoutSubviews();
}

void PWKProgressBar::setProgressAnimated(double progress) {
  plat::animate(kProgressDuration, [this, progress] { setProgress(progress); });
}

// Nothing in this class raises the alpha again, so code that reuses the bar has to.
void PWKProgressBar::fadeOut() {
  plat::AnimationOptions options;
  options.delay = kFadeDelay;
  options.curve = plat::AnimationCurve::EaseOut;
  // The completion runs about 0.6 s later, when the bar may already be gone.
  std::weak_ptr<plat::View> weak = weak_from_this();
  plat::animate(
      kFadeDuration, options, [this] { setAlpha(0); },
      [weak](bool) {
        if (auto bar = weak.lock()) static_cast<PWKProgressBar&>(*bar).setProgress(0);
      });
}

void PWKProgressBar::layoutSubviews() {
  // With progress 0.4, a bar 320 wide gets a fill 128 wide.
  fill_->setFrame(plat::Rect(0, 0, bounds().width() * progress_, bounds().height()));
}
