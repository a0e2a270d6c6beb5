// The process's one owner of the motion sensors: streams gyroscope readings
// (rad/s) or accelerometer readings (g) to one callback each. A new start
// replaces the callback, so one page function receives each stream. Every
// callback runs on the main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/device/MotionManager.h"

class AccelerometerGyro {
 public:
  using Block = std::function<void(float x, float y, float z)>;

  static AccelerometerGyro& sharedGravity();

  void setTimeInterval(float seconds) { timeInterval_ = seconds; }
  float timeInterval() const { return timeInterval_; }
  // Without the sensor: one log line ("设备没有陀螺仪" / "设备没有加速器"), no stream.
  void startGyroUpdatesBlock(Block callback);
  void startAccelerometerUpdatesBlock(Block callback);
  void stopGyro();
  void stopAccelerometer();

  plat::MotionManager& manager() { return *manager_; }

 private:
  AccelerometerGyro() { configGravity(); }
  void configGravity();

  std::unique_ptr<plat::MotionManager> manager_;
  float timeInterval_ = 0.1f;
  Block completeBlockGyro_;
  Block completeBlockAccelerometer_;
};
