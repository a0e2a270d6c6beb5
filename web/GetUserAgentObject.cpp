#include "web/GetUserAgentObject.h"

#include "platform/web/WebView.h"

std::string GetUserAgentObject::getUserAgentString() {
  // The backend answers for its engine: no web view is made for the question.
  if (!userAgent_ && plat::hasWebBackend()) userAgent_ = plat::webBackend().defaultUserAgent();
  return userAgentString();
}

std::string GetUserAgentObject::userAgentString() { return userAgent_.value_or(std::string()); }
