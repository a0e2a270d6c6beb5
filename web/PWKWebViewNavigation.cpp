// Navigation decisions and load events of the container's web views.
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "shell/GetPlist.h"
#include "web/PWKWebView.h"

namespace {
// One trailing "/" removed, as the router trims links.
std::string trimmedLink(const std::string& url) {
  if (!url.empty() && url.back() == '/') return url.substr(0, url.size() - 1);
  return url;
}

bool isPlainPage(const std::string& url) {
  return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("file:///");
}
}  // namespace

void PWKWebView::decidePolicyForNavigationAction(plat::WebView& webView, const plat::NavigationAction& action,
                                                 plat::DecisionHandler decide) {
  (void)webView;
  const std::string& address = action.request.url;
  const std::string link = trimmedLink(address);
  if (action.type == plat::NavigationType::LinkActivated && GetPlist::isOn("open_new_window")) {
    openNewWindowWithUrl(link);
    decide(plat::PolicyDecision::Cancel);
    return;
  }
  std::shared_ptr<PWKWebViewDelegate> host = delegate();
  if (!host || !host->respondsToShouldStartLoad()) {
    handleDataFromUrl(link);
    decide(plat::PolicyDecision::Allow);
    return;
  }
  if (!host->webViewShouldStartLoadWithRequest(*this, action.request)) {
    decide(plat::PolicyDecision::Cancel);
    return;
  }
  if (isPlainPage(address)) {
    handleDataFromUrl(link);
    decide(plat::PolicyDecision::Allow);
    return;
  }
  plat::logf("PWKWebView: %s is no web page; not loaded", address.c_str());
  decide(plat::PolicyDecision::Cancel);
}

void PWKWebView::didStartProvisionalNavigation(plat::WebView& webView) { pageStarted(webView); }

void PWKWebView::pageStarted(plat::WebView& webView) {
  handleDataFromUrl(webView.url());
  loadFail_ = false;
  if (GetPlist::isOn("is_hud") && GetPlist::isEqual("LoadType", "0")) progressView_->setHidden(false);
  if (auto host = delegate()) host->webViewDidStartLoad(*this);
}

void PWKWebView::didFinishNavigation(plat::WebView&) {
  if (auto host = delegate()) host->webViewDidFinishLoad(*this);
}

void PWKWebView::didFailNavigation(plat::WebView&, const plat::WebError& error) {
  plat::logf("PWKWebView: load of %s failed after commit: %d", error.failingUrl.c_str(), error.code);
}

void PWKWebView::didFailProvisionalNavigation(plat::WebView&, const plat::WebError& error) {
  if (error.code == plat::WebError::FrameLoadInterrupted) return;
  errorCode_ = error.code;
  loadFail_ = true;
  if (auto host = delegate()) host->webViewDidFailLoad(*this, error);
}

std::shared_ptr<plat::WebView> PWKWebView::createWebView(plat::WebView& webView, const plat::WebViewConfiguration&,
                                                         const plat::NavigationAction& action) {
  // A link that asks for a new browsing window opens in the same web view.
  if (!action.targetIsMainFrame()) webView.load(action.request);
  return nullptr;
}
