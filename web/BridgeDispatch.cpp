#include "web/BridgeDispatch.h"

#include <utility>

#include "base/GetPlist.h"
#include "platform/web/WebView.h"

bool BridgeDispatch::registerAction(std::string_view methodName, BridgeAction action) {
  const std::string_view name = BridgeMethodTable::actionFor(methodName);
  if (name.empty()) return false;
  actions_.insert_or_assign(std::string(name), std::make_shared<const BridgeAction>(std::move(action)));
  return true;
}

bool BridgeDispatch::hasAction(std::string_view methodName) const {
  const std::string_view name = BridgeMethodTable::actionFor(methodName);
  return !name.empty() && actions_.find(name) != actions_.end();
}

bool BridgeDispatch::acceptsFrame(const plat::FrameInfo& frame, std::string_view topOrigin) {
  if (frame.mainFrame) return true;
  // An opaque origin ("null": sandboxed frames, data: documents) equals nothing.
  if (frame.origin.empty() || frame.origin == "null") return false;
  return frame.origin == topOrigin;
}

void BridgeDispatch::receive(const plat::ScriptMessage& message) {
  // Only a sub-frame's message is checked against the top origin; it is worked
  // out again only when the web view's address changed.
  if (!message.frame.mainFrame && message.webView) {
    std::string url = message.webView->url();
    if (url != originUrl_) {
      origin_ = plat::urlOrigin(url);
      originUrl_ = std::move(url);
    }
    receive(message.name, message.body, message.frame, origin_);
    return;
  }
  receive(message.name, message.body, message.frame, std::string_view());
}

void BridgeDispatch::receive(std::string_view handlerName, const plat::Value& body, const plat::FrameInfo& frame,
                             std::string_view topOrigin) {
  if (!body.isDictionary()) return;
  if (handlerName == kBridgeHandler) {
    if (!acceptsFrame(frame, topOrigin)) return;
    // The top frame's own origin is the page's (the top origin is not worked out for it).
    dispatchBridgeMessage(body, frame, frame.mainFrame ? std::string_view(frame.origin) : topOrigin);
  } else if (handlerName == kVideoHandler) {
    // Videos of any frame are handed over: intercepting every page video is what
    // the video switch asks for, and the player only plays the given address.
    const plat::Value& url = body["url"];
    if (url.isString() && !url.asString().empty() && video_) video_(url.asString());
  }
  // "ATagNewWindows" and any other name: accepted and ignored.
}

void BridgeDispatch::dispatchBridgeMessage(const plat::Value& message, const plat::FrameInfo& frame,
                                           std::string_view origin) {
  const plat::Value& methodName = message["methodName"];
  if (!methodName.isString()) return;
  const BridgeMethodRow* row = BridgeMethodTable::find(methodName.asString());
  if (!row) return;
  if (!passesSwitch(row->dispatchSwitch)) return;
  auto it = actions_.find(row->action);
  if (it == actions_.end()) return;
  // Held, so that an action may register or replace actions while it runs.
  std::shared_ptr<const BridgeAction> action = it->second;
  (*action)(BridgeRequest{*row, message, frame, origin});
}

bool BridgeDispatch::passesSwitch(const FeatureSwitch& sw, SwitchSource source) {
  if (!sw.isSet() || sw.form == AlertForm::None) return true;
  const bool on = source == SwitchSource::BridgeState ? state_.isOpenOtherApp : GetPlist::isOn(sw.key);
  if (on) return true;
  if (sw.form != AlertForm::Silent) alerts_.show(FeatureOffAlert::forSwitch(sw));
  return false;
}
