// How a web view is made: its process pool (the engine processes and network
// session that web views share, so they share cookies and caches), the user
// content controller, the data store, media switches and the app's own URL schemes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/UserContentController.h"
#include "platform/web/WebTypes.h"
#include "platform/web/WebsiteDataStore.h"

namespace plat {

// A token for one group of web views. Every pool of one app maps to the app's
// one network session, so cookies are always shared; a pool made once and
// given to every configuration keeps that explicit.
class WebProcessPool {
 public:
  static std::shared_ptr<WebProcessPool> create() { return std::make_shared<WebProcessPool>(); }
};

// Kinds of media that wait for a user action before they play.
enum MediaTypes : std::uint32_t {
  MediaTypeNone = 0,
  MediaTypeAudio = 1u << 0,
  MediaTypeVideo = 1u << 1,
  MediaTypeAll = MediaTypeAudio | MediaTypeVideo,
};

// The answer of an app URL scheme handler: the bytes and their type, or an error.
struct URLSchemeResponse {
  std::string data;
  std::string mimeType = "application/octet-stream";
  std::string textEncoding;  // e.g. "utf-8"; empty when not text
  int statusCode = 200;
  // Further header fields of the answer (such as the origins that may read it).
  HTTPHeaders headers;
  std::optional<WebError> error;

  static URLSchemeResponse bytes(std::string data, std::string mimeType, std::string textEncoding = {}) {
    URLSchemeResponse r;
    r.data = std::move(data);
    r.mimeType = std::move(mimeType);
    r.textEncoding = std::move(textEncoding);
    return r;
  }
  static URLSchemeResponse failure(WebError e) {
    URLSchemeResponse r;
    r.error = std::move(e);
    return r;
  }
};

// Serves requests of one scheme. The handler answers exactly once through
// `respond`, at once or later, on the main thread.
class URLSchemeHandler {
 public:
  virtual ~URLSchemeHandler() = default;
  virtual void startTask(WebView& webView, const URLRequest& request,
                         std::function<void(URLSchemeResponse)> respond) = 0;
  // Whether pages of other origins may read the scheme's answers with
  // cross-origin requests (fetch, module scripts) when the answer allows it.
  virtual bool corsEnabled() const { return false; }
};

struct WebViewConfiguration {
  // None: the app's shared pool.
  std::shared_ptr<WebProcessPool> processPool;
  std::shared_ptr<UserContentController> userContentController = UserContentController::create();
  // None: the default data store.
  WebsiteDataStore* websiteDataStore = nullptr;

  MediaTypes mediaTypesRequiringUserActionForPlayback = MediaTypeAll;
  bool allowsInlineMediaPlayback = false;
  // Playback on another screen or speaker of the network.
  bool allowsRemoteMediaPlayback = true;

  // The app's own schemes (never http, https, file or about); lower case.
  void setURLSchemeHandler(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme);
  // A handler given as a function.
  void setURLSchemeHandler(
      std::function<void(WebView&, const URLRequest&, std::function<void(URLSchemeResponse)>)> handler,
      const std::string& scheme);
  std::shared_ptr<URLSchemeHandler> urlSchemeHandler(const std::string& scheme) const;
  const std::map<std::string, std::shared_ptr<URLSchemeHandler>>& urlSchemeHandlers() const { return schemes_; }

  WebsiteDataStore& dataStore() const {
    return websiteDataStore ? *websiteDataStore : WebsiteDataStore::defaultDataStore();
  }

 private:
  std::map<std::string, std::shared_ptr<URLSchemeHandler>> schemes_;
};

}  // namespace plat
