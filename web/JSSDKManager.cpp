/*
 * Supplies the scripts injected into web views and writes the short scripts that call a page's
 * functions with an answer. callBackWebView and callBackFrame queue a block on the main queue,
 * which builds its script through pageCallbackScript or frameCallbackScript and evaluates it. Both
 * directions meet in the page variable `iframeOJB`: the injected bridge function sets it when a
 * frame posts a message, and the answering scripts read it to find that frame.
 */
#include "web/JSSDKManager.h"

#include "base/GetPlist.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "web/ScriptText.h"

namespace {

// Stores the calling frame in its parent as the target of the answers (the top
// frame clears it), then posts the message unchanged. A frame whose parent is of
// another origin cannot store itself: the assignment throws and nothing is posted.
constexpr std::string_view kBridgeFunction =
    "function ZRQJSBridge(message) {\n"
    "  if (self != top) {\n"
    "    window.parent.iframeOJB = self;\n"
    "  } else {\n"
    "    window.iframeOJB = null;\n"
    "  }\n"
    "  window.webkit.messageHandlers.local_Dorvex_obj.postMessage(message);\n"
    "}\n";

// The page's function is looked up when the event fires, so a page may define it after the hook is
// set, and a page without it raises no error.
constexpr std::string_view kPageShowHook =
    "window.onpageshow = function (e) {if(typeof(appFinishiLoad) == 'function')appFinishiLoad()}";

std::string resourceText(std::string_view name) {
  std::optional<std::string> text = plat::Bundle::main().contentsOfResource(name, "js");
  if (!text) {
    plat::logf("page script %.*s.js is missing from the bundle", static_cast<int>(name.size()), name.data());
    return {};
  }
  return *text;
}

}  // namespace

std::string JSSDKManager::getSDKStr() { return resourceText("plz"); }
std::string JSSDKManager::getVStr() { return resourceText("video_play_messenger"); }
std::string JSSDKManager::getJCStr() { return resourceText("add_js_css"); }

std::string_view JSSDKManager::bridgeFunctionScript() { return kBridgeFunction; }
std::string_view JSSDKManager::pageShowHookScript() { return kPageShowHook; }

std::vector<plat::UserScript> JSSDKManager::bridgeScripts(bool interceptVideo) {
  using enum plat::UserScriptInjectionTime;
  std::vector<plat::UserScript> scripts;
  // resourceText answers an empty string for an unreadable resource; such a script is left out,
  // and the others keep their order.
  auto add = [&](std::string source, plat::UserScriptInjectionTime at) {
    if (!source.empty()) scripts.push_back({std::move(source), at, /*forMainFrameOnly=*/false});
  };
  add(getSDKStr(), AtDocumentStart);
  add(std::string(kBridgeFunction), AtDocumentStart);
  // The second copy defines the function again once the document is parsed, over anything the page
  // assigned to that name in the meantime.
  add(std::string(kBridgeFunction), AtDocumentEnd);
  add(std::string(kPageShowHook), AtDocumentEnd);
  if (interceptVideo) add(getVStr(), AtDocumentStart);
  add(getJCStr(), AtDocumentStart);
  return scripts;
}

void JSSDKManager::loadJSSDK(plat::UserContentController& userContentController) {
  for (plat::UserScript& script : bridgeScripts(GetPlist::isOn("interceptVideo"))) {
    userContentController.addUserScript(std::move(script));
  }
}

void JSSDKManager::callBackWebView(const std::shared_ptr<plat::WebView>& webView, std::string jsMathodName,
                                   std::optional<std::string> param) {
  // A weak pointer, so that a queued answer does not keep a closed web view alive.
  std::weak_ptr<plat::WebView> target = webView;
  plat::dispatchMain([target, name = std::move(jsMathodName), text = std::move(param)] {
    std::optional<std::string> script = pageCallbackScript(name, text);
    if (!script) return;
    if (auto view = target.lock()) view->evaluateJavaScript(*script, {});
  });
}

std::optional<std::string> JSSDKManager::pageCallbackScript(std::string_view name,
                                                            const std::optional<std::string>& text) {
  // The name enters the script as code, unlike the text, which is quoted as a literal. This test
  // must therefore stay ahead of the concatenation.
  if (!isPlainDottedName(name)) return std::nullopt;
  const std::string literal = scriptStringLiteral(text ? *text : std::string("(null)"));
  const std::string call = std::string(name) + "(" + literal + ")";
  // For name `done` and literal L this gives
  // `if(self.iframeOJB!=null){self.iframeOJB.done(L)}else{done(L)}`.
  return "if(self.iframeOJB!=null){self.iframeOJB." + call + "}else{" + call + "}";
}

void JSSDKManager::callBackFrame(const std::shared_ptr<plat::WebView>& webView, const plat::FrameInfo& frame,
                                 std::string jsMathodName, std::optional<std::string> param) {
  std::weak_ptr<plat::WebView> target = webView;
  plat::dispatchMain([target, frame, name = std::move(jsMathodName), text = std::move(param)] {
    std::optional<std::string> script = frameCallbackScript(frame, name, text);
    if (!script) return;
    if (auto view = target.lock()) view->evaluateJavaScript(*script, {});
  });
}

// For a subframe the script looks at the stored frame first, then searches nested frames depth
// first for one whose address equals the asking frame's exactly. If none matches, `t` stays null
// and nothing is called.
std::optional<std::string> JSSDKManager::frameCallbackScript(const plat::FrameInfo& frame, std::string_view name,
                                                             const std::optional<std::string>& text) {
  if (!isPlainDottedName(name)) return std::nullopt;
  const std::string literal = scriptStringLiteral(text ? *text : std::string("(null)"));
  const std::string call = std::string(name) + "(" + literal + ")";
  if (frame.mainFrame) {
    if (frame.origin.empty()) return call;
    // The origin is tested in the page when the script runs, because the top frame may have moved
    // to another site between the question and the answer.
    return "if(location.origin===" + scriptStringLiteral(frame.origin) + "){" + call + "}";
  }
  if (frame.request.url.empty()) return pageCallbackScript(name, text);
  // Same-origin frames can be read; others throw and are passed over.
  return "(function(){var u=" + scriptStringLiteral(frame.request.url) +
         ";function at(w){try{return w.location.href}catch(e){return null}}"
         "function find(w){var n=0;try{n=w.frames.length}catch(e){}for(var i=0;i<n;i++){var f=w.frames[i];"
         "if(at(f)===u)return f;var r=find(f);if(r)return r}return null}"
         "var t=self.iframeOJB;if(!t||at(t)!==u)t=find(self);if(t)t." +
         call + "})()";
}
