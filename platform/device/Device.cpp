/*
 * Keeps the one shared Device and its state, and passes idle timer changes to the inhibitor.
 */
#include "platform/device/Device.h"

namespace plat {

Device& Device::current() {
  static Device device;
  return device;
}

void Device::reset() {
  // Goes through the setter so that the inhibitor is told to release.
  if (idleTimerDisabled_) setIdleTimerDisabled(false);
  sounds_.clear();
  vibrations_ = 0;
  statusBarStyle_ = StatusBarStyleValue::Default;
  notificationTypes_ = 0;
}

void Device::playSystemSound(unsigned soundId) {
  sounds_.push_back(soundId);
  if (soundId == kVibrateSound) ++vibrations_;
}

void Device::setIdleTimerDisabled(bool disabled) {
  if (disabled == idleTimerDisabled_) return;
  idleTimerDisabled_ = disabled;
  // A successful release also answers true, so `disabled` must hold too.
  inhibited_ = inhibitor_ ? inhibitor_(disabled) && disabled : false;
}

}  // namespace plat
