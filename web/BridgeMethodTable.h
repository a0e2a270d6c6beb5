// The ordered list of every action a page can ask for by "methodName", with the
// configuration switch each action tests and the alert it shows when that switch
// is off. The dispatch compares names exactly, in this order.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// How a switched-off action answers.
enum class AlertForm : unsigned char {
  None,        // no switch test
  Standalone,  // a system alert shown by itself
  Presented,   // an alert presented by the root view controller of the container's window
  Silent,      // nothing at all
};

// One switch test: the key read as a switch, and what happens when it is off.
struct FeatureSwitch {
  std::string_view key;  // empty: no test
  AlertForm form = AlertForm::None;
  std::string_view message;  // the alert's message (empty for a silent test)
  constexpr bool isSet() const { return !key.empty(); }
};

// Where a switch is read from.
enum class SwitchSource : unsigned char {
  Configuration,  // the configuration store
  BridgeState,    // a field of the container's bridge state (`isOpenOtherApp`)
};

struct BridgeMethodRow {
  std::string_view name;    // the methodName that selects this entry
  std::string_view action;  // the name its action is registered under; equal to `name`
                            // except where two names share one action
  // Tested by the dispatch before the action runs.
  FeatureSwitch dispatchSwitch;
  // Tested by the action's own operation, after the action has saved its state
  // (the action calls BridgeDispatch::passesSwitch with it).
  FeatureSwitch operationSwitch;
  SwitchSource operationSource = SwitchSource::Configuration;
  // A configuration text that the action compares itself, in place of or besides
  // a switch ("tabBackgroundType", "WebAppCodeVersion", "loactionService_ios").
  std::string_view configText;
};

class BridgeMethodTable {
 public:
  // Every entry, in dispatch order (129 names).
  static std::span<const BridgeMethodRow> rows();
  // The first entry whose name equals `methodName` exactly; nothing otherwise.
  static const BridgeMethodRow* find(std::string_view methodName);
  // The action name that `methodName` selects ("DownloadFileByPath" -> "DownloadFile");
  // empty when the name is not in the table.
  static std::string_view actionFor(std::string_view methodName);
};
