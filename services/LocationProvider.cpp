/*
 * Passes device positions on as small JSON texts through finish_, and shows the alert that leads
 * to the location settings. attach() makes this object the manager's delegate and detach() undoes
 * that and stops the updates.
 */
#include "services/LocationProvider.h"

#include <cstdio>

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

std::string LocationProvider::LocationResult(plat::Coordinate c) {
  char buf[128];
  // The numbers are sent as strings with six decimals: 1.5 and -2 give
  // {"Latitude":"1.500000","Longitude":"-2.000000"}.
  std::snprintf(buf, sizeof buf, "{\"Latitude\":\"%f\",\"Longitude\":\"%f\"}", c.latitude, c.longitude);
  return buf;
}

LocationProvider::LocationProvider() : locationManager_(plat::LocationManager::make()) {}

void LocationProvider::setDistance(double metres) {
  distance_ = metres;
  locationManager_->setDistanceFilter(metres == 0 ? plat::LocationManager::kDistanceFilterNone : metres);
}

// The manager gets a weak pointer, so this object must already be owned by a shared_ptr; the
// constructor would be too early.
void LocationProvider::attach() { locationManager_->setDelegate(weak_from_this()); }

void LocationProvider::detach() {
  locationManager_->setDelegate({});
  locationManager_->stopUpdatingLocation();
}

void LocationProvider::send(const std::string& text) const {
  if (finish_) finish_(text);
}

void LocationProvider::didUpdateLocations(plat::LocationManager&, const std::vector<plat::Coordinate>& locations) {
  // Detaching before sending lets the callback attach again without being undone here.
  if (!keepGPS_) detach();
  if (!locations.empty()) send(LocationResult(locations.back()));
}

void LocationProvider::presentPermissionAlert(bool yeahFirst) const {
  auto alert = plat::AlertController::make(alertTexts_.title, alertTexts_.message);
  plat::AlertAction no{
      alertTexts_.no, yeahFirst ? plat::AlertActionStyle::Default : plat::AlertActionStyle::Cancel, {}};
  plat::AlertAction yeah{alertTexts_.yeah, plat::AlertActionStyle::Default,
                         [](const plat::AlertAction&) { plat::openLocationSettings(); }};
  // yeahFirst swaps the order of the buttons; only the "yeah" action opens the settings.
  alert->addAction(yeahFirst ? yeah : no);
  alert->addAction(yeahFirst ? no : yeah);
  presentOnApplicationWindow(alert);
}

// Presents from the topmost controller already on screen; without a key window or root controller
// nothing is shown.
void presentOnApplicationWindow(const std::shared_ptr<plat::ViewController>& controller) {
  plat::Window* window = plat::Window::keyWindow();
  plat::ViewController* presenter = window ? window->rootViewController() : nullptr;
  if (!presenter) return;
  while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
  presenter->presentViewController(controller, true);
}
