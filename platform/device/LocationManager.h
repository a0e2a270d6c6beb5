// Positions of the device. A PositionSource delivers them: on the desktop the
// GeoClue2 service on the system bus; tests install a scripted one. A
// LocationManager is one client of the source with its own delegate and
// distance filter, as each location provider of the app holds one. A source
// that cannot be reached counts as location services switched off; one that
// refuses the app counts as permission denied. Nothing here invents a
// position. Main thread only; the source reports on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

// WGS-84 degrees.
struct Coordinate {
  double latitude = 0;
  double longitude = 0;
};

struct LocationError {
  enum class Kind { Denied, ServicesOff, Unknown } kind = Kind::Unknown;
  std::string description;
};

class PositionSource {
 public:
  virtual ~PositionSource() = default;
  virtual bool servicesEnabled() = 0;
  virtual LocationAuthorization authorization() = 0;
  // Starts delivering to these callbacks (replacing earlier ones); the source
  // calls them later, on the main queue.
  virtual void start(std::function<void(Coordinate)> update, std::function<void(LocationError)> failure) = 0;
  virtual void stop() = 0;

  // The installed source, else GeoClue2.
  static std::shared_ptr<PositionSource> shared();
  static void install(std::shared_ptr<PositionSource> source);  // none: back to GeoClue2
};

// GeoClue2 over D-Bus (org.freedesktop.GeoClue2): a client of the manager with
// the app's desktop id, exact accuracy, its LocationUpdated signal read into
// coordinates.
std::shared_ptr<PositionSource> makeGeoClueSource(std::string desktopId);

// Opens the desktop's location settings; false when none can be launched. The
// desktop backend installs the opener; without one nothing opens.
using LocationSettingsOpener = std::function<bool()>;
bool openLocationSettings();
void setLocationSettingsOpener(LocationSettingsOpener opener);

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void didUpdateLocations(LocationManager& manager, const std::vector<Coordinate>& locations) = 0;
  virtual void didFailWithError(LocationManager& /*manager*/, const LocationError& /*error*/) {}
  virtual void didChangeAuthorization(LocationManager& /*manager*/, LocationAuthorization /*status*/) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  static constexpr double kDistanceFilterNone = -1;

  static std::shared_ptr<LocationManager> make() { return std::make_shared<LocationManager>(); }
  ~LocationManager();

  static bool locationServicesEnabled();
  static LocationAuthorization authorizationStatus();

  void setDelegate(std::weak_ptr<LocationManagerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  // Metres a new position must lie from the last one delivered; none below 0.
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  double distanceFilter() const { return distanceFilter_; }
  void setDesiredAccuracyBest() { bestAccuracy_ = true; }
  bool bestAccuracy() const { return bestAccuracy_; }
  void setPausesLocationUpdatesAutomatically(bool v) { pauses_ = v; }
  bool pausesLocationUpdatesAutomatically() const { return pauses_; }
  // The desktop asks the user itself when the service first hands out a
  // position (its agent); the requests are kept for what a test checks.
  void requestAlwaysAuthorization() { requestedAlways_ = true; }
  void requestWhenInUseAuthorization() { requestedWhenInUse_ = true; }
  bool requestedAlways() const { return requestedAlways_; }
  bool requestedWhenInUse() const { return requestedWhenInUse_; }

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool updating() const { return updating_; }

  // Great-circle distance in metres.
  static double distanceBetween(Coordinate a, Coordinate b);

 private:
  void deliver(Coordinate c);
  std::weak_ptr<LocationManagerDelegate> delegate_;
  double distanceFilter_ = kDistanceFilterNone;
  bool bestAccuracy_ = false;
  bool pauses_ = true;
  bool requestedAlways_ = false;
  bool requestedWhenInUse_ = false;
  bool updating_ = false;
  std::optional<Coordinate> last_;
};

}  // namespace plat
