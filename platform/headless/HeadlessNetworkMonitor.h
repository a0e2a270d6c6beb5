// The network monitor of the headless backend: a switch that tests flip.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/NetworkMonitor.h"

namespace plat::headless {

class HeadlessNetworkMonitor : public NetworkMonitor {
 public:
  // Creates a monitor (reachable Wi-Fi), installs it as NetworkMonitor::shared()
  // and returns it.
  static std::shared_ptr<HeadlessNetworkMonitor> install();

  NetworkStatus status() const override;
  RadioTechnology radioTechnology() const override;
  // A host follows the status unless setHostReachable named it.
  bool isHostReachable(const std::string& host) const override;
  void setChangeHandler(std::function<void(NetworkStatus)> handler) override;

  // Flips the network. A changed status reaches the change handler on the main queue.
  void setStatus(NetworkStatus status, RadioTechnology radio = RadioTechnology::Unknown);
  void setHostReachable(const std::string& host, bool reachable);
  // How often a host's reachability was asked.
  int hostProbes() const;

 private:
  mutable std::mutex m_;
  NetworkStatus status_ = NetworkStatus::ViaWiFi;
  RadioTechnology radio_ = RadioTechnology::Unknown;
  std::map<std::string, bool> hosts_;
  std::function<void(NetworkStatus)> handler_;
  mutable int probes_ = 0;
};

}  // namespace plat::headless
