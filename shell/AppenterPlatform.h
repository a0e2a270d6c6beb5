// What the application delegate needs of the device: the screen (size in points,
// brightness), the icon badge, the status bar and the audio session. The default
// keeps every value in memory (headless runs and tests read them back) and hands
// the status bar's hidden flag, orientation and style to the platform screen,
// which lays the windows out and turns the desktop window; a backend that can act
// on more of the real device subclasses it.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Screen.h"

using StatusBarStyle = plat::StatusBarStyle;

class AppenterPlatform {
 public:
  virtual ~AppenterPlatform() = default;
  virtual plat::Size screenSize() const { return screenSize_; }
  virtual double screenBrightness() const { return brightness_; }
  virtual void setScreenBrightness(double value) { brightness_ = value; }
  virtual void setBadgeNumber(int number) { badge_ = number; }
  virtual void setStatusBarHidden(bool hidden) {
    statusBarHidden_ = hidden;
    plat::Screen::main().setStatusBarHidden(hidden);
  }
  // Interface orientation values: 1 portrait, 3 landscape right, 4 landscape left.
  virtual void setStatusBarOrientation(int orientation) {
    statusBarOrientation_ = orientation;
    plat::Screen::main().setOrientation(static_cast<plat::Orientation>(orientation));
  }
  virtual void setStatusBarStyle(StatusBarStyle style) {
    statusBarStyle_ = style;
    plat::Screen::main().setStatusBarStyle(style);
  }
  virtual void setAudioSessionActive(bool active) { audioActive_ = active; }
  virtual void setAudioCategoryPlayback() { audioPlayback_ = true; }

  // Read back (tests, and backends that apply them later).
  int badgeNumber() const { return badge_; }
  bool statusBarHidden() const { return statusBarHidden_; }
  int statusBarOrientation() const { return statusBarOrientation_; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  bool audioSessionActive() const { return audioActive_; }
  bool audioCategoryPlayback() const { return audioPlayback_; }
  void setScreenSizeForDevice(plat::Size size) { screenSize_ = size; }

 private:
  plat::Size screenSize_{375, 667};
  double brightness_ = 0.5;
  int badge_ = -1;  // not yet set
  bool statusBarHidden_ = false;
  int statusBarOrientation_ = 1;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool audioActive_ = false;
  bool audioPlayback_ = false;
};
