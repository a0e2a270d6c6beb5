// The bridge dispatch: a page's message, posted to one of the container's script
// message handlers, selects an entry of the method table by "methodName"; the
// entry's switch is tested (a switched-off action shows its alert and ends), then
// the action registered for the entry runs. Actions are registered by name as
// their features are built; an entry without an action does nothing after its
// switch test.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/web/UserContentController.h"
#include "platform/web/WebTypes.h"
#include "web/BridgeMethodTable.h"
#include "web/BridgeState.h"
#include "web/FeatureOffAlert.h"

// One selected action: its table entry and the page's message (a dictionary).
struct BridgeRequest {
  const BridgeMethodRow& row;
  const plat::Value& message;
  // The frame that posted it (its true origin, whether it is the top frame, its address).
  const plat::FrameInfo& frame;
  // The origin of the page that posted it ("scheme://host[:port]"); frames of
  // other origins never reach an action.
  std::string_view origin = {};
  // The message's "callbackMethod" when it is a text, else empty.
  const std::string& callbackMethod() const { return message["callbackMethod"].asString(); }
};

using BridgeAction = std::function<void(const BridgeRequest&)>;

class BridgeDispatch {
 public:
  static constexpr std::string_view kBridgeHandler = "local_Dorvex_obj";
  static constexpr std::string_view kVideoHandler = "VideoIsPlaying";
  static constexpr std::string_view kNewWindowsHandler = "ATagNewWindows";

  // `state` and `alerts` belong to the container and outlive the dispatch.
  // Switches are read from the configuration store.
  BridgeDispatch(BridgeState& state, FeatureOffAlertPresenter& alerts) : state_(state), alerts_(alerts) {}

  // Registers the action of a table entry; a name that two entries share
  // ("DownloadFile", "DownloadFileByPath") registers it for both. False (nothing
  // registered) when the name is not in the table. A later registration replaces
  // an earlier one.
  bool registerAction(std::string_view methodName, BridgeAction action);
  bool hasAction(std::string_view methodName) const;

  // What the container does with a page video: called with its non-empty address.
  void setVideoHandler(std::function<void(const std::string& url)> handler) { video_ = std::move(handler); }

  // One message from a script message handler, with the posting frame as the web
  // view reports it and the origin of the web view's top frame. Main thread only.
  void receive(std::string_view handlerName, const plat::Value& body, const plat::FrameInfo& frame,
               std::string_view topOrigin);
  // The same for a message as the web view delivers it (the top origin is that of
  // the web view's address).
  void receive(const plat::ScriptMessage& message);

  // A switch test with its alert: true when the switch is on; false after showing
  // the alert of its form (nothing for a silent one). An unset switch passes.
  // Actions call it for the switch their own operation tests (operationSwitch).
  bool passesSwitch(const FeatureSwitch& sw, SwitchSource source = SwitchSource::Configuration);

  // Bridge messages are taken from the top frame, or from a frame whose origin is
  // the top frame's; never from a frame of another (or an opaque) origin.
  static bool acceptsFrame(const plat::FrameInfo& frame, std::string_view topOrigin);

 private:
  void dispatchBridgeMessage(const plat::Value& message, const plat::FrameInfo& frame, std::string_view origin);

  BridgeState& state_;
  FeatureOffAlertPresenter& alerts_;
  // By action name; shared, so that a running action stays while it replaces itself.
  std::map<std::string, std::shared_ptr<const BridgeAction>, std::less<>> actions_;
  // The top origin of the last address a sub-frame's message came with.
  std::string originUrl_, origin_;
  std::function<void(const std::string&)> video_;
};
