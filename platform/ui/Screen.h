// The device screen: a profile (points, scale, pixel size of the current mode),
// the interface orientation, the status bar and the brightness. Profiles are
// chosen by name (the --device option).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat {

// Values as the phone numbers them; masks are 1 << value.
enum class Orientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
enum OrientationMask : unsigned {
  OrientationMaskPortrait = 1 << 1,
  OrientationMaskPortraitUpsideDown = 1 << 2,
  OrientationMaskLandscapeRight = 1 << 3,
  OrientationMaskLandscapeLeft = 1 << 4,
  OrientationMaskLandscape = OrientationMaskLandscapeRight | OrientationMaskLandscapeLeft,
  OrientationMaskAll = 30,
  OrientationMaskAllButUpsideDown = 26,
};
// How the status bar draws its content: the system's default, light content
// for dark bars, dark content for light bars.
enum class StatusBarStyle { Default, LightContent, DarkContent };

inline unsigned maskOf(Orientation o) { return 1u << static_cast<unsigned>(o); }
inline bool isLandscape(Orientation o) { return o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight; }

struct DeviceProfile {
  std::string name;
  Size points;   // portrait
  double scale;  // pixels per point
  Size pixels;   // the current mode's pixel size (portrait, as the phone reports it)
  bool notch;    // status bar 44, home indicator
};

class Screen {
 public:
  // Posted through the NotificationCenter after the interface orientation
  // changed; the object is the new orientation's value.
  static constexpr const char* kOrientationDidChangeNotification = "StatusBarOrientationDidChange";

  static Screen& main();
  static const std::vector<DeviceProfile>& profiles();
  static const DeviceProfile* profileNamed(std::string_view name);
  // The default profile is "iphone8". False for an unknown name.
  bool setProfile(std::string_view name);
  const DeviceProfile& profile() const { return *profile_; }

  // Points, origin 0, width and height swapped in landscape.
  Rect bounds() const;
  double scale() const { return profile_->scale; }
  // The current display mode's pixel size; none when the screen reports no mode.
  std::optional<Size> currentModePixelSize() const;
  void setReportsMode(bool reports) { reportsMode_ = reports; }
  // Whether a display mode (pixels, upright) is one of the phones' with a
  // sensor housing at the top; none is not.
  static bool isSensorHousingPixelSize(const std::optional<Size>& pixels);
  // The same test for the current display mode.
  bool hasSensorHousing() const { return isSensorHousingPixelSize(currentModePixelSize()); }

  Orientation orientation() const { return orientation_; }
  // The device was turned (a sensor, the launch of an app that has no portrait,
  // a test): it is held so from now on, and the interface turns with it.
  // Windows take the new bounds and lay out, then the rotation notification is
  // posted. Nothing when the interface is already so.
  void setOrientation(Orientation o);
  // The interface turns by itself (a controller that allows only other
  // orientations); the device stays as it is held.
  void setInterfaceOrientation(Orientation o);
  // The way the device is held: upright until it is turned. A desktop window
  // has no sensor, so only the launch turns it.
  Orientation deviceOrientation() const { return deviceOrientation_; }

  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
  // The status bar's frame: 44 points high upright on a notch screen, 20 on
  // others; none (height 0) when hidden or in landscape.
  Rect statusBarFrame() const;
  // Home-indicator inset at the bottom: 34 upright and 20 in landscape on a
  // notch screen, else 0.
  EdgeInsets safeAreaInsets() const;

  double brightness() const { return brightness_; }
  void setBrightness(double b);

 private:
  Screen();
  const DeviceProfile* profile_;
  Orientation orientation_ = Orientation::Portrait;
  Orientation deviceOrientation_ = Orientation::Portrait;
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool reportsMode_ = true;
  double brightness_ = 0.5;
};

}  // namespace plat
