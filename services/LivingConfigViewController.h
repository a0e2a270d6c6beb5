// The liveness settings screen: a toggle per action, one for doing them in
// order, and the number of actions to ask. It edits the shared LivingConfigModel
// (emptied when the screen loads). Nothing in the app opens it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class LivingConfigViewController : public plat::ViewController {
 public:
  static std::shared_ptr<LivingConfigViewController> make() { return std::make_shared<LivingConfigViewController>(); }

  std::shared_ptr<plat::TextField> numTextField;
  // The action toggles in action-number order, the order toggle, the close button.
  std::vector<std::shared_ptr<plat::Button>> actionButtons;
  std::shared_ptr<plat::Button> orderButton, closeButton;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void liveEyeAction(plat::Button& sender);
  void liveMouthAction(plat::Button& sender);
  void liveHeadRightAction(plat::Button& sender);
  void liveHeadLeftAction(plat::Button& sender);
  void liveHeadUpAction(plat::Button& sender);
  void liveHeadDownAction(plat::Button& sender);
  void liveYawAction(plat::Button& sender);
  void isByOrderAction(plat::Button& sender);
  // The count field's editing ended (the field resigned).
  void textFieldDidEndEditing();
  void closeAction();

 private:
  void toggleAction(plat::Button& sender, int action);
};
