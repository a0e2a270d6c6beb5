// What the frames hand to the start-up: the registration of the native URL
// patterns with the router, and the window with its root container (the side
// menu's controller, the main controller and the side-menu geometry).
#pragma once

#include <functional>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/Appenter.h"

class FramesStartup {
 public:
  // Makes the main controller of the root from the start-up's plan.
  using MainControllerFactory = std::function<plat::ViewControllerPtr(const MainControllerPlan&)>;

  // Hands the frames' side of the start-up down to the app shell, and the
  // services and hooks that the frames own down to their users (those that
  // nothing has set already). Without a factory the main controller is a plain
  // white controller.
  static void install(MainControllerFactory makeMain = {});

  // Makes the launch screens (guide pages, splash advertising, red packet,
  // privacy statement) the delegate of the root container's launch sequence in
  // each run.
  static void installLaunchScreens();

  // The window and the root: a new window of the screen's size, the shared
  // container with a new side menu, the main controller, the geometry and the
  // menu's restyling; then the window becomes key and visible.
  static void buildWindowAndRoot(const RootPlan& plan, const MainControllerFactory& makeMain);

  // The application window (none before the root is built).
  static const plat::WindowPtr& window();
  // Drops the window (tests that start the app again in one process).
  static void reset();
};
