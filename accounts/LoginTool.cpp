/*
 * Builds alerts with the cancel action first and presents them, either from a given controller or
 * in a window of their own that reports taps to a delegate.
 */
#include "accounts/LoginTool.h"

void LoginTool::alertToolWithController(plat::ViewController& controller, const std::string& ok,
                                        const std::string& cancel, const std::string& title, const std::string& message,
                                        plat::AlertControllerStyle preferredStyle) {
  auto alert = plat::AlertController::make(title, message, preferredStyle);
  alert->addAction({cancel, plat::AlertActionStyle::Cancel, {}});
  alert->addAction({ok, plat::AlertActionStyle::Default, {}});
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  controller.presentViewController(alert, true);
}

void LoginTool::alertToolWithTitle(const std::string& title, const std::string& message,
                                   std::weak_ptr<LoginToolAlertDelegate> delegate, const std::string& cancel,
                                   const std::string& otherBtn) {
  auto alert = plat::AlertController::make(title, message);
  // Makes the handler for one index. It copies the weak pointer and the index, since the tap comes
  // after this function has returned; a delegate that is gone by then is simply not told.
  auto tapped = [delegate](std::size_t index) {
    return [delegate, index](const plat::AlertAction&) {
      if (auto d = delegate.lock()) d->alertViewClickedButtonAtIndex(index);
    };
  };
  alert->addAction({cancel, plat::AlertActionStyle::Cancel, tapped(0)});
  if (!otherBtn.empty()) alert->addAction({otherBtn, plat::AlertActionStyle::Default, tapped(1)});
  plat::AlertController::presentInOwnWindow(alert);
}
