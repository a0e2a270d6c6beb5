#include "platform/web/WebView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
std::shared_ptr<WebBackend> gBackend;
std::vector<WebView*>& registry() {
  static std::vector<WebView*> views;
  return views;
}

class FunctionSchemeHandler : public URLSchemeHandler {
 public:
  using Fn = std::function<void(WebView&, const URLRequest&, std::function<void(URLSchemeResponse)>)>;
  explicit FunctionSchemeHandler(Fn fn) : fn_(std::move(fn)) {}
  void startTask(WebView& w, const URLRequest& r, std::function<void(URLSchemeResponse)> respond) override {
    fn_(w, r, std::move(respond));
  }

 private:
  Fn fn_;
};
}  // namespace

void setWebBackend(std::shared_ptr<WebBackend> backend) { gBackend = std::move(backend); }
bool hasWebBackend() { return gBackend != nullptr; }
WebBackend& webBackend() {
  if (!gBackend) {
    std::fputs("appshell: no web backend installed\n", stderr);
    std::abort();
  }
  return *gBackend;
}

WebsiteDataStore& WebsiteDataStore::defaultDataStore() { return webBackend().defaultDataStore(); }

void WebBackend::setResourceRewrites(std::vector<ResourceRewrite> rewrites) {
  if (rewrites == rewrites_) return;
  rewrites_ = std::move(rewrites);
  resourceRoutingChanged();
}

void WebBackend::registerSchemeForCustomProtocol(const std::string& scheme) {
  if (routedSchemes_.insert(urlScheme(scheme + ":")).second) resourceRoutingChanged();
}

void WebBackend::unregisterSchemeForCustomProtocol(const std::string& scheme) {
  if (routedSchemes_.erase(urlScheme(scheme + ":")) > 0) resourceRoutingChanged();
}

void WebViewConfiguration::setURLSchemeHandler(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme) {
  std::string s = urlScheme(scheme + ":");
  if (s.empty()) return;
  if (handler)
    schemes_[s] = std::move(handler);
  else
    schemes_.erase(s);
}

void WebViewConfiguration::setURLSchemeHandler(
    std::function<void(WebView&, const URLRequest&, std::function<void(URLSchemeResponse)>)> handler,
    const std::string& scheme) {
  setURLSchemeHandler(handler ? std::make_shared<FunctionSchemeHandler>(std::move(handler)) : nullptr, scheme);
}

std::shared_ptr<URLSchemeHandler> WebViewConfiguration::urlSchemeHandler(const std::string& scheme) const {
  auto it = schemes_.find(urlScheme(scheme + ":"));
  return it == schemes_.end() ? nullptr : it->second;
}

std::shared_ptr<WebView> WebView::create(Rect frame, const WebViewConfiguration& configuration) {
  return webBackend().createWebView(frame, configuration);
}

WebView::WebView(Rect frame, const WebViewConfiguration& configuration)
    : View(frame), configuration_(configuration) {
  if (!configuration_.userContentController) configuration_.userContentController = UserContentController::create();
  registry().push_back(this);
}

WebView::~WebView() { std::erase(registry(), this); }

std::vector<WebView*> WebView::liveWebViews() { return registry(); }

int WebView::addObserver(PropertyObserver observer) {
  int id = nextObserver_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void WebView::removeObserver(int id) {
  std::erase_if(observers_, [&](const auto& o) { return o.first == id; });
}

void WebView::notify(WebViewProperty property) {
  auto copy = observers_;  // an observer may remove itself
  for (auto& [id, o] : copy) o(*this, property);
}

void WebView::decideAction(const NavigationAction& action, DecisionHandler decide) {
  if (auto d = navigationDelegate())
    d->decidePolicyForNavigationAction(*this, action, std::move(decide));
  else
    decide(PolicyDecision::Allow);
}

void WebView::decideResponse(const NavigationResponse& response, DecisionHandler decide) {
  if (auto d = navigationDelegate())
    d->decidePolicyForNavigationResponse(*this, response, std::move(decide));
  else
    decide(PolicyDecision::Allow);
}

bool WebView::deliverScriptMessage(ScriptMessage message) {
  message.webView = this;
  // Keep the controller alive even if the handler drops this web view.
  auto ucc = configuration_.userContentController;
  return ucc->deliver(message);
}

}  // namespace plat
