#include "web/FeatureOffAlert.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<plat::AlertController> makeAlert(const FeatureOffAlert& alert, plat::AlertActionStyle style,
                                                 std::function<void(const plat::AlertAction&)> handler = {}) {
  auto controller = plat::AlertController::make(alert.title, alert.message);
  controller->addAction({alert.button, style, std::move(handler)});
  return controller;
}

void showStandalone(const FeatureOffAlert& alert) {
  auto window = plat::Window::make();
  window->setWindowLevel(plat::Window::LevelAlert);
  auto root = plat::ViewController::make();
  window->setRootViewController(root);
  window->setHidden(false);
  // The alert keeps its window alive while it is up (window -> root -> alert ->
  // button handler -> window); the handler lets the window go once tapped.
  auto controller = makeAlert(alert, plat::AlertActionStyle::Cancel,
                              [window](const plat::AlertAction&) mutable {
                                window->setHidden(true);
                                window.reset();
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
