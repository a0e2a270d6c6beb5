// Local resource replacement of the pages' own requests: with isReadResource on,
// an http or https request of a web view whose address tail fits a key of the
// LocalResourceMap is answered from the file that the key names.
//
// The engine makes the requests; the app cannot load them in its place. So the
// protocol is registered as the engine's rewrites (registerClass): while the
// container routes "http" and "https" (PWKWebView::wkRegisterScheme), a
// request that fits goes to the app's own scheme, which this handler serves
// from the bundle. Every other request stays the engine's own, its errors too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/web/WebViewConfiguration.h"

class BaseOnRedirectRequestURLProtocol : public plat::URLSchemeHandler {
 public:
  // Sets the start-up step that registers the protocol (Appenter).
  static void install();
  // Hands the map's keys to the engine, in their order, each with the address
  // that serves its file (none for a file that is missing or refused).
  static void registerClass();
  // The handler that serves the app's scheme to the web views.
  static std::shared_ptr<BaseOnRedirectRequestURLProtocol> shared();

  // An http or https request (any letter case).
  static bool canInitWithRequest(const plat::URLRequest& request);
  // The request with the address of the file it is answered from, when the map
  // has one for its tail; else the request unchanged.
  static plat::URLRequest canonicalRequestForRequest(const plat::URLRequest& request);
  // Index of the first pattern that the whole text fits ("*" any run, "?" one
  // character, letter case significant); -1 when none fits.
  static int isContainsWithURL(std::string_view text, const std::vector<std::string>& patterns);

  // Serves a file of the map to the web view that asked for it.
  void startTask(plat::WebView& webView, const plat::URLRequest& request,
                 std::function<void(plat::URLSchemeResponse)> respond) override;
  // Not CORS-enabled: a rewritten request stays the page's own request, so
  // fetches and module scripts read the files without cross-origin rules, and
  // no page of another origin can read them.

  // The type of a file by its name's extension.
  static std::string mimeTypeForPath(std::string_view path);
};
