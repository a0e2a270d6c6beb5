// The Tencent location provider: sends each position it gets; when locating
// fails because the app is refused, it shows the configured permission alert
// (the settings button first). Its API key is the build setting
// `tencent_location_key`. Positions are WGS-84, as the platform's source gives
// them: the SDK's own coordinate system has no source here.
#pragma once

#include <memory>
#include <string>

#include "services/LocationProvider.h"

class TencentLocation : public LocationProvider {
 public:
  static constexpr int kRequestLevel = 1;

  static TencentLocation& location();
  static void resetShared();

  // True asks for permission to locate always and turns the automatic pausing off.
  void setKeepGPS(bool keep);
  void setTencentLocationFinishi(Finish callback) { finish_ = std::move(callback); }
  void startTencentWorking();
  void stopTentcentWorking() { detach(); }
  const std::string& apiKey() const { return apiKey_; }

  void didFailWithError(plat::LocationManager& manager, const plat::LocationError& error) override;

  TencentLocation();  // use location()

 private:
  std::string apiKey_;
};
