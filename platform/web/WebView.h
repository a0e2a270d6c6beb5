// The web view: a View that shows web pages. The web container drives it; the
// installed backend makes the real one (headless: scripted for tests; desktop:
// WebKitGTK). Everything runs on the main thread; completions and delegate calls
// come on the main thread, never inside the call that started them unless said.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/View.h"
#include "platform/web/ResourceRewrite.h"
#include "platform/web/UserContentController.h"
#include "platform/web/WebTypes.h"
#include "platform/web/WebViewConfiguration.h"
#include "platform/web/WebsiteDataStore.h"

namespace plat {

class WebView;

// Navigation decisions and load events. Every operation is optional: the
// defaults allow and do nothing.
class WebNavigationDelegate {
 public:
  virtual ~WebNavigationDelegate() = default;
  virtual void decidePolicyForNavigationAction(WebView&, const NavigationAction&, DecisionHandler decide) {
    decide(PolicyDecision::Allow);
  }
  virtual void decidePolicyForNavigationResponse(WebView&, const NavigationResponse&, DecisionHandler decide) {
    decide(PolicyDecision::Allow);
  }
  virtual void didStartProvisionalNavigation(WebView&) {}
  virtual void didCommitNavigation(WebView&) {}
  virtual void didFinishNavigation(WebView&) {}
  // A failure after the page committed.
  virtual void didFailNavigation(WebView&, const WebError&) {}
  // A failure before the page committed.
  virtual void didFailProvisionalNavigation(WebView&, const WebError&) {}
};

// New windows and the pages' script panels. Without a delegate (or with the
// defaults) no window is made and panels answer at once: alert done, confirm
// NO, prompt nothing.
class WebUIDelegate {
 public:
  virtual ~WebUIDelegate() = default;
  // A page asks for a new window (a link with a target, window.open). Answer a
  // new web view made with `configuration` to show it there, or nothing.
  virtual std::shared_ptr<WebView> createWebView(WebView&, const WebViewConfiguration& /*configuration*/,
                                                 const NavigationAction&) {
    return nullptr;
  }
  virtual void runJavaScriptAlertPanel(WebView&, const std::string& /*message*/, const FrameInfo&,
                                       std::function<void()> completion) {
    completion();
  }
  virtual void runJavaScriptConfirmPanel(WebView&, const std::string& /*message*/, const FrameInfo&,
                                         std::function<void(bool)> completion) {
    completion(false);
  }
  virtual void runJavaScriptTextInputPanel(WebView&, const std::string& /*prompt*/, const std::string& /*defaultText*/,
                                           const FrameInfo&,
                                           std::function<void(std::optional<std::string>)> completion) {
    completion(std::nullopt);
  }
};

// Scrolling of the page. A drag is the user's: a touch or pointer drag, or on
// the desktop a burst of wheel, scroll-bar or key scrolling. A page that
// scrolls itself (window.scrollTo) reports only scrollViewDidScroll.
class WebScrollDelegate {
 public:
  virtual ~WebScrollDelegate() = default;
  virtual void scrollViewWillBeginDragging(WebView&) {}
  virtual void scrollViewDidEndDragging(WebView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(WebView&) {}
  virtual void scrollViewDidScroll(WebView&) {}
};

// Observable properties (the change callbacks run after the value changed).
enum class WebViewProperty { URL, Title, EstimatedProgress, Loading, CanGoBack, CanGoForward };

// A script's answer: its value (JSON-like: null for undefined), or an error.
using ScriptCompletion = std::function<void(Value result, std::optional<WebError> error)>;

class WebView : public View, private RefreshSurface {
 public:
  // A web view of the installed backend. The configuration is copied; its user
  // content controller and scheme handlers stay shared.
  static std::shared_ptr<WebView> create(Rect frame, const WebViewConfiguration& configuration = {});

  ~WebView() override;
  const char* kind() const override { return "WebView"; }
  const WebViewConfiguration& configuration() const { return configuration_; }

  // Loading.
  virtual void load(const URLRequest& request) = 0;
  virtual void loadHTMLString(const std::string& html, const std::string& baseUrl) = 0;
  virtual void reload() = 0;
  virtual void stopLoading() = 0;

  // History.
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual BackForwardList backForwardList() const = 0;
  virtual void goToBackForwardItem(const BackForwardItem& item) = 0;

  // State. The address is the empty text before the first load.
  virtual std::string url() const = 0;
  virtual std::string title() const = 0;
  virtual double estimatedProgress() const = 0;
  virtual bool isLoading() const = 0;

  // Runs a script in the main frame's page. A script whose value is a promise
  // answers an error (prefix it with `void` when the value does not matter).
  virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {}) = 0;

  // User agent: the custom one (empty: the engine's own) and the engine's own.
  virtual std::string customUserAgent() const = 0;
  virtual void setCustomUserAgent(const std::string& userAgent) = 0;
  virtual std::string defaultUserAgent() const = 0;

  // A picture of what the view shows, as PNG bytes at the screen's scale.
  virtual void takeSnapshot(std::function<void(std::optional<Bytes> png, std::optional<WebError>)> completion) = 0;

  // The page's scroll state, in points. While the user pulls the page down at
  // its top (only with a refresh header) the vertical offset is minus the
  // pulled distance; setting an offset ends such a pull.
  Point contentOffset() const;
  void setContentOffset(Point offset);
  EdgeInsets contentInset() const { return contentInset_; }
  virtual void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
  // Height of the page's content in points, as the backend last measured it (0 unknown).
  double contentHeight() const { return contentHeight_; }
  void setContentHeight(double height) { contentHeight_ = height; }
  bool showsVerticalScrollIndicator() const { return verticalIndicator_; }
  virtual void setShowsVerticalScrollIndicator(bool shows) { verticalIndicator_ = shows; }

  // The engine's own back and forward swipes.
  bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
  virtual void setAllowsBackForwardNavigationGestures(bool allows) { backForwardGestures_ = allows; }
  // The engine's own menu on a long press (desktop: a secondary click) on links
  // and images; off when the app shows its own.
  bool isContextMenuEnabled() const { return contextMenu_; }
  virtual void setContextMenuEnabled(bool enabled) { contextMenu_ = enabled; }

  // The pull-to-refresh header (none by default). With one, a drag that starts
  // downward while the page is at its top pulls the header into view over the
  // page's top edge; released past the header's height it starts refreshing
  // and stays open until its owner ends the refresh.
  void setRefreshHeader(RefreshHeaderPtr header);
  RefreshHeader* refreshHeader() const { return header_.get(); }
  // How far the page stands below the web view's top now: the pulled distance
  // while it is pulled, the header's height while the header refreshes, else 0.
  // The header fills that room above the page; the page's own size stays.
  double refreshOpening() const { return header_ ? std::max(pulled_, hold_) : 0; }
  // The pan that pulls the page down (none without a header).
  PanGestureRecognizer* pullGestureRecognizer() const { return pull_.get(); }

  // Delegates are held weakly, as the phone's are.
  void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> d) { navigationDelegate_ = std::move(d); }
  void setUIDelegate(std::weak_ptr<WebUIDelegate> d) { uiDelegate_ = std::move(d); }
  void setScrollDelegate(std::weak_ptr<WebScrollDelegate> d) { scrollDelegate_ = std::move(d); }
  std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
  std::shared_ptr<WebUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
  std::shared_ptr<WebScrollDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

  // Property observation; the id is never 0.
  using PropertyObserver = std::function<void(WebView&, WebViewProperty)>;
  int addObserver(PropertyObserver observer);
  void removeObserver(int id);

  // Web views of this process that are alive (the desktop window places them).
  static std::vector<WebView*> liveWebViews();

 protected:
  explicit WebView(Rect frame, const WebViewConfiguration& configuration);
  void notify(WebViewProperty property);
  // The page's own scroll offset, as the backend knows it, and scrolling it.
  virtual Point pageOffset() const = 0;
  virtual void setPageOffset(Point offset) = 0;

  // Backends call these to reach the delegates (with the defaults when none is set).
  void decideAction(const NavigationAction& action, DecisionHandler decide);
  void decideResponse(const NavigationResponse& response, DecisionHandler decide);
  // Delivers a script message to the configuration's handler of its name.
  bool deliverScriptMessage(ScriptMessage message);

 private:
  // RefreshSurface.
  double refreshPullDistance() const override { return pulled_; }
  bool refreshIsDragging() const override { return pulling_; }
  void setRefreshHold(double height) override { hold_ = height; }
  void placeRefreshHeader(RefreshHeader& header) override;
  void handlePull(PanGestureRecognizer& pan);
  void setPulled(double distance);

  WebViewConfiguration configuration_;
  RefreshHeaderPtr header_;
  std::shared_ptr<PanGestureRecognizer> pull_;
  double pulled_ = 0;  // how far the page is pulled down now
  double hold_ = 0;    // room a refreshing header holds open
  bool pulling_ = false;
  std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
  std::weak_ptr<WebUIDelegate> uiDelegate_;
  std::weak_ptr<WebScrollDelegate> scrollDelegate_;
  std::vector<std::pair<int, PropertyObserver>> observers_;
  int nextObserver_ = 1;
  EdgeInsets contentInset_;
  double contentHeight_ = 0;  // content height
  bool verticalIndicator_ = true;
  bool backForwardGestures_ = false;
  bool contextMenu_ = true;
};

// What a backend provides: web views and the default data store.
class WebBackend {
 public:
  virtual ~WebBackend() = default;
  virtual std::shared_ptr<WebView> createWebView(Rect frame, const WebViewConfiguration& configuration) = 0;
  virtual WebsiteDataStore& defaultDataStore() = 0;
  // The folder where the engine keeps its HTTP cache while it runs, if it keeps
  // one on disk (its files are in use: the data store's removal empties it).
  virtual std::string engineCacheFolder() const { return {}; }
  // The engine's own user agent (a web view's before the app sets one); by
  // default a web view made for the question answers it.
  virtual std::string defaultUserAgent() {
    return createWebView(Rect(0, 0, 0, 0), WebViewConfiguration())->defaultUserAgent();
  }

  // The app's custom protocol handling, for every web view of the process: a
  // page's http or https request (not the page's own document) whose scheme is
  // registered here goes to the target of the first rewrite that fits it.
  // Nothing is rewritten until rewrites are set and a scheme is registered.
  void setResourceRewrites(std::vector<ResourceRewrite> rewrites);
  void registerSchemeForCustomProtocol(const std::string& scheme);
  void unregisterSchemeForCustomProtocol(const std::string& scheme);
  const std::vector<ResourceRewrite>& resourceRewrites() const { return rewrites_; }
  const std::set<std::string>& routedSchemes() const { return routedSchemes_; }
  // Where a page's request for `url` goes instead; none when it goes to the network.
  std::optional<std::string> routedResource(std::string_view url) const {
    return rewrittenResource(url, routedSchemes_, rewrites_);
  }

 protected:
  // The rewrites or the registered schemes changed.
  virtual void resourceRoutingChanged() {}

 private:
  std::vector<ResourceRewrite> rewrites_;
  std::set<std::string> routedSchemes_;
};

void setWebBackend(std::shared_ptr<WebBackend> backend);
bool hasWebBackend();
WebBackend& webBackend();

}  // namespace plat
