// A stack of controllers with a bar on top (title and back button). Only the
// top controller's view is shown. Push and pop run the appearance calls of the
// two controllers in the order of a presentation.
#pragma once

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace plat {

class NavigationController : public ViewController {
 public:
  static constexpr double kBarHeight = 44;  // below the status bar

  NavigationController() = default;
  explicit NavigationController(ViewControllerPtr root);

  const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  void pushViewController(ViewControllerPtr vc, bool animated);
  // The popped controller; none when only the root is left.
  ViewControllerPtr popViewController(bool animated);
  std::vector<ViewControllerPtr> popToRootViewController(bool animated);
  std::vector<ViewControllerPtr> popToViewController(const ViewController* vc, bool animated);
  void setViewControllers(std::vector<ViewControllerPtr> list, bool animated);

  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  View* navigationBar();
  Label* navigationBarTitleLabel();
  Button* backButton();

  void loadView() override;

 protected:
  std::vector<ViewControllerPtr> appearanceChildren() const override;

 private:
  // Shows `to` in place of the current top; `removed` leave the stack.
  void transition(ViewControllerPtr to, std::vector<ViewControllerPtr> removed, bool animated);
  Rect contentFrame() const;
  double barHeight() const;
  void updateBar();
  std::vector<ViewControllerPtr> stack_;
  ViewController* shown_ = nullptr;  // the controller whose view is in place
  bool barHidden_ = false;
  std::shared_ptr<View> bar_;
  std::shared_ptr<Label> barTitle_;
  std::shared_ptr<Button> back_;
};

}  // namespace plat
