// The device's motion sensors as the kernel's industrial I/O subsystem exposes
// them in sysfs: a gyroscope (channels in_anglvel_x/y/z) and an accelerometer
// (in_accel_x/y/z), each raw value times the channel's scale (plus its offset).
// Readings are rotation rates in rad/s and accelerations in g (the kernel gives
// m/s^2). A stream samples the sensor at its update interval on a timer of the
// main queue and hands every reading, or an error when the sensor stops
// answering, to its handler. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/EventLoop.h"

namespace plat {

struct MotionReading {
  double x = 0, y = 0, z = 0;
};

using MotionHandler = std::function<void(std::optional<MotionReading> reading, const std::string& error)>;

class MotionManager {
 public:
  static constexpr const char* kDefaultSysfsRoot = "/sys/bus/iio/devices";
  static constexpr double kStandardGravity = 9.80665;

  // The folder whose subfolders are the industrial I/O devices (tests give a
  // temporary tree); read on every availability check and start.
  explicit MotionManager(std::string sysfsRoot = kDefaultSysfsRoot) : root_(std::move(sysfsRoot)) {}
  ~MotionManager();
  MotionManager(const MotionManager&) = delete;
  MotionManager& operator=(const MotionManager&) = delete;

  void setSysfsRoot(std::string root) { root_ = std::move(root); }
  bool isGyroAvailable() const;
  bool isAccelerometerAvailable() const;

  void setGyroUpdateInterval(double seconds) { gyroInterval_ = seconds; }
  void setAccelerometerUpdateInterval(double seconds) { accelInterval_ = seconds; }
  double gyroUpdateInterval() const { return gyroInterval_; }
  double accelerometerUpdateInterval() const { return accelInterval_; }

  // Starts (or restarts with the new handler) the stream; nothing without the sensor.
  void startGyroUpdates(MotionHandler handler);
  void startAccelerometerUpdates(MotionHandler handler);
  void stopGyroUpdates();
  void stopAccelerometerUpdates();
  bool isGyroActive() const { return gyroTimer_.isValid(); }
  bool isAccelerometerActive() const { return accelTimer_.isValid(); }

 private:
  std::optional<std::string> deviceWith(const char* channel) const;
  void start(const char* channel, double scaleToUnit, double interval, Timer& timer, MotionHandler handler);

  std::string root_;
  double gyroInterval_ = 0.1;
  double accelInterval_ = 0.1;
  Timer gyroTimer_;
  Timer accelTimer_;
};

}  // namespace plat
