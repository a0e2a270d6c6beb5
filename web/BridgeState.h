// The fields of the web container that bridge actions write and later answers
// read. Each holds the last value written: a newer message of the same kind
// overwrites it and nothing clears it, so each serves one pending answer.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

struct BridgeState {
  std::string apResultCallback;     // "pay": where the payment result goes
  std::string controlQRCodeResult;  // scan rows: the page's result mode as text ("(null)" when absent)
  std::string saveCallback;         // downloads and rewarded ads
  std::string screenshotCB;         // "MonitorScreenshot"
  std::string startRecordCallback;  // "StartRecord"
  std::string stopRecordCallback;   // "StopRecord"
  plat::Value msgData;              // "monitorNetWork": the whole message (its "callbackMethod" gets the answers)
  std::string tabbarColorString;    // last tab bar colour from a page or preset
  std::string navbarColorString;    // last nav bar colour from a page or preset
  bool canRefresh = false;          // pull-to-refresh may start
  bool refState = false;            // the lasting refresh choice, restored on pages without a preset
  bool changeRefresh = false;       // canRefresh was changed for the current page only
  double navAlpha = -1;             // nav bar alpha; -1 until the container has read the configuration
  bool changeNavBarColor = false;   // a page asked for a lasting nav bar colour
  bool isOpenOtherApp = false;      // other apps may be opened; starts from the configuration
};
