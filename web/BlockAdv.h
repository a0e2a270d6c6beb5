// The ad-block hook of every web view. Installing it adds nothing to the
// pages, and the list text has no reader in the app: no ad-block list is
// applied to any page. The reader only fixes where the text would come from.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/web/UserContentController.h"

class BlockAdv {
 public:
  static constexpr const char* kDownloadedList = "/easylistchina+easylist.txt";
  static void registAdvJS(plat::UserContentController& userContentController,
                          const std::weak_ptr<plat::ScriptMessageHandler>& messageHandler);
  // The downloaded list (Documents), else the bundle's "ZRQADBlockList.txt",
  // followed by the bundle's "MyJS.txt"; none when neither part can be read.
  static std::optional<std::string> getEasyListText();
};
