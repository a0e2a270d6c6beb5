/*
 * Copies shared cookies into a page by script, and clears stored website data. The address must be
 * set before setCookie, which starts a hidden load; didFinishNavigation then fetches the cookies
 * and evaluates the script for those that match. The manager holds the hidden view meanwhile,
 * while the cookie callback holds it only weakly.
 */
#include "web/WKCookieSyncManager.h"

#include <mutex>

#include "accounts/UserManager.h"
#include "platform/foundation/Log.h"
#include "platform/web/WebsiteDataStore.h"
#include "web/ScriptText.h"

namespace {
// setCookie's `expires` counts days, since it is added to the day of the month; delCookie works by
// setting an expiry time that has already passed.
constexpr const char* kCookieFunctions =
    "function setCookie(name,value,expires)    {    var oDate=new Date();    oDate.setDate(oDate.getDate()+expires);"
    "    document.cookie=name+'='+value+';expires='+oDate;    }    function getCookie(name)    {    var arr = "
    "document.cookie.match(new RegExp('(^| )'+name+'=([^;]*)(;|$)'));    if(arr != null) return unescape(arr[2]); "
    "return null;    }    function delCookie(name)    {    var exp = new Date();    exp.setTime(exp.getTime() - 1);"
    "    var cval=getCookie(name);    if(cval!=null) document.cookie= name + '='+cval+';expires='+exp.toGMTString();"
    "    }";
}  // namespace

WKCookieSyncManager& WKCookieSyncManager::sharedWKCookieSyncManager() {
  // Held by a shared_ptr because setCookie calls shared_from_this, which needs a shared owner.
  static const std::shared_ptr<WKCookieSyncManager> manager = std::make_shared<WKCookieSyncManager>();
  return *manager;
}

const std::shared_ptr<plat::WebProcessPool>& WKCookieSyncManager::processPool() {
  static std::once_flag once;
  std::call_once(once, [this] {
    // A pool handed over through setProcessPool before the first call is kept; otherwise one is
    // made here.
    if (!processPool_) processPool_ = plat::WebProcessPool::create();
  });
  return processPool_;
}

void WKCookieSyncManager::setCookie() {
  if (!url_ || url_->empty() || !plat::hasWebBackend()) return;
  plat::WebViewConfiguration config;
  config.processPool = processPool();
  // A second call replaces the earlier hidden view, and the pointer test in didFinishNavigation
  // then ignores a late finish from the old one.
  webView_ = plat::WebView::create(plat::Rect(0, 0, 0, 0), config);
  webView_->setNavigationDelegate(std::shared_ptr<plat::WebNavigationDelegate>(shared_from_this(), this));
  webView_->load(plat::URLRequest(*url_));
}

std::string WKCookieSyncManager::cookieScript(const std::vector<plat::HTTPCookie>& cookies) {
  std::string script = kCookieFunctions;
  // A cookie named a with value 1 adds setCookie("a", "1", 1); to the script. With no cookies only
  // the function definitions remain.
  for (const plat::HTTPCookie& c : cookies)
    script += "setCookie(" + scriptStringLiteral(c.name) + ", " + scriptStringLiteral(c.value) + ", 1);";
  return script;
}

void WKCookieSyncManager::didFinishNavigation(plat::WebView& webView) {
  if (&webView != webView_.get() || !url_) return;
  std::weak_ptr<plat::WebView> weak = webView_;
  // Copied because the stored address may change before the cookies arrive.
  const std::string url = *url_;
  plat::WebsiteDataStore::defaultDataStore().httpCookieStore().getAllCookies(
      [weak, url](std::vector<plat::HTTPCookie> all) {
        auto page = weak.lock();
        if (!page) return;
        // Only the cookies that the page's own requests carry: a cookie of
        // another site must not become readable by this page.
        std::vector<plat::HTTPCookie> own;
        for (auto& c : all)
          if (UserManager::cookieMatchesUrl({c.name, c.value, c.domain, c.path, c.secure}, url))
            own.push_back(std::move(c));
        page->evaluateJavaScript(cookieScript(own), {});
      });
}

void WKCookieSyncManager::deleteWebCache(std::function<void()> completion) {
  if (!plat::hasWebBackend()) return;
  plat::WebsiteDataStore& store = plat::WebsiteDataStore::defaultDataStore();
  store.fetchDataRecords(plat::WebsiteDataAll,
                         [&store, completion = std::move(completion)](std::vector<plat::WebsiteDataRecord> records) {
                           // The removals share this counter, since each reports its own end. With
                           // three records it falls from 3 to 0, and the last callback to run
                           // calls the completion.
                           auto left = std::make_shared<std::size_t>(records.size());
                           // With no records no removal would ever report back, so the completion
                           // is called here.
                           if (records.empty() && completion) completion();
                           for (const plat::WebsiteDataRecord& record : records) {
                             const std::string name = record.displayName;
                             store.removeData(record.types, {record}, [name, left, completion] {
                               plat::logf("Cookies for %s deleted successfully", name.c_str());
                               if (--*left == 0 && completion) completion();
                             });
                           }
                         });
}
