#include "web/FeatureOffAlert.h"

#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<plat::AlertController> makeAlert(const FeatureOffAlert& alert, plat::AlertActionStyle style,
                                                 std::function<void(const plat::AlertAction&)> handler = {}) {
  auto controller = plat::AlertController::make(alert.title, alert.message);
  controller->addAction({alert.button, style, std::move(handler)});
  return controller;
}

// Standalone alerts belong to the app while they are up: each one's window is
// kept here until its button is tapped.
std::vector<std::shared_ptr<plat::Window>>& standaloneWindows() {
  static std::vector<std::shared_ptr<plat::Window>> windows;
  return windows;
}

void showStandalone(const FeatureOffAlert& alert) {
  auto window = plat::Window::make();
  window->setWindowLevel(plat::Window::LevelAlert);
  auto root = plat::ViewController::make();
  window->setRootViewController(root);
  window->setHidden(false);
  standaloneWindows().push_back(window);
  std::weak_ptr<plat::Window> weak = window;
  auto controller = makeAlert(alert, plat::AlertActionStyle::Cancel, [weak](const plat::AlertAction&) {
    auto w = weak.lock();
    if (!w) return;
    w->setHidden(true);
    std::erase(standaloneWindows(), w);
  });
  root->presentViewController(controller, true);
}

}  // namespace

void PlatformFeatureOffAlertPresenter::show(const FeatureOffAlert& alert) {
  if (alert.form == AlertForm::Standalone) {
    showStandalone(alert);
    return;
  }
  if (alert.form != AlertForm::Presented) return;
  plat::View* container = container_ ? container_() : nullptr;
  plat::Window* window = container ? container->window() : nullptr;
  plat::ViewController* root = window ? window->rootViewController() : nullptr;
  if (!root) return;
  root->presentViewController(makeAlert(alert, plat::AlertActionStyle::Default), true);
}
