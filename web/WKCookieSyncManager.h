// The one shared owner of the web views' process pool (so that every container
// web view uses the app's one network session and shares its cookies), and the
// copy of the shared cookies into a page at `url`. Lives for the whole run; all
// of it runs on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/web/WebView.h"

class WKCookieSyncManager : public plat::WebNavigationDelegate,
                            public std::enable_shared_from_this<WKCookieSyncManager> {
 public:
  static WKCookieSyncManager& sharedWKCookieSyncManager();

  // The shared pool, made once.
  const std::shared_ptr<plat::WebProcessPool>& processPool();
  void setProcessPool(std::shared_ptr<plat::WebProcessPool> pool) { processPool_ = std::move(pool); }

  // Loads `url` in a hidden web view of the shared pool and, when it has
  // loaded, sets every shared cookie that a request to `url` carries into that
  // page's cookie jar for one day. Nothing while `url` is unset.
  void setCookie();
  // Removes all website data of the default data store, site by site.
  void deleteWebCache(std::function<void()> completion = {});

  // The script that the copy evaluates for the given cookies (names and values
  // each as one escaped script string literal).
  static std::string cookieScript(const std::vector<plat::HTTPCookie>& cookies);

  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> url) { url_ = std::move(url); }
  const std::shared_ptr<plat::WebView>& webView() const { return webView_; }
  void setWebView(std::shared_ptr<plat::WebView> webView) { webView_ = std::move(webView); }

  void didFinishNavigation(plat::WebView& webView) override;

 private:
  std::shared_ptr<plat::WebProcessPool> processPool_;
  std::optional<std::string> url_;
  std::shared_ptr<plat::WebView> webView_;
};
