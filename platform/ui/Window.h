// A window: the root of a view tree, the size of the screen, at a level (higher
// levels lie above). Windows start hidden; makeKeyAndVisible shows one and makes
// it the key window. The root view controller's view fills it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

class ViewController;

class Window : public View {
 public:
  static constexpr double LevelNormal = 0;
  static constexpr double LevelStatusBar = 1000;
  static constexpr double LevelAlert = 2000;

  // A window with the screen's bounds.
  static std::shared_ptr<Window> make();
  explicit Window(Rect frame);
  ~Window() override;

  double windowLevel() const { return level_; }
  void setWindowLevel(double l) { assign(level_, l); }
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  void setHidden(bool h) override;
  static Window* keyWindow();
  // Every live window, back to front (by level, then by creation).
  static std::vector<std::shared_ptr<Window>> allWindows();
  // The frontmost shown window (overlays that belong to no page go there); none
  // when no window shows.
  static std::shared_ptr<Window> topmost();

  ViewController* rootViewController() const { return root_.get(); }
  const std::shared_ptr<ViewController>& rootViewControllerPtr() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> vc);

  const char* kind() const override { return "Window"; }

 private:
  double level_ = LevelNormal;
  std::shared_ptr<ViewController> root_;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace plat
