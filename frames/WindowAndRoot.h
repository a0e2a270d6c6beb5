// The application delegate's window-and-root step: the app window, made key and
// visible, whose root holds the main controller of the configured layout.
#pragma once

#include <memory>

#include "frames/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/Appenter.h"

class WindowAndRoot {
 public:
  // Makes buildWindowAndRoot the application delegate's window builder.
  static void install();
  static void buildWindowAndRoot(Appenter& appenter, const RootPlan& plan);
  // The window's root controller for the plan: for now the main page in a
  // navigation controller whose own bar stays hidden (the page draws its bar).
  static std::shared_ptr<plat::ViewController> makeRootController(const RootPlan& plan);
  // The single-page layout's web page controller, prepared as the plan says.
  static std::shared_ptr<ViewController> makeMainPage(const MainControllerPlan& plan);
  // The app window of the run (none before the step).
  static const std::shared_ptr<plat::Window>& window();
  // Lets the window and everything in it go (at the end of the run, while the
  // backend that made its web views is still there).
  static void close();
};
