/*
 * Turns the raw touches of a view into control events and runs the actions registered for them. A
 * touch is followed from touchesBegan, which an enabled control answers by setting tracking_,
 * until it ends or is cancelled; without tracking_ the later calls do nothing.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Touch.h"

namespace plat {

void Control::addTarget(ControlEvent event, Action action) {
  if (action) targets_[event].push_back(std::move(action));
}

void Control::removeTargets(ControlEvent event) { targets_.erase(event); }

void Control::sendActions(ControlEvent event) {
  auto it = targets_.find(event);
  if (it == targets_.end()) return;
  auto keep = weak_from_this().lock();  // an action may remove this control
  // The actions run from a copy, so one that adds or removes targets does not disturb this loop;
  // its change counts from the next event.
  auto actions = it->second;
  for (auto& a : actions) a(*this);
}

unsigned Control::state() const {
  unsigned s = ControlNormal;
  if (highlighted_) s |= ControlHighlighted;
  if (!enabled_) s |= ControlDisabled;
  if (selected_) s |= ControlSelected;
  return s;
}

bool Control::insideWithSlop(const Touch& t) const {
  Point p = t.locationInView(this);
  Rect b = bounds();
  const double slop = 70;
  // With bounds from 0 to 100, x counts as inside from -70 up to, but not including, 170.
  return p.x >= b.x() - slop && p.x < b.maxX() + slop && p.y >= b.y() - slop && p.y < b.maxY() + slop;
}

void Control::touchesBegan(const Touch&) {
  if (!enabled_) return;
  tracking_ = true;
  wasInside_ = true;
  setHighlighted(true);
  sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& t) {
  if (!tracking_) return;
  bool inside = insideWithSlop(t);
  if (inside != highlighted_) setHighlighted(inside);
  sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
  wasInside_ = inside;
}

void Control::touchesEnded(const Touch& t) {
  if (!tracking_) return;
  // Cleared before the actions run, so they already see isTracking() as false.
  tracking_ = false;
  bool inside = insideWithSlop(t);
  setHighlighted(false);
  sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
  if (!tracking_) return;
  tracking_ = false;
  setHighlighted(false);
  sendActions(ControlEvent::TouchCancel);
}

}  // namespace plat
