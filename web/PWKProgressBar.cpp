#include "web/PWKProgressBar.h"

#include <algorithm>

PWKProgressBar::PWKProgressBar(plat::Rect frame) : plat::View(frame), fill_(plat::View::make(plat::Rect())) {
  setUserInteractionEnabled(false);
  addSubview(fill_);
  layoutSubviews();
}

void PWKProgressBar::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  layoutSubviews();
}

void PWKProgressBar::layoutSubviews() {
  fill_->setFrame(plat::Rect(0, 0, bounds().width() * progress_, bounds().height()));
}
