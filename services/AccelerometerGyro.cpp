/*
 * Each start checks that the sensor exists, hands the stored interval to the manager, then passes
 * readings on in single precision until a stop or a failed reading ends the stream. Both streams
 * share one manager and one interval but start and stop separately.
 */
#include "services/AccelerometerGyro.h"

#include "platform/foundation/Log.h"

AccelerometerGyro& AccelerometerGyro::sharedGravity() {
  static AccelerometerGyro* shared = new AccelerometerGyro();  // lives as long as the process
  return *shared;
}

void AccelerometerGyro::configGravity() { manager_ = std::make_unique<plat::MotionManager>(); }

void AccelerometerGyro::startGyroUpdatesBlock(Block callback) {
  if (!manager_->isGyroAvailable()) {
    plat::log("设备没有陀螺仪");
    return;
  }
  // The interval is handed over only here, so a value set later counts from the next start.
  manager_->setGyroUpdateInterval(timeInterval_);
  manager_->startGyroUpdates([this, callback](std::optional<plat::MotionReading> r, const std::string& error) {
    // An empty reading means failure: the stream ends and needs a new start.
    if (!r) {
      manager_->stopGyroUpdates();
      plat::logf("gryerror:%s", error.c_str());
      return;
    }
    completeBlockGyro_ = callback;
    if (completeBlockGyro_)
      completeBlockGyro_(static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->z));
  });
}

void AccelerometerGyro::startAccelerometerUpdatesBlock(Block callback) {
  if (!manager_->isAccelerometerAvailable()) {
    plat::log("设备没有加速器");
    return;
  }
  manager_->setAccelerometerUpdateInterval(timeInterval_);
  // The captured pointer stays valid because the shared object is never deleted.
  manager_->startAccelerometerUpdates([this, callback](std::optional<plat::MotionReading> r, const std::string& error) {
    if (!r) {
      manager_->stopAccelerometerUpdates();
      plat::log(error);
      return;
    }
    completeBlockAccelerometer_ = callback;
    if (completeBlockAccelerometer_)
      completeBlockAccelerometer_(static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->z));
  });
}

void AccelerometerGyro::stopGyro() { manager_->stopGyroUpdates(); }
void AccelerometerGyro::stopAccelerometer() { manager_->stopAccelerometerUpdates(); }
