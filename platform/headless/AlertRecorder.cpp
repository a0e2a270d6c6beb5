/*
 * Keeps a list of presented alerts, filled by an observer on AlertController, from which the alert
 * still on screen is found and its button tapped.
 */
#include "platform/headless/AlertRecorder.h"

namespace plat::headless {

AlertRecorder::AlertRecorder() {
  // The observer holds a bare this, so the destructor has to remove it.
  AlertController::setPresentationObserver([this](AlertController& a) {
    Record r{a.title(), a.message(), {}, std::static_pointer_cast<AlertController>(a.shared_from_this())};
    for (auto& action : a.actions()) r.actions.push_back(action.title);
    records_.push_back(std::move(r));
  });
}

AlertRecorder::~AlertRecorder() { AlertController::setPresentationObserver(nullptr); }

AlertController* AlertRecorder::visibleAlert() const {
  // Newest first; alerts that are destroyed or no longer presented are passed over.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (auto a = it->alert.lock(); a && a->presentingViewController()) return a.get();
  return nullptr;
}

bool AlertRecorder::tapAction(const std::string& title, InputSimulator& input) {
  AlertController* alert = visibleAlert();
  Button* button = alert ? alert->buttonForAction(title) : nullptr;
  if (!button) return false;
  input.tapView(*button);
  return true;
}

}  // namespace plat::headless
