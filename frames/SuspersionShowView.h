// The floating menu's panel: a translucent body of one row or more of item
// buttons, centred on the screen over an invisible full-screen background that
// catches outside taps. Shown in a window of its own (the menu's way) or over a
// host controller. Tapping an item runs its action, then the panel fades out;
// the actions are cleared at once, so a second tap during the fade does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/SuspersionShowButton.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

class SuspersionShowView : public plat::ViewController {
 public:
  static constexpr double kDefaultWidth = 265, kEmptyHeight = 70, kFadeDuration = 0.3, kBackgroundOpacity = 0.7;

  // A panel of the default width in a window of its own.
  static std::shared_ptr<SuspersionShowView> initWithNewWindow();
  // A panel of this width shown over a host controller.
  static std::shared_ptr<SuspersionShowView> initWithWindowWidth(double width);

  std::shared_ptr<SuspersionShowButton> addCustomButtonTitle(const std::string& title, plat::ImagePtr image,
                                                             std::function<void()> action);
  void setShouldDismissOnTapOutside(bool flag);
  // Shows the panel (in its own window when it has one, else over `controller`).
  void showViewController(const std::shared_ptr<plat::ViewController>& controller);
  void hideView();
  void btnClick(SuspersionShowButton& button);

  void loadView() override;
  void viewWillLayoutSubviews() override;

  double windowWidth() const { return windowWidth_; }
  double windowHeight() const { return windowHeight_; }
  const std::vector<std::shared_ptr<SuspersionShowButton>>& inputs() const { return inputs_; }
  plat::View* contentView() const { return contentView_.get(); }
  plat::ImageView* backgroundView() const { return backgroundView_.get(); }
  plat::Window* BHAlertWindow() const { return alertWindow_.get(); }
  bool usingNewWindow() const { return usingNewWindow_; }
  double backgroundOpacity() const { return backgroundOpacity_; }

 private:
  void setUp(double width);
  // The screen, or the host's view without a window of its own.
  plat::Size hostSize() const;
  void teardown();

  double windowWidth_ = kDefaultWidth;
  double windowHeight_ = kEmptyHeight;
  plat::ViewPtr contentView_;
  std::shared_ptr<plat::ImageView> backgroundView_;
  std::vector<std::shared_ptr<SuspersionShowButton>> inputs_;
  bool usingNewWindow_ = false;
  std::weak_ptr<plat::Window> previousWindow_;
  std::shared_ptr<plat::Window> alertWindow_;
  std::weak_ptr<plat::ViewController> rootViewController_;
  bool shouldDismissOnTapOutside_ = false;
  std::shared_ptr<plat::TapGestureRecognizer> gestureRecognizer_;
  double backgroundOpacity_ = 0;
  bool hiding_ = false;
};
