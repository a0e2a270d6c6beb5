// The launch screens that hang off the launch sequence: the guide pages, the
// splash advertising, the launch red packet and the privacy statement. One
// object per run is the sequence's delegate; the floating button, which
// belongs to the frames, goes to the callback the frames hand in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/IntroductionView.h"
#include "shell/LaunchEnvironment.h"
#include "shell/LaunchSequence.h"
#include "shell/PrivacyStatement.h"
#include "shell/SplashAdvertising.h"

class LaunchScreens : public LaunchSequenceDelegate {
 public:
  using Environment = std::shared_ptr<LaunchEnvironment>;

  // Without `addFloatingButton` the run has no floating button.
  explicit LaunchScreens(Environment environment, std::function<void()> addFloatingButton = nullptr);

  void addFloatingButton() override;
  // Shows the guide pages once per app version (every launch with
  // `is_everytime_show_guide`); true when the launch shows no start image.
  bool setIntroductionView(LaunchSequence& launch) override;
  bool hasSplashAdvertising() const override { return true; }
  void getAD(LaunchSequence& launch) override;
  void getHongBao(LaunchSequence& launch) override;
  void alertPrivacyView() override;
  void stopAdvVideoPlay(LaunchSequence& launch) override;

  SplashAdvertising& splash() { return *splash_; }
  PrivacyStatement& privacy() { return *privacy_; }
  IntroductionView* introductionView() const { return guide_.get(); }

 private:
  Environment env_;
  std::function<void()> addFloatingButton_;
  std::shared_ptr<SplashAdvertising> splash_;
  std::shared_ptr<PrivacyStatement> privacy_;
  std::shared_ptr<IntroductionView> guide_;
};
