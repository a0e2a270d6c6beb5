// The thin load-progress bar of a web container: a track with a filled part
// whose width follows the progress (0 to 1).
#pragma once

#include <memory>

#include "platform/ui/View.h"

class PWKProgressBar : public plat::View {
 public:
  explicit PWKProgressBar(plat::Rect frame);

  double progress() const { return progress_; }
  void setProgress(double progress);
  // The fill moves to the new progress in a short animation.
  void setProgressAnimated(double progress);
  // The end of a load: after 0.3 s the bar fades out over 0.3 s (ease-out),
  // then its progress goes back to 0 without animation.
  void fadeOut();
  plat::Color progressTintColor() const { return fill_->backgroundColor(); }
  void setProgressTintColor(plat::Color c) { fill_->setBackgroundColor(c); }
  plat::Color trackTintColor() const { return backgroundColor(); }
  void setTrackTintColor(plat::Color c) { setBackgroundColor(c); }

  void layoutSubviews() override;
  const char* kind() const override { return "ProgressView"; }

 private:
  std::shared_ptr<plat::View> fill_;
  double progress_ = 0;
};
