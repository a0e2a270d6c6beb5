// The floating button: an image button the user can drag anywhere over the root
// container. When the drag ends it glides to the nearest side edge, or back
// inside the top and bottom margins, in 0.2 s. A drag is not a tap.
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

class SuspersionBtn : public plat::Button {
 public:
  static constexpr double kSideMargin = 5;
  static constexpr double kGlideDuration = 0.2;

  using plat::Button::Button;

  // Where a button with this frame comes to rest on a screen of this size.
  static plat::Rect restingFrame(plat::Rect frame, plat::Size screen, bool notchScreen);

  // Installs the pan recognizer that moves the button.
  void addPanGesture();
  void handlePan(plat::PanGestureRecognizer& pan);

  // The root container (kept, not read) and the view the drag is measured in
  // (its view). Both are weak: the container holds the button.
  void setTarget(std::weak_ptr<plat::ViewController> target) { target_ = std::move(target); }
  void setSuperView(std::weak_ptr<plat::View> v) { superView_ = std::move(v); }
  plat::View* superView() const { return superView_.lock().get(); }

  // The image fills the button.
  plat::Rect imageRectForContentRect(plat::Rect content) const override { return content; }
  // Every layout pass snaps the button.
  void layoutSubviews() override;
  const char* kind() const override { return "SuspersionBtn"; }

 private:
  std::weak_ptr<plat::ViewController> target_;
  std::weak_ptr<plat::View> superView_;
  std::shared_ptr<plat::PanGestureRecognizer> pan_;
};
