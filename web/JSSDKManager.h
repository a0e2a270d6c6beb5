// The page side of the bridge: the scripts every web view of the container gets,
// and the single path by which any part of the app answers a page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JSSDKManager {
 public:
  // When a bridge script runs in each frame of a page.
  enum class Injection { DocumentStart, DocumentEnd };
  struct BridgeScript {
    std::string source;
    Injection injection;
  };

  // The bridge scripts, in the order they are added, all for every frame: "plz",
  // the page function twice (document start and end), the page-show hook, the
  // video messenger when `interceptVideo` is on, "add_js_css". A resource that
  // cannot be read gives no script.
  static std::vector<BridgeScript> bridgeScripts(bool interceptVideo);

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
