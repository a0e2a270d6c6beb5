/*
 * Holds the process-wide monitor, the observers of its status and the opener of the network
 * settings, all guarded by one mutex. A change reported by an installed monitor goes through
 * notifyObservers to the registered observers. Observers and the opener are copied under the lock
 * and called after its release, so they may call back into these functions without a deadlock.
 */
#include "platform/net/NetworkMonitor.h"

#include <mutex>
#include <utility>
#include <vector>

namespace plat {

namespace {
class AlwaysOnline : public NetworkMonitor {
 public:
  NetworkStatus status() const override { return NetworkStatus::ViaWiFi; }
  void setChangeHandler(std::function<void(NetworkStatus)>) override {}
};
std::mutex gMutex;
std::shared_ptr<NetworkMonitor> gMonitor;
std::vector<std::pair<int, std::function<void(NetworkStatus)>>> gObservers;
int gNextObserver = 1;
std::function<bool()> gSettingsOpener;

void notifyObservers(NetworkStatus status) {
  decltype(gObservers) observers;
  {
    std::lock_guard lock(gMutex);
    observers = gObservers;
  }
  for (auto& [id, o] : observers) o(status);
}
}  // namespace

std::shared_ptr<NetworkMonitor> NetworkMonitor::current() {
  std::lock_guard lock(gMutex);
  // Made on first use, and again after install was given null.
  if (!gMonitor) gMonitor = std::make_shared<AlwaysOnline>();
  return gMonitor;
}

// The reference is good only while something still owns the monitor; a later install may drop the
// last owner.
NetworkMonitor& NetworkMonitor::shared() { return *current(); }

void NetworkMonitor::install(std::shared_ptr<NetworkMonitor> monitor) {
  // Set before the lock is taken: a handler that fired at once would wait in notifyObservers for
  // this same mutex.
  if (monitor) monitor->setChangeHandler(&notifyObservers);
  std::lock_guard lock(gMutex);
  gMonitor = std::move(monitor);
}

int NetworkMonitor::addStatusObserver(std::function<void(NetworkStatus)> observer) {
  std::lock_guard lock(gMutex);
  const int id = gNextObserver++;
  gObservers.emplace_back(id, std::move(observer));
  return id;
}

void NetworkMonitor::removeStatusObserver(int id) {
  std::lock_guard lock(gMutex);
  std::erase_if(gObservers, [id](const auto& o) { return o.first == id; });
}

bool openNetworkSettings() {
  std::function<bool()> opener;
  {
    std::lock_guard lock(gMutex);
    opener = gSettingsOpener;
  }
  return opener && opener();
}

void setNetworkSettingsOpener(std::function<bool()> opener) {
  std::lock_guard lock(gMutex);
  gSettingsOpener = std::move(opener);
}

}  // namespace plat
