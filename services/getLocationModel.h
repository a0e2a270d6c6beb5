// The system location provider: checks the location services and the app's
// permission at start, shows the configured permission alert when refused and
// the built-in one when the services are off, and answers "定位失败" when the
// location manager reports an error.
#pragma once

#include <memory>

#include "services/LocationProvider.h"

class getLocationModel : public LocationProvider {
 public:
  static constexpr double kStartDelay = 0.05;

  static getLocationModel& location();
  static void resetShared();  // tests: the next location() makes a new one

  // True asks for permission to locate always and turns the automatic pausing off.
  void setKeepGPS(bool keep);
  void setGetLocationFinishi(Finish callback) { finish_ = std::move(callback); }
  void startWorking();
  void stopWorking() { detach(); }

  void didFailWithError(plat::LocationManager& manager, const plat::LocationError& error) override;
  void didChangeAuthorization(plat::LocationManager& manager, plat::LocationAuthorization status) override;

  getLocationModel();  // use location()
};
