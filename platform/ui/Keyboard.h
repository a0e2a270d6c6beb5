// The on-screen keyboard's show and hide notifications, posted through the
// NotificationCenter by the backend when text entry starts and ends (or by a
// test). User info: {"height": points, "duration": seconds}.
#pragma once

namespace plat {

class Keyboard {
 public:
  static constexpr const char* kWillShowNotification = "KeyboardWillShow";
  static constexpr const char* kDidShowNotification = "KeyboardDidShow";
  static constexpr const char* kWillHideNotification = "KeyboardWillHide";
  static constexpr const char* kDidHideNotification = "KeyboardDidHide";

  static void show(double height = 216);
  static void hide();
  static bool isVisible();
  static double height();
};

}  // namespace plat
