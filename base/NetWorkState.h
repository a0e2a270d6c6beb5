// The current network type as text: "Wifi", "4G", "3G", "2G", "未知网络"
// (unknown network) or "未连接" (not connected).
#pragma once

#include <string>

class NetWorkState {
 public:
  // Decided by the reachability of the `reachability_host` build setting; a
  // wired connection counts as "Wifi".
  static std::string getNetWorkState();
  // The radio generation; "未知网络" for any technology the platform cannot name.
  static std::string getWWANType();
};
