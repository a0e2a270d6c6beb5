/*
 * Lets many managers share one position source. Starting a manager records it as the subscriber
 * and gives the source callbacks that hold it weakly; each position then goes through deliver,
 * which applies the distance filter before telling the delegate. Stopping a manager stops the
 * source only if that manager is still the subscriber.
 */
#include "platform/device/LocationManager.h"

#include <cmath>
#include <mutex>

#include "platform/foundation/Bundle.h"

namespace plat {
namespace {

std::mutex& sourceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<PositionSource>& installed() {
  static std::shared_ptr<PositionSource> s;
  return s;
}
// The manager whose updates the source now delivers: a stop of another one
// leaves them running.
std::weak_ptr<LocationManager>& subscriber() {
  static std::weak_ptr<LocationManager> m;
  return m;
}

LocationSettingsOpener& settingsOpener() {
  static LocationSettingsOpener o;
  return o;
}

}  // namespace

bool openLocationSettings() {
  // The opener is copied under the lock and called outside it, so an opener that itself sets a new
  // one doesn't deadlock. With none set the answer is false.
  LocationSettingsOpener o;
  {
    std::lock_guard<std::mutex> lock(sourceMutex());
    o = settingsOpener();
  }
  return o && o();
}

void setLocationSettingsOpener(LocationSettingsOpener opener) {
  std::lock_guard<std::mutex> lock(sourceMutex());
  settingsOpener() = std::move(opener);
}

std::shared_ptr<PositionSource> PositionSource::shared() {
  std::lock_guard<std::mutex> lock(sourceMutex());
  // The default source is made on first use, and again after install was given null.
  if (!installed()) installed() = makeGeoClueSource(Bundle::main().identifier());
  return installed();
}

void PositionSource::install(std::shared_ptr<PositionSource> source) {
  std::lock_guard<std::mutex> lock(sourceMutex());
  installed() = std::move(source);
}

LocationManager::~LocationManager() {
  // By now this manager's own weak pointers have expired, so it can't be compared with the
  // subscriber as in stopUpdatingLocation. A subscriber that is still alive is another manager,
  // and its updates go on.
  if (updating_ && subscriber().expired()) PositionSource::shared()->stop();
}

bool LocationManager::locationServicesEnabled() { return PositionSource::shared()->servicesEnabled(); }

LocationAuthorization LocationManager::authorizationStatus() { return PositionSource::shared()->authorization(); }

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  // Forgets the last position so that the first one after a start passes the filter.
  last_.reset();
  // The manager must be owned by a shared_ptr; otherwise this pointer is empty and no update
  // reaches it.
  subscriber() = weak_from_this();
  std::weak_ptr<LocationManager> weak = weak_from_this();
  PositionSource::shared()->start(
      [weak](Coordinate c) {
        if (auto m = weak.lock(); m && m->updating_) m->deliver(c);
      },
      [weak](LocationError e) {
        auto m = weak.lock();
        if (!m || !m->updating_) return;
        if (auto d = m->delegate()) {
          if (e.kind == LocationError::Kind::Denied) d->didChangeAuthorization(*m, LocationAuthorization::Denied);
          // Checked again because the delegate may have stopped the manager in the call above.
          if (m->updating_) d->didFailWithError(*m, e);
        }
      });
}

void LocationManager::stopUpdatingLocation() {
  if (!updating_) return;
  updating_ = false;
  if (subscriber().lock().get() == this) {
    subscriber().reset();
    PositionSource::shared()->stop();
  }
}

void LocationManager::deliver(Coordinate c) {
  // Distance is measured from the last position delivered, not the last received, so small steps
  // add up: with a filter of 10, moves to 4 and 8 metres are dropped and 12 is delivered.
  if (distanceFilter_ > 0 && last_ && distanceBetween(*last_, c) < distanceFilter_) return;
  last_ = c;
  if (auto d = delegate()) d->didUpdateLocations(*this, {c});
}

// Great-circle distance in metres by the haversine formula; one degree of latitude gives about
// 111,195.
double LocationManager::distanceBetween(Coordinate a, Coordinate b) {
  constexpr double kEarthRadius = 6371008.8;
  constexpr double kRad = M_PI / 180;
  const double dLat = (b.latitude - a.latitude) * kRad, dLon = (b.longitude - a.longitude) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root just above 1, where asin would give NaN.
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace plat
