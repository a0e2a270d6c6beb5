/*
 * Turns the platform's network status into display text. Reachability of the configured host is
 * tested first, then the connection kind, and a cellular connection is refined by its radio
 * generation.
 */
#include "base/NetWorkState.h"

#include "platform/foundation/BuildSettings.h"
#include "platform/net/NetworkMonitor.h"

std::string NetWorkState::getNetWorkState() {
  auto& monitor = plat::NetworkMonitor::shared();
  // A device on Wi-Fi still reads as not connected when this host cannot be reached.
  if (!monitor.isHostReachable(plat::BuildSettings::get("reachability_host"))) return "未连接";
  switch (monitor.status()) {
    case plat::NetworkStatus::ViaWiFi:
      return "Wifi";
    case plat::NetworkStatus::ViaCellular:
      return getWWANType();
    case plat::NetworkStatus::NotReachable:
      return "未连接";
  }
  return "未知网络";
}

std::string NetWorkState::getWWANType() {
  switch (plat::NetworkMonitor::shared().radioTechnology()) {
    case plat::RadioTechnology::G4:
      return "4G";
    case plat::RadioTechnology::G3:
      return "3G";
    case plat::RadioTechnology::G2:
      return "2G";
    case plat::RadioTechnology::Unknown:
      break;
  }
  return "未知网络";
}
