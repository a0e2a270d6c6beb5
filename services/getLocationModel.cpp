/*
 * Starts location updates once two checks have passed: the device's location services, then the
 * app's own permission. A failed check ends the start with an alert; otherwise the manager starts
 * after a short delay. Later errors come back through didFailWithError, which logs the details and
 * passes a fixed text to send. location() hands out one shared instance.
 */
#include "services/getLocationModel.h"

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/AlertController.h"

namespace {
plat::SharedInstance<getLocationModel>& shared() {
  static plat::SharedInstance<getLocationModel> s;
  return s;
}
}  // namespace

getLocationModel& getLocationModel::location() { return shared().get(); }

void getLocationModel::resetShared() { shared().reset(); }

getLocationModel::getLocationModel() {
  locationManager_->setDesiredAccuracyBest();
  locationManager_->setDistanceFilter(plat::LocationManager::kDistanceFilterNone);
}

void getLocationModel::setKeepGPS(bool keep) {
  keepGPS_ = keep;
  // Turning it off only records the flag; the permission and pausing settings stay as they were.
  if (!keep) return;
  locationManager_->requestAlwaysAuthorization();
  locationManager_->setPausesLocationUpdatesAutomatically(false);
}

void getLocationModel::startWorking() {
  attach();
  if (!plat::LocationManager::locationServicesEnabled()) {
    auto alert = plat::AlertController::make("定位服务未开启", "请在手机设置中开启定位服务");
    alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
    alert->addAction(
        {"去开启", plat::AlertActionStyle::Default, [](const plat::AlertAction&) { plat::openLocationSettings(); }});
    presentOnApplicationWindow(alert);
    return;
  }
  switch (plat::LocationManager::authorizationStatus()) {
    case plat::LocationAuthorization::Denied:
    case plat::LocationAuthorization::Restricted:
      presentPermissionAlert(false);
      return;
    // An undecided permission also lands here. The weak pointer lets the delayed start do nothing
    // if the manager is gone by then.
    default: {
      std::weak_ptr<plat::LocationManager> weak = locationManager_;
      plat::dispatchAfter(kStartDelay, [weak] {
        if (auto m = weak.lock()) m->startUpdatingLocation();
      });
    }
  }
}

void getLocationModel::didFailWithError(plat::LocationManager&, const plat::LocationError& error) {
  plat::logf("location error: %s", error.description.c_str());
  send("定位失败");
}

void getLocationModel::didChangeAuthorization(plat::LocationManager&, plat::LocationAuthorization status) {
  if (status == plat::LocationAuthorization::NotDetermined) locationManager_->requestWhenInUseAuthorization();
}
