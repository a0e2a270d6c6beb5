#include "platform/net/NetworkMonitor.h"

#include <mutex>

namespace plat {

namespace {
class AlwaysOnline : public NetworkMonitor {
 public:
  NetworkStatus status() const override { return NetworkStatus::ViaWiFi; }
  void setChangeHandler(std::function<void(NetworkStatus)>) override {}
};
std::mutex gMutex;
std::shared_ptr<NetworkMonitor> gMonitor;
}  // namespace

std::shared_ptr<NetworkMonitor> NetworkMonitor::current() {
  std::lock_guard lock(gMutex);
  if (!gMonitor) gMonitor = std::make_shared<AlwaysOnline>();
  return gMonitor;
}

NetworkMonitor& NetworkMonitor::shared() { return *current(); }

void NetworkMonitor::install(std::shared_ptr<NetworkMonitor> monitor) {
  std::lock_guard lock(gMutex);
  gMonitor = std::move(monitor);
}

}  // namespace plat
