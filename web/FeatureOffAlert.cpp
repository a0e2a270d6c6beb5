/*
 * Builds a one-button alert from a FeatureOffAlert and chooses its host by form: a window of its
 * own, or the root controller of the container's window.
 */
#include "web/FeatureOffAlert.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<plat::AlertController> makeAlert(const FeatureOffAlert& alert, plat::AlertActionStyle style) {
  auto controller = plat::AlertController::make(alert.title, alert.message);
  controller->addAction({alert.button, style, {}});
  return controller;
}

void showStandalone(const FeatureOffAlert& alert) {
  plat::AlertController::presentInOwnWindow(makeAlert(alert, plat::AlertActionStyle::Cancel));
}

}  // namespace

void PlatformFeatureOffAlertPresenter::show(const FeatureOffAlert& alert) {
  if (alert.form == AlertForm::Standalone) {
    showStandalone(alert);
    return;
  }
  if (alert.form != AlertForm::Presented) return;
  // The container is asked anew on each call, so the alert follows its current window; a null at
  // any link shows nothing.
  plat::View* container = container_ ? container_() : nullptr;
  plat::Window* window = container ? container->window() : nullptr;
  plat::ViewController* root = window ? window->rootViewController() : nullptr;
  if (!root) return;
  root->presentViewController(makeAlert(alert, plat::AlertActionStyle::Default), true);
}
