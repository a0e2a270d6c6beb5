// Navigation decisions, responses, load events and script panels of the
// container's web views.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "accounts/UserManager.h"
#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "base/ReadUrlScheme.h"
#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebsiteDataStore.h"
#include "shell/Appenter.h"
#include "web/PWKWebView.h"
#include "web/ScriptText.h"
#include "web/WKCookieSyncManager.h"

namespace {
// One trailing "/" removed, as the router trims links.
std::string trimmedLink(const std::string& url) {
  if (!url.empty() && url.back() == '/') return url.substr(0, url.size() - 1);
  return url;
}

// Schemes are compared without case ("HTTP://", "File:" are the same schemes).
bool isWebPage(const std::string& url) {
  const std::string scheme = plat::urlScheme(url);
  return scheme == "http" || scheme == "https";
}

bool isFileAddress(const std::string& url) { return plat::urlScheme(url) == "file"; }

// The remote script with a space put back after each "function" that runs into
// a name ("functionf(){}"). Only the keyword is touched: "function" inside a
// longer name or followed by anything but a name (a "function" text, "function(")
// stays as it is.
std::string spacedFunctionKeywords(std::string script) {
  const auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  for (std::size_t at = 0; (at = script.find("function", at)) != std::string::npos; at += 8) {
    const std::size_t after = at + 8;
    if (at > 0 && nameChar(script[at - 1])) continue;
    if (after >= script.size() || !nameChar(script[after]) || std::isdigit(static_cast<unsigned char>(script[after])))
      continue;
    script.insert(after, 1, ' ');
  }
  return script;
}

// A page's own text that goes into an outside address: decoded once (the page
// may have encoded it already), then encoded as one address component.
std::string componentText(std::string_view text) {
  std::optional<std::string> decoded = StringExtras::URLDecodedString(text);
  return plat::percentEncode(decoded ? *decoded : std::string(text));
}

// Whether `path` is `folder` or lies below it; both canonical.
bool isInside(const std::filesystem::path& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  const std::string inside = base.string() == "/" ? "/" : base.string() + "/";
  return path == base || path.string().starts_with(inside);
}

// The file a "file:" address names, when it lies inside the app bundle or the
// app's data root once every link on its way is resolved; else none.
std::optional<std::string> appFilePathOf(const std::string& url) {
  // Only "file://" with an empty host: "file:/x" and "file://localhost/x" are
  // other spellings that no page of the app uses.
  if (!isFileAddress(url) || url.size() < 8 || url.compare(4, 4, ":///") != 0) return std::nullopt;
  std::string path = url.substr(std::string_view("file://").size());
  if (auto q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
  std::optional<std::string> decoded = StringExtras::URLDecodedString(path);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::canonical(*decoded, ec);
  if (ec) return std::nullopt;
  if (!isInside(file, plat::Bundle::main().directory()) && !isInside(file, plat::AppFolders::root()))
    return std::nullopt;
  return file.string();
}

plat::ScriptCompletion logged(std::string what) {
  return [what = std::move(what)](const plat::Value& value, const std::optional<plat::WebError>& error) {
    if (error)
      plat::logf("PWKWebView: %s: %s", what.c_str(), error->description.c_str());
    else
      plat::logf("PWKWebView: %s: %s", what.c_str(), value.toJson().c_str());
  };
}
}  // namespace

void PWKWebView::wkRegisterScheme() {
  isWKRegisterScheme_ = true;
  if (!plat::hasWebBackend()) return;
  plat::webBackend().registerSchemeForCustomProtocol("http");
  plat::webBackend().registerSchemeForCustomProtocol("https");
}

void PWKWebView::wkUNRegisterScheme() {
  isWKRegisterScheme_ = false;
  if (!plat::hasWebBackend()) return;
  plat::webBackend().unregisterSchemeForCustomProtocol("http");
  plat::webBackend().unregisterSchemeForCustomProtocol("https");
}

void PWKWebView::openAndCloseWKRegisterSchemeWithSwitch(bool on) {
  if (!GetPlist::isOn("isReadResource") || on == isWKRegisterScheme_) return;
  if (on)
    wkRegisterScheme();
  else
    wkUNRegisterScheme();
}

void PWKWebView::loadBundleFile(const plat::URLRequest& request) {
  trustedFileUrl_ = request.url;
  myWebView()->load(request);
}

bool PWKWebView::fileLoadAllowed(plat::WebView& webView, const std::string& address) {
  const bool trusted = !trustedFileUrl_.empty() && address == trustedFileUrl_;
  if (trusted) trustedFileUrl_.clear();
  // Whatever page asks, only the app's own files load.
  if (!appFilePathOf(address)) return false;
  if (trusted) return true;
  // And only a page that is itself one of them may ask; a web view that shows
  // nothing yet is loading the app's own first page.
  const std::string current = webView.url();
  return current.empty() || current == "about:blank" || appFilePathOf(current).has_value();
}

void PWKWebView::decidePolicyForNavigationAction(plat::WebView& webView, const plat::NavigationAction& action,
                                                 plat::DecisionHandler decide) {
  const std::string& address = action.request.url;
  const auto allow = [&](const std::string& link) {
    handleDataFromUrl(link);
    decide(plat::PolicyDecision::Allow);
  };
  const auto cancel = [&] { decide(plat::PolicyDecision::Cancel); };

  // The login page has ended: back to the page that opened it.
  if (address == plat::BuildSettings::get("login_finished_url")) {
    plat::ViewController* host = viewController();
    plat::NavigationController* nav = host ? host->navigationController() : nullptr;
    if (nav && nav->viewControllers().size() > 1) nav->popViewController(true);
    return cancel();
  }
  const std::string link = trimmedLink(address);
  if (!link.empty() && root().openNativePage(*this, link)) return cancel();

  openAndCloseWKRegisterSchemeWithSwitch(true);
  std::string method = action.request.method;
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
  postStarting_ = method == "POST";
  if (postStarting_) openAndCloseWKRegisterSchemeWithSwitch(false);

  // The local copy of the page is loaded in place of the page, once.
  if (decideLocalPage(webView, action)) return cancel();

  if (action.type == plat::NavigationType::LinkActivated && GetPlist::isOn("open_new_window")) {
    openNewWindowWithUrl(link);
    return cancel();
  }
  if (isFileAddress(address) && !fileLoadAllowed(webView, address)) {
    plat::logf("PWKWebView: %s refused: the page is no page of the app", address.c_str());
    return cancel();
  }

  std::shared_ptr<PWKWebViewDelegate> host = delegate();
  if (!host || !host->respondsToShouldStartLoad()) return allow(link);
  if (!host->webViewShouldStartLoadWithRequest(*this, action.request)) return cancel();

  if (decidePaymentReturn(webView, action, link, decide)) return;
  if (decideOutsideApp(address)) return cancel();

  // A local file passed the bundle rule above; it is loaded in place, never handed
  // to another application.
  if (isWebPage(address) || isFileAddress(address)) return allow(link);
  // An address for another app; a frame's own (about:blank and the like) and an
  // address without a scheme are only cancelled.
  if ((action.targetIsMainFrame() || !action.targetFrame) && !plat::urlScheme(address).empty())
    openOutside(address);
  else
    plat::logf("PWKWebView: %s not loaded", address.substr(0, 200).c_str());
  return cancel();
}

bool PWKWebView::decideLocalPage(plat::WebView& webView, const plat::NavigationAction& action) {
  // A frame's page is not put in place of the whole page.
  if (action.targetFrame && !action.targetFrame->mainFrame) return false;
  std::optional<std::string> tail = plat::addressTail(action.request.url);
  if (!tail || tail->find(".html") == std::string::npos) return false;
  std::optional<LocalResourceLists> map = readFile();
  if (!map) return false;
  auto key = std::find(map->keys.begin(), map->keys.end(), *tail);
  if (key == map->keys.end()) return false;
  // A value that is absolute, climbs out or leads out of the folder replaces nothing.
  std::optional<std::string> path =
      LocalResourceMap::filePath(map->values[static_cast<std::size_t>(key - map->keys.begin())]);
  if (!path) return false;
  plat::URLRequest copy = action.request;
  copy.url = "file://" + *path;
  trustedFileUrl_ = copy.url;
  webView.load(copy);
  return true;
}

bool PWKWebView::decidePaymentReturn(plat::WebView& webView, const plat::NavigationAction& action,
                                     const std::string& link, plat::DecisionHandler& decide) {
  const std::string prefix = GetPlist::enumText("xxpw");
  const std::string scheme = ReadUrlScheme::getmyUrlScheme().value_or("");
  const std::string& address = action.request.url;
  // An empty prefix would take every page for the payment page.
  if (prefix.empty() || scheme.empty() || !address.starts_with(prefix)) return false;
  const std::string encodedReturn = plat::percentEncode(scheme + "://");
  if (address.find(scheme + "%3A%2F%2F") != std::string::npos) {
    decide(plat::PolicyDecision::Allow);
    handleDataFromUrl(link);
    return true;
  }
  decide(plat::PolicyDecision::Cancel);
  constexpr std::string_view kRedirect = "redirect_url=";
  const std::size_t at = address.find(kRedirect);
  const std::string before = at == std::string::npos ? address : address.substr(0, at);
  const std::string after = at == std::string::npos ? std::string() : address.substr(at + kRedirect.size());
  plat::URLRequest request = action.request;
  request.url = before + "&redirect_url=" + encodedReturn + after;
  webView.load(request);
  // The payment app's return loads its address in this web view.
  if (Appenter* app = Appenter::shared()) app->setWebview(myWebView());
  return true;
}

bool PWKWebView::decideOutsideApp(const std::string& address) {
  const plat::Value& prefixes = GetPlist::getObjectFormKey("target_prefix_url_jump_to_Schemes");
  if (!prefixes.isArray()) return false;
  const std::string qqHost = plat::BuildSettings::get("qq_chat_web_host");
  const std::string aapa = GetPlist::enumText("aapa");
  for (const plat::Value& entry : prefixes.asArray()) {
    const std::string prefix = entry.asString();
    if (prefix.empty() || address.find(prefix) == std::string::npos) continue;
    if ((!qqHost.empty() && address.find(qqHost) != std::string::npos) ||
        address.find("mqqwpa://") != std::string::npos) {
      std::size_t start = 0;
      while (start <= address.size()) {
        std::size_t end = address.find('&', start);
        if (end == std::string::npos) end = address.size();
        const std::string part = address.substr(start, end - start);
        if (part.find("uin=") != std::string::npos && part.size() > 4)
          openOutside("mqq://im/chat?chat_type=wpa&uin=" + componentText(part.substr(4)) + "&version=1&src_type=web");
        start = end + 1;
      }
    } else if (address.find("tel:") != std::string::npos) {
      openOutside("telprompt://" + componentText(address.substr(address.rfind(':') + 1)));
    } else if (!aapa.empty() && address.find(aapa) != std::string::npos) {
      std::string text = StringExtras::URLDecodedString(address).value_or(address);
      const std::string marker = aapa + "/?";
      for (std::size_t at; (at = text.find(marker)) != std::string::npos;) text.erase(at, marker.size());
      std::optional<plat::Value> object = dictionaryWithJsonString(text);
      plat::Value payload = object && object->isDictionary() ? *object : plat::Value::dictionary();
      payload["fromAppUrlScheme"] = plat::Value(ReadUrlScheme::getBundleUrlScheme().value_or(""));
      std::string json = dataTOjsonString(payload);
      for (std::size_t at = 0; (at = json.find('\'', at)) != std::string::npos; at += 2) json.replace(at, 1, "\\'");
      openOutside(aapa + "/?" + plat::percentEncode(json));
    } else {
      openOutside(address);
    }
    return true;
  }
  return false;
}

void PWKWebView::openOutside(const std::string& url) {
  // A page never reaches this machine's files, shares or help through another application.
  if (!isOtherAppAddress(url)) {
    plat::logf("PWKWebView: %s not handed out: it names no other application", url.substr(0, 200).c_str());
    return;
  }
  std::weak_ptr<PWKWebView> weak = self();
  plat::openExternalUrl(url, [weak, url](bool opened) {
    if (opened) return;
    plat::logf("PWKWebView: no app opens %s", url.c_str());
    if (auto c = weak.lock()) c->alerts_.show({AlertForm::Standalone, "打开失败", "不支持打开该文件", "确定"});
  });
}

void PWKWebView::decidePolicyForNavigationResponse(plat::WebView&, const plat::NavigationResponse& response,
                                                   plat::DecisionHandler decide) {
  // The login state keeps the wrapped site's cookies only: a cookie of any other
  // site has no business in the site's login text.
  std::string site = GetPlist::enumText("MainUrl");
  std::optional<plat::UrlParts> siteParts = plat::parseUrl(site);
  if (!siteParts) siteParts = plat::parseUrl(response.url);
  const std::string siteUrl = siteParts ? siteParts->scheme + "://" + siteParts->host + "/" : std::string();
  plat::WebsiteDataStore::defaultDataStore().httpCookieStore().getAllCookies(
      [siteUrl](std::vector<plat::HTTPCookie> cookies) {
        std::vector<LoginCookie> site;
        for (const auto& c : cookies) {
          LoginCookie cookie{c.name, c.value, c.domain, c.path, c.secure};
          // The matching of the login state's requests, for the site's root (path
          // aside: the site's pages under any path share its login).
          LoginCookie anyPath = cookie;
          anyPath.path = "/";
          anyPath.secure = false;
          if (!siteUrl.empty() && UserManager::cookieMatchesUrl(anyPath, siteUrl)) site.push_back(std::move(cookie));
        }
        UserManager::shareInstance().setCookieString(std::move(site));
      });
  decide(plat::PolicyDecision::Allow);
}

std::string PWKWebView::alertText(const char* key, const char* fallback) {
  const std::string text = GetPlist::enumText(key);
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
  return begin == end ? std::string(fallback) : std::string(begin, end);
}

void PWKWebView::didStartProvisionalNavigation(plat::WebView& webView) {
  postStarting_ = false;
  pageStarted(webView);
}

void PWKWebView::routeAgainAfterLoad() {
  // The end of the page before a posted form can be reported after the post was
  // decided: it must not route the posted page's files again.
  if (!postStarting_) openAndCloseWKRegisterSchemeWithSwitch(true);
}

void PWKWebView::pageStarted(plat::WebView& webView) {
  if (!handleDataFromUrl(webView.url())) frameDefaults(true);
  if (GetPlist::isOn("is_bottom_menu")) {
    if (bridge_.changeNavBarColor) {
      if (auto js = jsDelegate()) {
        std::optional<plat::Color> color =
            ColorExtras::colorWithHexString_alpha(bridge_.navbarColorString, bridge_.navAlpha);
        js->jsChangeNavbarAlpha(color.value_or(plat::Color::clear()), bridge_.navAlpha);
      }
    }
    root().restoreStatusBar(*this);
  }
  loadFail_ = false;
  // A reload that the refresh header started shows the header, not the indicators.
  const plat::RefreshHeader* header = webView.refreshHeader();
  if (!(header && header->isRefreshing()) && GetPlist::isOn("is_hud")) {
    if (GetPlist::isEqual("LoadType", "0"))
      progressView_->setHidden(false);
    else
      showLoadingHud();
  }
  if (auto host = delegate()) host->webViewDidStartLoad(*this);
}

void PWKWebView::didFinishNavigation(plat::WebView& webView) {
  routeAgainAfterLoad();
  removeLoadingHud();
  endRefreshing();
  plat::Value inject = plat::UserDefaults::standard().objectForKey("cssDic");
  auto flag = [&](const char* key) { return inject.isDictionary() && inject[key].asString() == "1"; };
  PWKWebViewLoadHandling& load = loadHandling();
  if (flag("cssopen")) {
    if (std::optional<std::string> css = load.getCSS())
      webView.evaluateJavaScript("addNewStyle(" + scriptStringLiteral(*css) + ");", logged("addNewStyle"));
  }
  if (flag("jsopen")) {
    if (std::optional<std::string> js = load.getJS()) {
      webView.evaluateJavaScript(spacedFunctionKeywords(*js), logged("remote script"));
    }
  }
  if (GetPlist::isOn("isReadResource") || GetPlist::isOn("isNoNetworkToReplace")) {
    if (std::optional<std::string> libraries = load.getResourcesStr())
      webView.evaluateJavaScript(*libraries, logged("script libraries"));
  }
  if (auto host = delegate()) host->webViewDidFinishLoad(*this);
  loadHandling().checkVersion(*this);
  WKCookieSyncManager::sharedWKCookieSyncManager().setCookie();
  if (GetPlist::isOn("isTodayOpenNumber")) {
    plat::UserDefaults& defaults = plat::UserDefaults::standard();
    const std::int64_t opens = defaults.integerForKey("appOpenNumber");
    if (defaults.integerForKey("dateNum") < opens) {
      const std::string count = std::to_string(opens);
      defaults.setString("dateNum", count);
      webView.evaluateJavaScript("todayOpenAppNumber(" + scriptStringLiteral(count) + ");",
                                 logged("todayOpenAppNumber"));
    }
  }
  if (GetPlist::isOn("isOXSai")) {
    bridge().setUpOneClickLogin(GetPlist::enumText("OXapp_id"), plat::BuildSettings::get("carrier_app_secret"));
  }
}

void PWKWebView::endLoadIndicators() {
  removeLoadingHud();
  endRefreshing();
  progressView_->fadeOut();
}

void PWKWebView::didFailNavigation(plat::WebView&, const plat::WebError& error) {
  plat::logf("PWKWebView: load of %s failed after commit: %d", plat::addressForLog(error.failingUrl).c_str(),
             error.code);
  endLoadIndicators();
  if (error.code == plat::WebError::FrameLoadInterrupted)
    alerts_.show({AlertForm::Standalone, "打开失败", "不支持打开该文件", "确定"});
}

void PWKWebView::didFailProvisionalNavigation(plat::WebView&, const plat::WebError& error) {
  routeAgainAfterLoad();
  endLoadIndicators();
  // An interrupted frame load (a file the engine does not show) is no failure for the host.
  if (error.code == plat::WebError::FrameLoadInterrupted) return;
  errorCode_ = error.code;
  loadFail_ = true;
  loadHandling().checkVersion(*this);
  if (auto host = delegate()) host->webViewDidFailLoad(*this, error);
}

std::shared_ptr<plat::WebView> PWKWebView::createWebView(plat::WebView& webView, const plat::WebViewConfiguration&,
                                                         const plat::NavigationAction& action) {
  // A link that asks for a new browsing window opens in the same web view.
  if (!action.targetIsMainFrame()) webView.load(action.request);
  return nullptr;
}

void PWKWebView::presentPanel(const std::shared_ptr<plat::ViewController>& alert) {
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  plat::ViewController* host = delegateController();
  while (host && host->presentedViewController()) host = host->presentedViewController();
  if (host) host->presentViewController(alert, true);
}

void PWKWebView::runJavaScriptAlertPanel(plat::WebView&, const std::string& message, const plat::FrameInfo&,
                                         std::function<void()> completion) {
  auto alert = plat::AlertController::make(message, "");
  alert->addAction({alertText("alert_sure_ios", "确定"), plat::AlertActionStyle::Cancel,
                    [completion](const plat::AlertAction&) { completion(); }});
  presentPanel(alert);
}

void PWKWebView::runJavaScriptConfirmPanel(plat::WebView&, const std::string& message, const plat::FrameInfo&,
                                           std::function<void(bool)> completion) {
  auto alert = plat::AlertController::make(message, "");
  alert->addAction({alertText("alert_cancel_ios", "取消"), plat::AlertActionStyle::Cancel,
                    [completion](const plat::AlertAction&) { completion(false); }});
  alert->addAction({alertText("alert_sure_ios", "确定"), plat::AlertActionStyle::Default,
                    [completion](const plat::AlertAction&) { completion(true); }});
  presentPanel(alert);
}

void PWKWebView::runJavaScriptTextInputPanel(plat::WebView&, const std::string& prompt, const std::string& defaultText,
                                             const plat::FrameInfo&,
                                             std::function<void(std::optional<std::string>)> completion) {
  auto alert = plat::AlertController::make(prompt, "");
  alert->addTextField(defaultText);
  std::weak_ptr<plat::AlertController> weak = alert;
  alert->addAction({alertText("alert_sure_ios", "确定"), plat::AlertActionStyle::Default,
                    [completion, weak](const plat::AlertAction&) {
                      auto a = weak.lock();
                      std::vector<plat::TextField*> fields = a ? a->textFields() : std::vector<plat::TextField*>{};
                      completion(fields.empty() ? std::string() : fields.front()->text());
                    }});
  presentPanel(alert);
}
