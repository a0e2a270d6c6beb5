// The Baidu location provider: sends each position it gets and nothing else
// (no alert, no text on errors). Positions come from the platform's position
// source in WGS-84: the SDK's own coordinate system has no source here.
#pragma once

#include <memory>

#include "services/LocationProvider.h"

class BaiduLocation : public LocationProvider {
 public:
  static constexpr double kLocationTimeout = 10;
  static constexpr double kReGeocodeTimeout = 10;

  static BaiduLocation& baiduLocation();
  static void resetShared();

  // Stores the flag (reverse geocoding follows it); the automatic pausing is always off.
  void setKeepGPS(bool keep);
  bool locatingWithReGeocode() const { return reGeocode_; }
  void setBaiduLocationFinishi(Finish callback) { finish_ = std::move(callback); }
  void startBaiduLocation();
  void stopBaiduLocation() { detach(); }

  BaiduLocation();  // use baiduLocation()

 private:
  bool reGeocode_ = false;
};
