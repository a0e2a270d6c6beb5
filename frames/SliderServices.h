// What the root container takes from other parts of the app: the secondary
// page, the version and style check, and the outside browser. Start-up hands
// the app's implementation down once (SliderViewController::setServices);
// until then the "none" implementation answers, so a container on its own runs
// without them. Tests derive from either implementation to watch a single call.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

class SliderViewController;

// What the secondary page gets when the container presents it on an address.
struct SecondaryPagePlan {
  std::string beginUrl;
  // Bar background: a bundle image drawn at an alpha, or a colour, or neither.
  std::optional<std::string> navBackgroundImage;
  double navBackgroundImageAlpha = 0;
  std::optional<plat::Color> navBgColor;
  plat::Color titleColor;
  bool showNavView = true;
};

class SliderServices {
 public:
  virtual ~SliderServices() = default;
  // The version and style check that follows the launch sequence when the view has loaded.
  virtual void checkVersion(SliderViewController& slider) = 0;
  // Makes the secondary page for a plan; none means it cannot be shown yet.
  virtual plat::ViewControllerPtr makeSecondaryPage(const SecondaryPagePlan& plan) = 0;
  // Hands an address to the system (the outside browser).
  virtual void openExternalUrl(const std::string& url) = 0;
};

// No version check, no secondary page and no outside browser (both logged).
class SliderNoServices : public SliderServices {
 public:
  void checkVersion(SliderViewController&) override {}
  plat::ViewControllerPtr makeSecondaryPage(const SecondaryPagePlan& plan) override;
  void openExternalUrl(const std::string& url) override;
};

// The app's: the container's own version check, the secondary ("qrcode") page
// and the platform's opener of outside addresses.
class AppSliderServices : public SliderServices {
 public:
  void checkVersion(SliderViewController& slider) override;
  plat::ViewControllerPtr makeSecondaryPage(const SecondaryPagePlan& plan) override;
  void openExternalUrl(const std::string& url) override;
};
