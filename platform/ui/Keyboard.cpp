/*
 * Keeps one visibility flag and height for the whole process, and changes them between posting the
 * will and the did notification.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"

namespace plat {

namespace {
bool gVisible = false;
double gHeight = 0;

Value info(double height) {
  Value v = Value::dictionary();
  v["height"] = height;
  v["duration"] = 0.25;
  return v;
}
}  // namespace

void Keyboard::show(double height) {
  auto& nc = NotificationCenter::defaultCenter();
  nc.post(kWillShowNotification, {}, info(height));
  gVisible = true;
  gHeight = height;
  nc.post(kDidShowNotification, {}, info(height));
}

void Keyboard::hide() {
  // Hiding twice posts nothing the second time, whereas a repeated show posts both notifications
  // again.
  if (!gVisible) return;
  auto& nc = NotificationCenter::defaultCenter();
  nc.post(kWillHideNotification, {}, info(gHeight));
  gVisible = false;
  nc.post(kDidHideNotification, {}, info(gHeight));
  // Cleared last, since the did-hide info still carries the old height.
  gHeight = 0;
}

bool Keyboard::isVisible() { return gVisible; }
double Keyboard::height() { return gHeight; }

}  // namespace plat
