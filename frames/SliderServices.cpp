/*
 * Answers the root container's requests in two ways: one set logs and does without, the other
 * forwards to the container, the secondary page class or the platform. Neither keeps state.
 */
#include "frames/SliderServices.h"

#include "frames/QRCodeResultController.h"
#include "frames/SliderViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ExternalUrl.h"

plat::ViewControllerPtr SliderNoServices::makeSecondaryPage(const SecondaryPagePlan&) {
  plat::log("SliderViewController: no secondary page in this build");
  return nullptr;
}

void SliderNoServices::openExternalUrl(const std::string&) {
  plat::log("SliderViewController: no outside browser to open the address in");
}

// The call returns to the container that made it: addFunction asks the service, and the service
// picks the container's own check.
void AppSliderServices::checkVersion(SliderViewController& slider) { slider.checkVersionAndStoreVersion(); }

plat::ViewControllerPtr AppSliderServices::makeSecondaryPage(const SecondaryPagePlan& plan) {
  return QRCodeResultController::fromPlan(plan);
}

void AppSliderServices::openExternalUrl(const std::string& url) { plat::openExternalUrl(url); }
