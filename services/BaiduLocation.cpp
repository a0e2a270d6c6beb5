#include "services/BaiduLocation.h"

namespace {
std::shared_ptr<BaiduLocation>& shared() {
  static std::shared_ptr<BaiduLocation> s;
  return s;
}
}  // namespace

BaiduLocation& BaiduLocation::baiduLocation() {
  if (!shared()) shared() = std::make_shared<BaiduLocation>();
  return *shared();
}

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
