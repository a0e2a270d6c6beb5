// What the three location providers share: the settings a page gives (keep
// reporting, distance filter), the one result callback, the location manager
// the provider is delegate of, and the texts of the configured permission
// alert. Each provider (getLocationModel, BaiduLocation, TencentLocation) is
// one object per process and adds its own rules. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/LocationManager.h"
#include "platform/ui/ViewController.h"

// The configuration texts of the permission alert, read by the caller at the
// moment of use (an absent one leaves that part of the alert empty).
struct LocationAlertTexts {
  std::string title;    // startlocationtext
  std::string message;  // startlocationmessage
  std::string no;       // startlocationnoo: closes
  std::string yeah;     // startlocationyeah: opens the settings
};

class LocationProvider : public plat::LocationManagerDelegate, public std::enable_shared_from_this<LocationProvider> {
 public:
  using Finish = std::function<void(const std::string& result)>;

  // "{\"Latitude\":\"%f\",\"Longitude\":\"%f\"}" of the position.
  static std::string LocationResult(plat::Coordinate c);

  bool keepGPS() const { return keepGPS_; }
  double distance() const { return distance_; }
  // Stores the value; the manager filters by it, or not at all for 0.
  void setDistance(double metres);
  void setAlertTexts(LocationAlertTexts texts) { alertTexts_ = std::move(texts); }
  plat::LocationManager& locationManager() { return *locationManager_; }

  void didUpdateLocations(plat::LocationManager& manager, const std::vector<plat::Coordinate>& locations) override;

 protected:
  LocationProvider();
  // Attaches the provider as the manager's delegate again.
  void attach();
  // Detaches the provider as the manager's delegate and stops the updates.
  void detach();
  void send(const std::string& text) const;
  // The configured permission alert on the application window's root
  // controller; `yeahFirst` puts the settings button first (both then in the
  // default style), else the closing one first in the cancel style.
  void presentPermissionAlert(bool yeahFirst) const;

  bool keepGPS_ = false;
  double distance_ = 0;
  Finish finish_;
  LocationAlertTexts alertTexts_;
  std::shared_ptr<plat::LocationManager> locationManager_;
};

// Presents an alert on the application window's root controller, over what it
// already presents, animated.
void presentOnApplicationWindow(const std::shared_ptr<plat::ViewController>& controller);
