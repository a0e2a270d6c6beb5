/*
 * Adds to the shared provider its own key, background permission and failure alert.
 * startTencentWorking begins the updates, and failures come back through didFailWithError.
 */
#include "services/TencentLocation.h"

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/SharedInstance.h"

namespace {
plat::SharedInstance<TencentLocation>& shared() {
  static plat::SharedInstance<TencentLocation> s;
  return s;
}
}  // namespace

TencentLocation& TencentLocation::location() { return shared().get(); }

void TencentLocation::resetShared() { shared().reset(); }

TencentLocation::TencentLocation() : apiKey_(plat::BuildSettings::get("tencent_location_key")) {
  locationManager_->setPausesLocationUpdatesAutomatically(false);
}

void TencentLocation::setKeepGPS(bool keep) {
  keepGPS_ = keep;
  // Switching off only clears the flag; running updates and the permission stay as they are.
  if (!keep) return;
  locationManager_->requestAlwaysAuthorization();
  locationManager_->setPausesLocationUpdatesAutomatically(false);
}

void TencentLocation::startTencentWorking() {
  // Attached before the start, so that the first results find their delegate.
  attach();
  locationManager_->startUpdatingLocation();
}

void TencentLocation::didFailWithError(plat::LocationManager&, const plat::LocationError&) {
  const auto status = plat::LocationManager::authorizationStatus();
  // Only a missing permission brings up the alert, settings button first; other errors pass
  // without notice.
  if (status == plat::LocationAuthorization::Denied || status == plat::LocationAuthorization::Restricted)
    presentPermissionAlert(true);
}
