// What pages may ask the device besides its identity: the media volume, the
// biometric sensor, and the user's screenshots. A desktop has a sound server
// rather than a per-app volume slider, usually no fingerprint reader the app may
// use, and no signal when the user takes a screenshot: each is a small interface
// with a stand-in that behaves as the phone's (tests give it a sensor or post the
// screenshot notification).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {

// The process's media volume, 0 to 1 (the phone's volume slider).
class SystemVolume {
 public:
  virtual ~SystemVolume() = default;
  virtual double outputVolume() const = 0;
  virtual void setOutputVolume(double volume) = 0;  // clamped to 0..1

  static SystemVolume& shared();
  static void install(std::shared_ptr<SystemVolume> volume);
};

// A volume that only the app changes.
class SimulatedVolume : public SystemVolume {
 public:
  double outputVolume() const override { return volume_; }
  void setOutputVolume(double volume) override;

 private:
  double volume_ = 0.5;
};

enum class BiometryType { None = 0, TouchID = 1, FaceID = 2 };

// One authentication context per question, as the phone makes one per check.
class BiometricContext {
 public:
  virtual ~BiometricContext() = default;
  // Whether the biometric owner check can run now; with `why` the reason it cannot.
  virtual bool canEvaluatePolicy(std::string* why) = 0;
  virtual BiometryType biometryType() const = 0;
  // Asks the user; the reply may come on any thread.
  virtual void evaluatePolicy(const std::string& reason, std::function<void(bool success)> reply) = 0;

  using Factory = std::function<std::unique_ptr<BiometricContext>()>;
  static std::unique_ptr<BiometricContext> make();
  static void setFactory(Factory factory);  // none: a device without biometrics
};

// The sensor a test gives the device: its kind, and the outcome of each check.
class SimulatedBiometrics : public BiometricContext {
 public:
  SimulatedBiometrics(BiometryType type, std::function<bool(const std::string& reason)> outcome)
      : type_(type), outcome_(std::move(outcome)) {}
  bool canEvaluatePolicy(std::string* why) override;
  BiometryType biometryType() const override { return type_; }
  void evaluatePolicy(const std::string& reason, std::function<void(bool)> reply) override;

 private:
  BiometryType type_;
  std::function<bool(const std::string&)> outcome_;
};

// Posted on the default notification centre when the user takes a screenshot.
inline constexpr const char* kUserDidTakeScreenshotNotification = "UserDidTakeScreenshot";

}  // namespace plat
