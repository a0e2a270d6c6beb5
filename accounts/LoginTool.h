// Two alert helpers of the login layer, ready though nothing calls them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/AlertController.h"

// Hears which button of a standalone alert was tapped: 0 the cancel button,
// 1 the other one.
class LoginToolAlertDelegate {
 public:
  virtual ~LoginToolAlertDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(std::size_t index) = 0;
};

class LoginTool {
 public:
  // Presents, animated and full screen, an alert of that style whose two
  // actions do nothing but close it: `cancel` first, then `ok`.
  static void alertToolWithController(plat::ViewController& controller, const std::string& ok,
                                      const std::string& cancel, const std::string& title, const std::string& message,
                                      plat::AlertControllerStyle preferredStyle);
  // A standalone alert in a window of its own above the app's: `cancel`, then
  // `otherBtn` when it is not empty; the delegate (held weakly, may be empty)
  // hears the tapped button's index.
  static void alertToolWithTitle(const std::string& title, const std::string& message,
                                 std::weak_ptr<LoginToolAlertDelegate> delegate, const std::string& cancel,
                                 const std::string& otherBtn);
};
