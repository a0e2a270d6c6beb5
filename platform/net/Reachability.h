// A network watcher for one host name: its status is the network's (Wi-Fi-like
// or cellular) while the host can be reached, else not reachable. Once its
// notifier is started it follows the installed NetworkMonitor, probes the host
// off the main thread after each change, and posts
// kReachabilityChangedNotification (main queue) when its status changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/NetworkMonitor.h"

namespace plat {

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityWithHostName(std::string host);
  explicit Reachability(std::string host);
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Starts following the network (the host's first probe posts nothing).
  bool startNotifier();
  void stopNotifier();
  // The status last probed (before the first probe: the network's own).
  NetworkStatus currentReachabilityStatus() const;
  const std::string& hostName() const { return host_; }
  // The number that names this watcher in its notifications ("watcher").
  std::int64_t identifier() const { return id_; }

 private:
  void probe(bool post);
  std::string host_;
  std::int64_t id_;
  int observer_ = 0;
  bool probed_ = false;
  NetworkStatus status_ = NetworkStatus::NotReachable;
  unsigned generation_ = 0;  // the newest probe; older answers are dropped
};

}  // namespace plat
