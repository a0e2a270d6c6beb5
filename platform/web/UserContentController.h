// What a web view's pages get from the app: user scripts injected at document
// start or end, and named script message handlers that pages post to with
// window.webkit.messageHandlers.NAME.postMessage(message).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/web/WebTypes.h"

namespace plat {

class WebView;

enum class UserScriptInjectionTime { AtDocumentStart, AtDocumentEnd };

struct UserScript {
  std::string source;
  UserScriptInjectionTime injectionTime = UserScriptInjectionTime::AtDocumentEnd;
  bool forMainFrameOnly = false;
};

// One posted message. `frame` carries the true origin of the frame that posted
// it (the page cannot forge it) and whether that frame is the top frame.
struct ScriptMessage {
  std::string name;
  Value body;
  FrameInfo frame;
  WebView* webView = nullptr;  // valid during the call
};

class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler() = default;
  virtual void didReceiveScriptMessage(const ScriptMessage& message) = 0;
};

class UserContentController {
 public:
  static std::shared_ptr<UserContentController> create() { return std::make_shared<UserContentController>(); }

  // Scripts apply from the next page load on, in the order added.
  void addUserScript(UserScript script);
  void removeAllUserScripts();
  const std::vector<UserScript>& userScripts() const { return scripts_; }

  // A handler under a name; a second handler of the same name is refused
  // (false). The strong form keeps the handler alive; the weak form lets a
  // handler that owns the web view avoid a cycle.
  bool addScriptMessageHandler(std::shared_ptr<ScriptMessageHandler> handler, const std::string& name);
  bool addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
  // A handler given as a function.
  bool addScriptMessageHandler(std::function<void(const ScriptMessage&)> handler, const std::string& name);
  void removeScriptMessageHandler(const std::string& name);
  void removeAllScriptMessageHandlers();
  std::vector<std::string> handlerNames() const;
  bool hasHandler(const std::string& name) const;

  // Delivers a message to the handler of its name; false when there is none
  // (or a weakly held handler is gone).
  bool deliver(const ScriptMessage& message) const;

  // Backends observe changes to re-install scripts and handlers.
  using Observer = std::function<void()>;
  int addObserver(Observer observer);
  void removeObserver(int id);

 private:
  using Handler = std::variant<std::shared_ptr<ScriptMessageHandler>, std::weak_ptr<ScriptMessageHandler>,
                               std::function<void(const ScriptMessage&)>>;
  bool addHandler(Handler h, const std::string& name);
  void changed();
  std::vector<UserScript> scripts_;
  std::vector<std::pair<std::string, Handler>> handlers_;
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
};

}  // namespace plat
