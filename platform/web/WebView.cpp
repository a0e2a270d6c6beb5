/*
 * Connects the platform-neutral web view to an installed backend and adds pull-to-refresh on top
 * of the page's scrolling. Creation goes through the backend, so one must be installed first; each
 * view then registers itself until it is destroyed. A pan recognizer feeds the pull distance,
 * which shows up as a negative content offset and drives the refresh header. Policy questions go
 * to the navigation delegate, and script messages to the configuration's content controller.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
std::shared_ptr<WebBackend> gBackend;
std::vector<WebView*>& registry() {
  static std::vector<WebView*> views;
  return views;
}

// Adapts a plain function to the handler interface, so the configuration stores one kind of
// handler however it was given.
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
  // Running without a backend is a setup error that ends the process, so callers need no null
  // check.
  if (!gBackend) {
    std::fputs("appshell: no web backend installed\n", stderr);
    std::abort();
  }
  return *gBackend;
}

WebsiteDataStore& WebsiteDataStore::defaultDataStore() { return webBackend().defaultDataStore(); }

void WebBackend::setResourceRewrites(std::vector<ResourceRewrite> rewrites) {
  // An equal list is dropped here, so the backend hears of routing changes only when the rules
  // differ.
  if (rewrites == rewrites_) return;
  rewrites_ = std::move(rewrites);
  resourceRoutingChanged();
}

void WebBackend::registerSchemeForCustomProtocol(const std::string& scheme) {
  // The added colon lets urlScheme lower and check a bare name: "HTTP" becomes "http". The hook
  // runs only if the set grew.
  if (routedSchemes_.insert(urlScheme(scheme + ":")).second) resourceRoutingChanged();
}

void WebBackend::unregisterSchemeForCustomProtocol(const std::string& scheme) {
  if (routedSchemes_.erase(urlScheme(scheme + ":")) > 0) resourceRoutingChanged();
}

void WebViewConfiguration::setURLSchemeHandler(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme) {
  std::string s = urlScheme(scheme + ":");
  if (s.empty()) return;
  // A null handler removes the entry for the scheme.
  if (handler)
    schemes_[s] = std::move(handler);
  else
    schemes_.erase(s);
}

void WebViewConfiguration::setURLSchemeHandler(
    std::function<void(WebView&, const URLRequest&, std::function<void(URLSchemeResponse)>)> handler,
    const std::string& scheme) {
  // An empty function becomes a null handler, so it also unregisters the scheme.
  setURLSchemeHandler(handler ? std::make_shared<FunctionSchemeHandler>(std::move(handler)) : nullptr, scheme);
}

std::shared_ptr<URLSchemeHandler> WebViewConfiguration::urlSchemeHandler(const std::string& scheme) const {
  auto it = schemes_.find(urlScheme(scheme + ":"));
  return it == schemes_.end() ? nullptr : it->second;
}

std::shared_ptr<WebView> WebView::create(Rect frame, const WebViewConfiguration& configuration) {
  return webBackend().createWebView(frame, configuration);
}

WebView::WebView(Rect frame, const WebViewConfiguration& configuration) : View(frame), configuration_(configuration) {
  // Every view ends up with a controller, which message delivery relies on without a test. Views
  // given the same one share its scripts and handlers.
  if (!configuration_.userContentController) configuration_.userContentController = UserContentController::create();
  registry().push_back(this);
}

WebView::~WebView() { std::erase(registry(), this); }

// The result is a snapshot of non-owning pointers, so an entry dangles once its view is destroyed.
std::vector<WebView*> WebView::liveWebViews() { return registry(); }

int WebView::addObserver(PropertyObserver observer) {
  int id = nextObserver_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void WebView::removeObserver(int id) {
  std::erase_if(observers_, [&](const auto& o) { return o.first == id; });
}

// ---- scroll offset and pull-to-refresh ----

Point WebView::contentOffset() const {
  Point p = pageOffset();
  // During a pull the page itself stays at its top, so the pull is reported instead: 40 points
  // down reads as y = -40.
  if (pulled_ > 0) p.y = -pulled_;
  return p;
}

void WebView::setContentOffset(Point offset) {
  // An explicit offset ends the pull first; otherwise contentOffset would go on reporting the pull
  // instead of the page's position.
  if (pulled_ > 0) {
    pulled_ = 0;
    if (header_) header_->surfaceChanged();
  }
  setPageOffset(offset);
}

void WebView::setRefreshHeader(RefreshHeaderPtr header) {
  // The old header is finished and detached while this view still holds it, before the new one
  // takes its place.
  if (header_) {
    header_->endRefreshing();
    header_->setSurface(nullptr);
    header_->removeFromSuperview();
  }
  header_ = std::move(header);
  if (!header_) {
    if (pull_) removeGestureRecognizer(pull_.get());
    pull_.reset();
    return;
  }
  header_->setSurface(this);
  header_->setUserInteractionEnabled(false);
  addSubview(header_);
  placeRefreshHeader(*header_);
  // The recognizer survives a change of header, since its callbacks read header_ afresh; only
  // setting no header removes it.
  if (pull_) return;
  pull_ = GestureRecognizer::make<PanGestureRecognizer>(
      [this](GestureRecognizer& g) { handlePull(static_cast<PanGestureRecognizer&>(g)); });
  // Only a drag that starts downward with the page at its top pulls; every
  // other drag stays the page's own.
  pull_->shouldBegin = [this](GestureRecognizer& g) {
    const Point t = static_cast<PanGestureRecognizer&>(g).translationInView(this);
    // With the page at its top, a first movement of (3, 10) starts a pull, while (10, 3) is too
    // sideways and (0, -10) goes up.
    return header_ && t.y > 0 && std::abs(t.y) > std::abs(t.x) && pageOffset().y <= 0;
  };
  addGestureRecognizer(pull_);
}

void WebView::setPulled(double distance) {
  if (distance == pulled_) return;
  // Stored before the delegate is called, so a contentOffset read in the callback already includes
  // the new distance.
  pulled_ = distance;
  if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
  if (header_) header_->surfaceChanged();
}

void WebView::handlePull(PanGestureRecognizer& pan) {
  // Delegate callbacks below may release the last outside reference to this view, so it holds
  // itself until the switch is done. This requires that a shared_ptr owns the view.
  auto keep = shared_from_this();
  switch (pan.state()) {
    case GestureState::Began:
      pulling_ = true;
      if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
      [[fallthrough]];
    case GestureState::Changed:
      // Dragging back above the start gives a negative translation, which is clamped to 0 so the
      // offset falls back to the page's own.
      setPulled(std::max(0.0, pan.translationInView(this).y));
      break;
    case GestureState::Ended:
    case GestureState::Cancelled:
      pulling_ = false;
      // The header is told of the release while pulled_ still holds the final distance; resetting
      // it first would hide how far the pull went.
      if (header_) header_->surfaceChanged(true);
      // The page springs back to its top (the header stays open while refreshing).
      setPulled(0);
      if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, false);
      break;
    default:
      break;
  }
}

void WebView::placeRefreshHeader(RefreshHeader& header) {
  const double h = header.frame().height();
  const double open = refreshOpening();
  // The header hangs from above the top edge: with a height of 60 and an opening of 20 it sits at
  // y = -40, showing its lower 20 points.
  header.setFrame(Rect(0, open - h, bounds().width(), h));
  header.setHidden(open <= 0);
  bringSubviewToFront(&header);
}

void WebView::notify(WebViewProperty property) {
  auto copy = observers_;  // an observer may remove itself
  for (auto& [id, o] : copy) o(*this, property);
}

void WebView::decideAction(const NavigationAction& action, DecisionHandler decide) {
  // The delegate takes over the handler and may answer later; without a delegate the navigation is
  // allowed at once.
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
  // The message was taken by value, so the pointer to this view is set on a private copy that
  // lasts for the call.
  message.webView = this;
  // Keep the controller alive even if the handler drops this web view.
  auto ucc = configuration_.userContentController;
  return ucc->deliver(message);
}

}  // namespace plat
