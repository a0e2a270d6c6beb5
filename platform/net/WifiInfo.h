// The name (SSID) of the Wi-Fi network the machine is on, from NetworkManager
// over the system bus: the access point that a wireless device has active.
// None without a system bus, without NetworkManager, or off Wi-Fi. Blocking
// (a few short bus calls): call it off the main thread.
#pragma once

#include <optional>
#include <string>

namespace plat {

std::optional<std::string> currentWifiSSID();

}  // namespace plat
