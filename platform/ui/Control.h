// A view that tracks a touch itself and sends actions for control events
// (touch-down, touch-up-inside, ...). Highlighted while a touch is down inside.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

enum class ControlEvent {
  TouchDown,
  TouchDragInside,
  TouchDragOutside,
  TouchUpInside,
  TouchUpOutside,
  TouchCancel,
  ValueChanged
};

// Bits; Normal is 0.
enum ControlState : unsigned { ControlNormal = 0, ControlHighlighted = 1, ControlDisabled = 2, ControlSelected = 4 };

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  using View::View;

  void addTarget(ControlEvent event, Action action);
  void removeTargets(ControlEvent event);
  void sendActions(ControlEvent event);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e) { assign(enabled_, e); }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s) { assign(selected_, s); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h) { assign(highlighted_, h); }
  unsigned state() const;
  bool isTracking() const { return tracking_; }

  void touchesBegan(const Touch& t) override;
  void touchesMoved(const Touch& t) override;
  void touchesEnded(const Touch& t) override;
  void touchesCancelled(const Touch& t) override;
  const char* kind() const override { return "Control"; }

 private:
  // A touch that moves a little outside still counts as inside.
  bool insideWithSlop(const Touch& t) const;
  std::map<ControlEvent, std::vector<Action>> targets_;
  bool enabled_ = true, selected_ = false, highlighted_ = false;
  bool tracking_ = false, wasInside_ = false;
};

}  // namespace plat
