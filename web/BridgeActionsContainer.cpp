// The rows that act on the web container itself: clipboard, build number,
// pull-to-refresh, stacked windows, local resources and opening other apps.
#include <string>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "platform/device/Clipboard.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {
constexpr const char* kCopied = "复制成功";
}

void BridgeActions::registerContainerRows(PWKWebView& container, BridgeDispatch& d) {
  PWKWebView* c = &container;  // the dispatch belongs to the container: it lives as long

  d.registerAction("copyUrlToClipboard", [c](const BridgeRequest&) {
    plat::Clipboard::general().setText(c->myWebView()->url());
    c->showMessage(kCopied);
  });
  // Nothing to copy is not reported as copied.
  d.registerAction("copyText", [c](const BridgeRequest& r) {
    const std::optional<std::string> content = text(r.message, "content");
    if (!content) return;
    plat::Clipboard::general().setText(*content);
    c->showMessage(kCopied);
  });
  d.registerAction("getBuild", [c](const BridgeRequest& r) {
    const plat::Value& build = GetPlist::getObjectFormKey("buildVersion");
    if (build.isNull()) return;
    answer(*c, r, ConfigValue::formatted(build));
  });
  d.registerAction("downRefresh", [c](const BridgeRequest& r) {
    const bool open = flag(r.message, "open");
    const bool forever = flag(r.message, "forever");
    c->setCanRefresh(open);
    c->setChangeRefresh(!forever);
    if (forever) c->setRefState(open);
  });
  d.registerAction("OpenWindow",
                   [c](const BridgeRequest& r) { c->openNewWindowWithUrl(text(r.message, "url").value_or("")); });
  d.registerAction("CloseTopWindow", [c](const BridgeRequest&) { c->closeWindowWithRefresh(false); });
  d.registerAction("CloseTopWindowRefresh", [c](const BridgeRequest&) { c->closeWindowWithRefresh(true); });
  // Through the container, so that its next navigation knows the routing's state.
  d.registerAction("UNReplacementResource", [c](const BridgeRequest&) { c->wkUNRegisterScheme(); });
  d.registerAction("ReplacementResource", [c](const BridgeRequest&) { c->wkRegisterScheme(); });
  d.registerAction("ControlOpenApp", [c](const BridgeRequest& r) {
    if (GetPlist::isEqual(r.row.configText, "3")) return;
    c->setIsOpenOtherApp(flag(r.message, "type"));
  });
}
