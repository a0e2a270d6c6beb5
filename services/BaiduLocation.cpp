/*
 * Hands out one shared provider whose location manager is set at construction to the best accuracy
 * and to no distance filter. `startBaiduLocation` attaches the provider first and asks for updates
 * second; `resetShared` clears the shared holder.
 */
#include "services/BaiduLocation.h"

#include "platform/foundation/SharedInstance.h"

namespace {
plat::SharedInstance<BaiduLocation>& shared() {
  static plat::SharedInstance<BaiduLocation> s;
  return s;
}
}  // namespace

BaiduLocation& BaiduLocation::baiduLocation() { return shared().get(); }

void BaiduLocation::resetShared() { shared().reset(); }

BaiduLocation::BaiduLocation() {
  locationManager_->setDesiredAccuracyBest();
  locationManager_->setDistanceFilter(plat::LocationManager::kDistanceFilterNone);
}

void BaiduLocation::setKeepGPS(bool keep) {
  keepGPS_ = keep;
  reGeocode_ = keep;
  locationManager_->setPausesLocationUpdatesAutomatically(false);
}

void BaiduLocation::startBaiduLocation() {
  attach();
  locationManager_->startUpdatingLocation();
}
