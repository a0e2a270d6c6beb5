// The web backend of the desktop: WebKitGTK 6.0. All web views of the app share
// one web context and one network session (cookies, caches and storage under
// the app's data root), the app's URL schemes are registered on that context
// as secure schemes, and the cookie store is the session's cookie manager.
#pragma once

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/gtk/GLibOwned.h"
#include "platform/web/WebView.h"

namespace plat::gtk {

class GtkWebView;

class GtkWebsiteDataStore : public WebsiteDataStore, public HTTPCookieStore {
 public:
  explicit GtkWebsiteDataStore(WebKitNetworkSession* session) : session_(session) {}
  HTTPCookieStore& httpCookieStore() override { return *this; }
  void getAllCookies(std::function<void(std::vector<HTTPCookie>)> completion) override;
  void setCookie(const HTTPCookie& cookie, std::function<void()> completion) override;
  void deleteCookie(const HTTPCookie& cookie, std::function<void()> completion) override;
  void fetchDataRecords(WebsiteDataTypes types,
                        std::function<void(std::vector<WebsiteDataRecord>)> completion) override;
  void removeData(WebsiteDataTypes types, const std::vector<WebsiteDataRecord>& records,
                  std::function<void()> completion) override;
  void removeDataModifiedSince(WebsiteDataTypes types, Date since, std::function<void()> completion) override;

 private:
  WebKitNetworkSession* session_;  // the backend's
};

class GtkWebBackend : public WebBackend {
 public:
  // Makes the backend for the app's data root (AppFolders) and installs it.
  // `ephemeral` keeps everything in memory (tests).
  static std::shared_ptr<GtkWebBackend> install(bool ephemeral = false);
  static GtkWebBackend* current();
  explicit GtkWebBackend(bool ephemeral);
  ~GtkWebBackend() override;

  std::shared_ptr<WebView> createWebView(Rect frame, const WebViewConfiguration& configuration) override;
  WebsiteDataStore& defaultDataStore() override { return *store_; }
  std::string engineCacheFolder() const override { return cacheFolder_; }

 protected:
  // Tells the web processes' extension (GtkResourceRouting).
  void resourceRoutingChanged() override;

 public:
  WebKitWebContext* context() const { return context_.get(); }
  WebKitNetworkSession* session() const { return session_.get(); }
  // The engine's own user agent, from the engine's settings: no web view needed.
  std::string defaultUserAgent() override { return defaultUserAgent_; }

  // Registers an app scheme once for the whole process (engine rule), as a
  // secure scheme; CORS-enabled when its handler answers cross-origin reads.
  void ensureScheme(const std::string& scheme, bool corsEnabled = false);
  void registerView(WebKitWebView* widget, GtkWebView* view) { views_[widget] = view; }
  void unregisterView(WebKitWebView* widget) { views_.erase(widget); }
  GtkWebView* viewFor(WebKitWebView* widget) const;

 private:
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  GOwned<WebKitWebContext> context_;
  GOwned<WebKitNetworkSession> session_;
  std::unique_ptr<GtkWebsiteDataStore> store_;
  std::string defaultUserAgent_;
  std::string cacheFolder_;  // the engine's HTTP cache (none when ephemeral)
  std::set<std::string> schemes_, corsSchemes_;
  std::map<WebKitWebView*, GtkWebView*> views_;
};

// Converts an engine error to the web view's numbering.
WebError webErrorFromGError(const GError* error, const std::string& failingUrl = {});

}  // namespace plat::gtk
