/*
 * Serves the menu's requests in two ways: one class only logs them, the other opens the share
 * panel or builds a share sheet request from the parts that are present. The panel's choice comes
 * back through the select callback, while the sheet reports nothing back here. The installed
 * checks ask the SDK clients on each call and keep no result.
 */
#include "frames/LeftMenuServices.h"

#include "accounts/YPopView.h"
#include "frames/LeftViewController.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Window.h"

void LeftMenuNoServices::showSharePanel(plat::View*, const std::vector<YItem>&,
                                        std::function<void(const std::string&)>) {
  plat::log("LeftViewController: no share panel in this build");
}

void LeftMenuNoServices::presentSystemShare(LeftViewController&, const SystemShareItems&) {
  plat::log("LeftViewController: no system share sheet in this build");
}

void AppLeftMenuServices::showSharePanel(plat::View* window, const std::vector<YItem>& items,
                                         std::function<void(const std::string&)> select) {
  // A given window wins over the key window; with neither, the request is dropped and select is
  // never called.
  if (!window) window = plat::Window::keyWindow();
  if (!window) return;
  YPopView::showToView(*window, items, [select = std::move(select)](const YItem& item) {
    // Group entries are not choices, so a tap on one is ignored.
    if (!item.isGroup && select) select(item.title);
  });
}

void AppLeftMenuServices::presentSystemShare(LeftViewController& from, const SystemShareItems& share) {
  plat::ShareSheetRequest request;
  if (!share.title.empty()) request.items.push_back(plat::ShareActivityItem::ofText(share.title));
  if (share.image) request.items.push_back(plat::ShareActivityItem::ofImage(share.image));
  if (!share.url.empty()) request.items.push_back(plat::ShareActivityItem::ofUrl(share.url));
  plat::ShareSheet::present(&from, std::move(request));
}

bool AppLeftMenuServices::isWeChatInstalled() {
  // Without a registered client the app counts as not installed; the same holds for the two checks
  // below.
  return plat::sdk::clients().wechat && plat::sdk::clients().wechat->isInstalled();
}

bool AppLeftMenuServices::isQQInstalled() { return plat::sdk::clients().qq && plat::sdk::clients().qq->isInstalled(); }

bool AppLeftMenuServices::isWeiboInstalled() {
  return plat::sdk::clients().weibo && plat::sdk::clients().weibo->isInstalled();
}
