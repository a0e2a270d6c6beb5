/*
 * Holds the process-wide volume object and the factory for biometric contexts, both behind one
 * mutex. Until something is installed, callers get a simulated volume at 0.5 and contexts that
 * refuse each check; installing nothing brings those defaults back.
 */
#include "platform/device/SystemQueries.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace plat {

namespace {
std::mutex gMutex;
std::shared_ptr<SystemVolume>& volumeSlot() {
  static std::shared_ptr<SystemVolume> volume = std::make_shared<SimulatedVolume>();
  return volume;
}
BiometricContext::Factory& factorySlot() {
  static BiometricContext::Factory factory;
  return factory;
}

// A device without any biometric sensor.
class NoBiometrics : public BiometricContext {
 public:
  bool canEvaluatePolicy(std::string* why) override {
    if (why) *why = "no biometric sensor";
    return false;
  }
  BiometryType biometryType() const override { return BiometryType::None; }
  void evaluatePolicy(const std::string&, std::function<void(bool)> reply) override { reply(false); }
};
}  // namespace

SystemVolume& SystemVolume::shared() {
  std::lock_guard lock(gMutex);
  return *volumeSlot();
}

void SystemVolume::install(std::shared_ptr<SystemVolume> volume) {
  std::lock_guard lock(gMutex);
  volumeSlot() = volume ? std::move(volume) : std::make_shared<SimulatedVolume>();
}

void SimulatedVolume::setOutputVolume(double volume) {
  // NaN and infinities keep the old volume; finite values are clamped, so 1.7 becomes 1.0.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : volume_;
}

std::unique_ptr<BiometricContext> BiometricContext::make() {
  Factory factory;
  {
    // The factory is copied and then run outside the lock, since one that called back into
    // SystemVolume::shared() or setFactory() would block on the same mutex. A factory that returns
    // null falls through to the context without a sensor.
    std::lock_guard lock(gMutex);
    factory = factorySlot();
  }
  if (factory)
    if (auto context = factory()) return context;
  return std::make_unique<NoBiometrics>();
}

void BiometricContext::setFactory(Factory factory) {
  std::lock_guard lock(gMutex);
  factorySlot() = std::move(factory);
}

bool SimulatedBiometrics::canEvaluatePolicy(std::string* why) {
  if (type_ != BiometryType::None) return true;
  if (why) *why = "no biometric sensor";
  return false;
}

void SimulatedBiometrics::evaluatePolicy(const std::string& reason, std::function<void(bool)> reply) {
  // An empty outcome function counts as a failed check.
  reply(outcome_ ? outcome_(reason) : false);
}

}  // namespace plat
