// The parts of the phone a desktop has no counterpart for, kept as state a test
// can read: system sounds and vibration, the status bar's style, the allowed
// notification types, and whether the idle timer is off (the screen stays on).
// Keeping the screen on is real on the desktop: a backend installs an idle
// inhibitor that the flag drives. Main thread only.
#pragma once

#include <functional>
#include <vector>

namespace plat {

// Status bar styles as the phone numbers them.
enum class StatusBarStyleValue : int { Default = 0, LightContent = 1, DarkContent = 3 };

class Device {
 public:
  // The system sound ids the shell plays: the message ring and the vibration.
  static constexpr unsigned kMessageRingSound = 1007;
  static constexpr unsigned kVibrateSound = 4095;
  // Notification type bits: badge 1, sound 2, alert 4.
  static constexpr unsigned kAllNotificationTypes = 7;

  static Device& current();
  // Back to the start state (tests); the installed inhibitor stays.
  void reset();

  // Plays a system sound; the vibration id vibrates.
  void playSystemSound(unsigned soundId);
  const std::vector<unsigned>& playedSounds() const { return sounds_; }
  int vibrations() const { return vibrations_; }

  // The application's idle timer: disabled keeps the screen on.
  void setIdleTimerDisabled(bool disabled);
  bool idleTimerDisabled() const { return idleTimerDisabled_; }
  // Called with the new state each time it changes; answers whether the
  // platform now holds (or released) the inhibition.
  using IdleInhibitor = std::function<bool(bool inhibit)>;
  void setIdleInhibitor(IdleInhibitor inhibitor) { inhibitor_ = std::move(inhibitor); }
  // Whether a real inhibition is held (false with no inhibitor installed).
  bool idleInhibited() const { return inhibited_; }

  void setStatusBarStyle(StatusBarStyleValue style) { statusBarStyle_ = style; }
  StatusBarStyleValue statusBarStyle() const { return statusBarStyle_; }

  // The notification types the user allows this app (0 until it registers).
  void setAllowedNotificationTypes(unsigned types) { notificationTypes_ = types; }
  unsigned allowedNotificationTypes() const { return notificationTypes_; }

 private:
  std::vector<unsigned> sounds_;
  int vibrations_ = 0;
  bool idleTimerDisabled_ = false;
  bool inhibited_ = false;
  IdleInhibitor inhibitor_;
  StatusBarStyleValue statusBarStyle_ = StatusBarStyleValue::Default;
  unsigned notificationTypes_ = 0;
};

}  // namespace plat
