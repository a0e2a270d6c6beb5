// The page side of the bridge: the scripts every web view of the container gets,
// and the single path by which any part of the app answers a page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/UserContentController.h"
#include "platform/web/WebView.h"

class JSSDKManager {
 public:
  // Adds the bridge scripts to a web view's user content controller (the
  // container registers the message handlers itself).
  static void loadJSSDK(plat::UserContentController& userContentController);

  // The bridge scripts, in the order they are added, all for every frame: "plz",
  // the page function twice (document start and end), the page-show hook, the
  // video messenger when `interceptVideo` is on, "add_js_css". A resource that
  // cannot be read gives no script.
  static std::vector<plat::UserScript> bridgeScripts(bool interceptVideo);

  // The one way the app answers a page: calls page function `jsMathodName` with
  // `param` in `webView` (callers pass the container's top web view). Queued on
  // the main queue, also when called there, so answers run in the order given and
  // never inside the work that produced them; callable from any thread. No text
  // sends "(null)"; a name that is not a plain dotted name evaluates nothing; a
  // web view that is gone by then gets nothing. The page's errors are ignored.
  static void callBackWebView(const std::shared_ptr<plat::WebView>& webView, std::string jsMathodName,
                              std::optional<std::string> param);

  // The same for an answer that belongs to the frame that asked (an answer that
  // carries a login's tokens): the top frame's function when the top frame
  // asked and still shows a page of its origin; else the function of the frame
  // that shows the asking frame's address (the stored frame first), and no
  // frame at all when none does. A frame of unknown address: as callBackWebView.
  static void callBackFrame(const std::shared_ptr<plat::WebView>& webView, const plat::FrameInfo& frame,
                            std::string jsMathodName, std::optional<std::string> param);
  static std::optional<std::string> frameCallbackScript(const plat::FrameInfo& frame, std::string_view name,
                                                        const std::optional<std::string>& text);

  // The texts of the bundle resources "plz", "video_play_messenger" and
  // "add_js_css" (type "js"); empty when the resource cannot be read.
  static std::string getSDKStr();
  static std::string getVStr();
  static std::string getJCStr();

  // The page function ZRQJSBridge(message) and the hook that runs the page's
  // appFinishiLoad() each time the page is shown.
  static std::string_view bridgeFunctionScript();
  static std::string_view pageShowHookScript();

  // The script that calls page function `name` with `text`: the function of the
  // frame stored in the top frame's `iframeOJB` when one is stored, else the top
  // frame's own. The text goes in as one script string literal; no text gives
  // "(null)". Nothing when `name` is not a plain dotted name.
  static std::optional<std::string> pageCallbackScript(std::string_view name, const std::optional<std::string>& text);
};
