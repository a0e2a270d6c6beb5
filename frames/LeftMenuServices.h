// What the side menu takes from other parts of the app: the share panel, the
// system's share sheet and whether the share apps are installed. Start-up hands
// the app's implementation down once (LeftViewController::setServices); until
// then the "none" implementation answers, so a menu on its own (as in the
// menu's tests) runs without them. Tests derive from either implementation to
// watch a single call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "accounts/YItem.h"
#include "platform/ui/Image.h"

class LeftViewController;
namespace plat {
class View;
}

// What the system share sheet gets from the menu; a missing part is left out.
struct SystemShareItems {
  std::string title;
  plat::ImagePtr image;
  std::string url;
};

class LeftMenuServices {
 public:
  virtual ~LeftMenuServices() = default;
  // Shows the share panel over `window`; `select` gets the tapped item's title.
  virtual void showSharePanel(plat::View* window, const std::vector<YItem>& items,
                              std::function<void(const std::string& title)> select) = 0;
  // Presents the system's share sheet from the menu.
  virtual void presentSystemShare(LeftViewController& from, const SystemShareItems& share) = 0;
  // Whether the WeChat, QQ and Weibo apps are installed.
  virtual bool isWeChatInstalled() = 0;
  virtual bool isQQInstalled() = 0;
  virtual bool isWeiboInstalled() = 0;
};

// No panel and no sheet (both logged), no share app installed.
class LeftMenuNoServices : public LeftMenuServices {
 public:
  void showSharePanel(plat::View* window, const std::vector<YItem>& items,
                      std::function<void(const std::string& title)> select) override;
  void presentSystemShare(LeftViewController& from, const SystemShareItems& share) override;
  bool isWeChatInstalled() override { return false; }
  bool isQQInstalled() override { return false; }
  bool isWeiboInstalled() override { return false; }
};

// The app's: the share panel over the window (the key window when none is
// given), the platform's share sheet, and the share clients' installed checks.
class AppLeftMenuServices : public LeftMenuServices {
 public:
  void showSharePanel(plat::View* window, const std::vector<YItem>& items,
                      std::function<void(const std::string& title)> select) override;
  void presentSystemShare(LeftViewController& from, const SystemShareItems& share) override;
  bool isWeChatInstalled() override;
  bool isQQInstalled() override;
  bool isWeiboInstalled() override;
};
