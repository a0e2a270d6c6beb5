// The navigation bar of the native pages: a centred title and an image button
// on each side, whose taps go to the bar's owner. The bar knows nothing of
// configuration; its page sets the title, colours and images and decides what
// the buttons do. Its background is the view's own (clear until set).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class NavViewDelegate {
 public:
  virtual ~NavViewDelegate() = default;
  virtual void leftBtnAction() = 0;
  virtual void rightBtnAction() = 0;
};

class NavView : public plat::View {
 public:
  // Makes the title label, then the left and the right button, and lays them out.
  static std::shared_ptr<NavView> make();
  NavView();

  plat::Label* titleLabel() const { return titleLabel_.get(); }
  plat::Button* leftButton() const { return leftButton_.get(); }
  plat::Button* rightButton() const { return rightButton_.get(); }
  NavViewDelegate* delegate() const { return delegate_.lock().get(); }
  // Held weakly: a page that goes away stops receiving taps.
  void setDelegate(std::weak_ptr<NavViewDelegate> d) { delegate_ = std::move(d); }
  const std::function<void()>& navViewBack() const { return navViewBack_; }
  void setNavViewBack(std::function<void()> block) { navViewBack_ = std::move(block); }
  const std::function<void()>& quitChooseBack() const { return quitChooseBack_; }
  void setQuitChooseBack(std::function<void()> block) { quitChooseBack_ = std::move(block); }

  void setTitle(std::string title);
  // None keeps the colour.
  void setTitleColor(std::optional<plat::Color> colour);
  // None leaves the button without an image; it still takes taps.
  void setLeftBtnImage(plat::ImagePtr image);
  void setRightBtnImage(plat::ImagePtr image);
  void setLeftBtnHidden(bool hidden);
  void setRightBtnHidden(bool hidden);
  // None keeps the tint.
  void setLeftBtnTintColor(std::optional<plat::Color> colour);
  void setRightBtnTintColor(std::optional<plat::Color> colour);
  plat::Color leftBtnTintColor() const { return leftTint_; }
  plat::Color rightBtnTintColor() const { return rightTint_; }

  // The buttons' touch-up-inside actions: the block first, then the delegate.
  void leftAction();
  void rightAction();

  // The band below the status bar: aH(44) on a notch screen, aH(20) elsewhere.
  static double titleTop();
  // Lays out at once: the desktop draws without a layout pass of its own.
  void setFrame(plat::Rect frame) override {
    plat::View::setFrame(frame);
    layoutIfNeeded();
  }
  void layoutSubviews() override;
  const char* kind() const override { return "NavView"; }

 private:
  std::shared_ptr<plat::Label> titleLabel_;
  std::shared_ptr<plat::Button> leftButton_, rightButton_;
  std::weak_ptr<NavViewDelegate> delegate_;
  std::function<void()> navViewBack_, quitChooseBack_;
  plat::Color leftTint_ = plat::Color::black(), rightTint_ = plat::Color::black();
};
