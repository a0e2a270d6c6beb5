/*
 * Answers the launch sequence's calls by passing them to the splash, privacy and red-packet parts,
 * and decides itself whether this launch gets guide pages. splash_ and privacy_ are built once
 * from the same env_, while guide_ stays null until setIntroductionView puts the pages over the
 * root view.
 */
#include "shell/LaunchScreens.h"

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/LaunchRedPacket.h"

// Members are set in declaration order, so env_ is ready when splash_ and privacy_ are built from
// it; the `environment` parameter has been moved from by then.
LaunchScreens::LaunchScreens(Environment environment, std::function<void()> addFloatingButton)
    : env_(std::move(environment)),
      addFloatingButton_(std::move(addFloatingButton)),
      splash_(std::make_shared<SplashAdvertising>(env_)),
      privacy_(std::make_shared<PrivacyStatement>(env_)) {}

void LaunchScreens::addFloatingButton() {
  if (addFloatingButton_) addFloatingButton_();
}

void LaunchScreens::getAD(LaunchSequence& launch) { splash_->getAD(launch); }

void LaunchScreens::stopAdvVideoPlay(LaunchSequence&) { splash_->stopAdvVideoPlay(); }

void LaunchScreens::getHongBao(LaunchSequence&) { LaunchRedPacket::getHongBao(); }

void LaunchScreens::alertPrivacyView() { privacy_->alertPrivacyView(); }

bool LaunchScreens::setIntroductionView(LaunchSequence& launch) {
  std::vector<std::string> names;
  const plat::Value& list = GetPlist::getObjectFormKey("Guide_images");
  if (list.isArray())
    for (const plat::Value& n : list.asArray()) names.push_back(ConfigValue::enumText(n));
  auto show = [&] {
    plat::View* root = launch.rootView();
    if (names.empty() || !root) return;
    guide_ = IntroductionView::initWithImage(names, nullptr);
    guide_->setFrame(root->bounds());
    guide_->setAutoresizingMask(plat::AutoresizeFill);
    root->addSubview(guide_);
  };
  if (GetPlist::isOn("is_everytime_show_guide")) {
    show();
    return true;
  }
  const std::string version = plat::Bundle::main().shortVersion();
  plat::UserDefaults& defaults = plat::UserDefaults::standard();
  // With "1.2" stored, version "1.2" skips the guide; after an update to "1.3" it shows once and
  // "1.3" is stored.
  if (defaults.hasKey("firstLanch") && defaults.stringForKey("firstLanch") == version) return false;
  show();
  defaults.setString("firstLanch", version);
  return true;
}
