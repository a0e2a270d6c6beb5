/*
 * Holds the simulated phone's screen state in one shared object and derives bounds, status bar and
 * insets from the chosen profile and the interface orientation. A change of profile resizes the
 * windows; a turn also lays them out and then posts a notification.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace plat {

const std::vector<DeviceProfile>& Screen::profiles() {
  // The first entry is the default profile. The list is static, so pointers into it stay valid.
  static const std::vector<DeviceProfile> list = {
      {"iphone8", {375, 667}, 2, {750, 1334}, false},        {"iphone8plus", {414, 736}, 3, {1242, 2208}, false},
      {"iphonex", {375, 812}, 3, {1125, 2436}, true},        {"iphonexr", {414, 896}, 2, {828, 1792}, true},
      {"iphonexsmax", {414, 896}, 3, {1242, 2688}, true},    {"iphone12", {390, 844}, 3, {1170, 2532}, true},
      {"iphone12promax", {428, 926}, 3, {1284, 2778}, true},
  };
  return list;
}

const DeviceProfile* Screen::profileNamed(std::string_view name) {
  for (auto& p : profiles())
    if (p.name == name) return &p;
  return nullptr;
}

Screen::Screen() : profile_(&profiles().front()) {}

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

bool Screen::setProfile(std::string_view name) {
  const DeviceProfile* p = profileNamed(name);
  if (!p) return false;
  profile_ = p;
  for (auto& w : Window::allWindows()) w->setFrame(bounds());
  return true;
}

Rect Screen::bounds() const {
  Size s = profile_->points;
  // A 375 by 667 profile gives 667 by 375 in landscape.
  if (isLandscape(orientation_)) std::swap(s.width, s.height);
  return Rect(0, 0, s.width, s.height);
}

bool Screen::isSensorHousingPixelSize(const std::optional<Size>& pixels) {
  // Sizes must match exactly and upright: 1125 by 2436 passes, 2436 by 1125 does not.
  static constexpr Size kModes[] = {{1242, 2688}, {1125, 2436}, {828, 1792}, {1080, 2340}, {1170, 2532}, {1284, 2778}};
  if (!pixels) return false;
  for (const Size& s : kModes)
    if (*pixels == s) return true;
  return false;
}

std::optional<Size> Screen::currentModePixelSize() const {
  if (!reportsMode_) return std::nullopt;
  return profile_->pixels;
}

void Screen::setOrientation(Orientation o) {
  // Recorded even when the interface already has this orientation, and before windows and
  // observers react to the turn.
  if (o != Orientation::Unknown) deviceOrientation_ = o;
  setInterfaceOrientation(o);
}

void Screen::setInterfaceOrientation(Orientation o) {
  if (o == Orientation::Unknown || o == orientation_) return;
  orientation_ = o;
  for (auto& w : Window::allWindows()) {
    w->setFrame(bounds());
    w->layoutIfNeeded();
  }
  // Posted last, so observers find the windows already resized and laid out.
  NotificationCenter::defaultCenter().post(kOrientationDidChangeNotification, Value(static_cast<std::int64_t>(o)));
}

Rect Screen::statusBarFrame() const {
  // Phones hide the status bar in landscape.
  if (statusBarHidden_ || isLandscape(orientation_)) return {};
  return Rect(0, 0, bounds().width(), profile_->notch ? 44 : 20);
}

EdgeInsets Screen::safeAreaInsets() const {
  if (!profile_->notch) return {};
  // Insets run top, left, bottom, right: upright they leave room for the status bar and the home
  // indicator, in landscape for both sides and the indicator.
  return isLandscape(orientation_) ? EdgeInsets{0, 44, 20, 44} : EdgeInsets{44, 0, 34, 0};
}

void Screen::setBrightness(double b) { brightness_ = std::clamp(b, 0.0, 1.0); }

}  // namespace plat
