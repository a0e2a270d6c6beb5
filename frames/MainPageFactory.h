// The root container's main controller: the tab bar in the tab layout, else the
// web page controller that loads the start address, prepared from the start-up's plan.
#pragma once

#include <memory>

#include "frames/ViewController.h"
#include "shell/Appenter.h"

class MainPageFactory {
 public:
  // Fills the frames' start-up hooks with this factory as the main controller's maker.
  static void install();
  // The main controller for the plan: the tab bar, or the start page in a
  // navigation controller whose own bar stays hidden (the page draws its bar).
  static plat::ViewControllerPtr makeMainController(const MainControllerPlan& plan);
  // The web page controller, prepared as the plan says.
  static std::shared_ptr<ViewController> makeMainPage(const MainControllerPlan& plan);
  // A web page controller with the configured bar look (title colour, bar
  // image or colour at the bar alpha), as the tabs and native pages open them.
  static std::shared_ptr<ViewController> makeStyledWebPage();
};
