// The launch screens that hang off the launch sequence: the guide pages, the
// splash advertising, the launch red packet and the privacy statement. One
// object per run fills the sequence's hooks that are still unset.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/IntroductionView.h"
#include "shell/LaunchEnvironment.h"
#include "shell/LaunchSequence.h"
#include "shell/PrivacyStatement.h"
#include "shell/SplashAdvertising.h"

class LaunchScreens {
 public:
  using Environment = std::shared_ptr<LaunchEnvironment>;

  explicit LaunchScreens(Environment environment);

  // Makes the screens of one run and fills the unset hooks with them.
  static std::shared_ptr<LaunchScreens> fill(LaunchSequence::Hooks& hooks, Environment environment);

  // Shows the guide pages once per app version (every launch with
  // `is_everytime_show_guide`); true when the launch shows no start image.
  bool setIntroductionView(LaunchSequence& launch);

  SplashAdvertising& splash() { return *splash_; }
  PrivacyStatement& privacy() { return *privacy_; }
  IntroductionView* introductionView() const { return guide_.get(); }

 private:
  Environment env_;
  std::shared_ptr<SplashAdvertising> splash_;
  std::shared_ptr<PrivacyStatement> privacy_;
  std::shared_ptr<IntroductionView> guide_;
};
