#include "web/GetUserAgentObject.h"

#include "platform/web/WebView.h"

std::string GetUserAgentObject::getUserAgentString() {
  if (!userAgent_ && plat::hasWebBackend()) {
    // A web view made with default settings, used for its engine's answer only.
    std::shared_ptr<plat::WebView> webView = plat::WebView::create(plat::Rect(0, 0, 0, 0));
    userAgent_ = webView->defaultUserAgent();
  }
  return userAgentString();
}

std::string GetUserAgentObject::userAgentString() { return userAgent_.value_or(std::string()); }
