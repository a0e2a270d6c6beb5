// Controllers side by side, one shown at a time, with its own bar of buttons
// along the bottom (over the content). The bar can be hidden for good when a
// custom bar replaces it.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace plat {

class TabBarController : public ViewController {
 public:
  static constexpr double kBarHeight = 49;  // above the home-indicator inset

  const std::vector<ViewControllerPtr>& viewControllers() const { return list_; }
  void setViewControllers(std::vector<ViewControllerPtr> list);
  std::size_t selectedIndex() const { return selected_; }
  // Shows that controller (appearance calls at once); an index out of range is ignored.
  virtual void setSelectedIndex(std::size_t index);
  ViewController* selectedViewController() const;

  View* tabBar();
  bool isTabBarHidden() const { return barHidden_; }
  void setTabBarHidden(bool hidden);
  // Runs after a tap on the bar selected a controller.
  std::function<void(TabBarController&, ViewController&)> didSelect;

  void loadView() override;

 protected:
  std::vector<ViewControllerPtr> appearanceChildren() const override;

 private:
  void show(ViewController* vc);
  void rebuildBar();
  std::vector<ViewControllerPtr> list_;
  std::size_t selected_ = 0;
  ViewController* shown_ = nullptr;
  bool barHidden_ = false;
  std::shared_ptr<View> bar_;
};

}  // namespace plat
