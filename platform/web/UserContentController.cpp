/*
 * Holds the scripts and named handlers that pages get, and routes each posted message to the
 * handler of its name. The public ways to add a handler wrap it in one variant and meet in a
 * single check for empty or taken names. Changes to either list run the observers synchronously,
 * after the list has been updated. Delivery changes nothing and notifies no one.
 */
#include "platform/web/UserContentController.h"

#include <algorithm>

namespace plat {

void UserContentController::addUserScript(UserScript script) {
  scripts_.push_back(std::move(script));
  changed();
}

void UserContentController::removeAllUserScripts() {
  scripts_.clear();
  changed();
}

bool UserContentController::addHandler(Handler h, const std::string& name) {
  // Names stay unique, which lets delivery stop at the first match. A weak handler that has
  // expired still occupies its name until it is removed.
  if (name.empty() || hasHandler(name)) return false;
  handlers_.emplace_back(name, std::move(h));
  changed();
  return true;
}

bool UserContentController::addScriptMessageHandler(std::shared_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
  if (!handler) return false;
  return addHandler(Handler(std::move(handler)), name);
}

bool UserContentController::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
  // No emptiness test is made here: a weak pointer can expire later anyway, so delivery checks it
  // each time.
  return addHandler(Handler(std::move(handler)), name);
}

bool UserContentController::addScriptMessageHandler(std::function<void(const ScriptMessage&)> handler,
                                                    const std::string& name) {
  if (!handler) return false;
  return addHandler(Handler(std::move(handler)), name);
}

void UserContentController::removeScriptMessageHandler(const std::string& name) {
  auto n = std::erase_if(handlers_, [&](const auto& h) { return h.first == name; });
  // Removing an unknown name leaves the observers alone, so backends do not reinstall for nothing.
  if (n) changed();
}

void UserContentController::removeAllScriptMessageHandlers() {
  if (handlers_.empty()) return;
  handlers_.clear();
  changed();
}

std::vector<std::string> UserContentController::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& h : handlers_) names.push_back(h.first);
  return names;
}

bool UserContentController::hasHandler(const std::string& name) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == name; });
}

bool UserContentController::deliver(const ScriptMessage& message) const {
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h.first == message.name; });
  if (it == handlers_.end()) return false;
  // Copy first: the handler may remove itself while it runs.
  Handler h = it->second;
  if (auto* strong = std::get_if<std::shared_ptr<ScriptMessageHandler>>(&h)) {
    (*strong)->didReceiveScriptMessage(message);
    return true;
  }
  if (auto* weak = std::get_if<std::weak_ptr<ScriptMessageHandler>>(&h)) {
    // The lock keeps the handler alive for the whole call, even if its owner lets go of it
    // meanwhile.
    auto locked = weak->lock();
    if (!locked) return false;
    locked->didReceiveScriptMessage(message);
    return true;
  }
  std::get<std::function<void(const ScriptMessage&)>>(h)(message);
  return true;
}

int UserContentController::addObserver(Observer observer) {
  // Ids count up from 1 and are not reused after removal, so a stale id cannot remove a later
  // observer.
  int id = nextObserver_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void UserContentController::removeObserver(int id) {
  std::erase_if(observers_, [&](const auto& o) { return o.first == id; });
}

void UserContentController::changed() {
  // Iterating over a copy lets an observer add or remove observers. One removed during the round
  // is still called in it, and one added waits for the next change.
  auto copy = observers_;
  for (auto& [id, o] : copy) o();
}

}  // namespace plat
