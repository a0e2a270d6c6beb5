// The user agent of the container's web views: the engine's own, a token
// chosen by userAgentType (or the configured CustomUA), and the marker "zrq/1.0".
#include "base/GetPlist.h"
#include "web/PWKWebView.h"

namespace {
constexpr const char* kMarker = "zrq/1.0";

// The token that userAgentType names, compared as text; none for other values.
std::optional<std::string> configuredToken() {
  static const std::pair<const char*, const char*> kTokens[] = {
      {"0", "CriOS/47.0.2526.70 Safari/601.1.46"},
      {"1", "MicroMessenger/5.0.1"},
      {"3", "CK 2.0 Html5Plus"},
      {"4", "AliApp taobao"},
      {"5", "appbyme qianfan magapp mocuzapp"},
  };
  if (GetPlist::isEqual("userAgentType", "2")) return GetPlist::enumText("CustomUA");
  for (const auto& [type, token] : kTokens)
    if (GetPlist::isEqual("userAgentType", type)) return std::string(token);
  return std::nullopt;
}
}  // namespace

std::string PWKWebView::userAgentWithBase(const std::string& base) {
  std::string agent = base;
  if (std::optional<std::string> token = configuredToken()) agent += " " + *token;
  if (agent.find(kMarker) == std::string::npos) agent += std::string(" ") + kMarker;
  return agent;
}

void PWKWebView::creatUserAgent() {
  // Set on the web view's settings at once, from the engine's own user agent:
  // the first request of its first page already carries it.
  const std::shared_ptr<plat::WebView>& webView = myWebView();
  const std::string current = webView->customUserAgent();
  webView->setCustomUserAgent(userAgentWithBase(current.empty() ? webView->defaultUserAgent() : current));
}
