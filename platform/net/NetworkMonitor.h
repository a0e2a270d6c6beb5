// The state of the device's network connection. The desktop backend reads it
// from GIO's network monitor; the headless backend has a switch for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

enum class NetworkStatus {
  NotReachable,
  ViaWiFi,      // wireless or wired connection
  ViaCellular,  // a radio connection whose technology the platform reports below
};

// Radio technologies a phone reports; a desktop reports Unknown.
enum class RadioTechnology { Unknown, G2, G3, G4 };

// Posted on the default notification centre by a network watcher (Reachability)
// when the status changes; its object is the status as a number: 0 not
// reachable, 1 Wi-Fi, 2 cellular; its user info names the watcher ("watcher",
// a number) and its host ("host").
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class NetworkMonitor {
 public:
  virtual ~NetworkMonitor() = default;
  virtual NetworkStatus status() const = 0;
  virtual RadioTechnology radioTechnology() const { return RadioTechnology::Unknown; }
  // Reachability of one host (the `reachability_host` build setting).
  virtual bool isHostReachable(const std::string& host) const {
    return status() != NetworkStatus::NotReachable && !host.empty();
  }
  // Called on the main queue when the status changes.
  virtual void setChangeHandler(std::function<void(NetworkStatus)> handler) = 0;

  // The process's monitor, installed by the backend. Until one is installed it
  // reports a reachable Wi-Fi-like network.
  static NetworkMonitor& shared();
  // The same monitor, held: background work keeps it alive while a later
  // install replaces it.
  static std::shared_ptr<NetworkMonitor> current();
  // Installs the monitor and routes its changes to the status observers.
  static void install(std::shared_ptr<NetworkMonitor> monitor);

  // Observers of the status changes of whichever monitor is installed, called
  // on the main queue. The id is never 0.
  static int addStatusObserver(std::function<void(NetworkStatus)> observer);
  static void removeStatusObserver(int id);
};

// Opens the desktop's network settings; false when none can be launched. The
// desktop backend installs the opener; without one nothing opens.
bool openNetworkSettings();
void setNetworkSettingsOpener(std::function<bool()> opener);

}  // namespace plat
