/*
 * Holds a network state set by hand behind one mutex, so that it can be read and changed from
 * different threads. Queries answer from the stored values, and a changed status is passed to the
 * handler through the main queue.
 */
#include "platform/headless/HeadlessNetworkMonitor.h"

#include "platform/foundation/EventLoop.h"

namespace plat::headless {

std::shared_ptr<HeadlessNetworkMonitor> HeadlessNetworkMonitor::install() {
  auto monitor = std::make_shared<HeadlessNetworkMonitor>();
  NetworkMonitor::install(monitor);
  return monitor;
}

NetworkStatus HeadlessNetworkMonitor::status() const {
  std::lock_guard lock(m_);
  return status_;
}

RadioTechnology HeadlessNetworkMonitor::radioTechnology() const {
  std::lock_guard lock(m_);
  return radio_;
}

bool HeadlessNetworkMonitor::isHostReachable(const std::string& host) const {
  std::lock_guard lock(m_);
  // Counted before the checks, so an empty host counts as a probe too.
  ++probes_;
  if (host.empty()) return false;
  if (auto it = hosts_.find(host); it != hosts_.end()) return it->second;
  return status_ != NetworkStatus::NotReachable;
}

void HeadlessNetworkMonitor::setChangeHandler(std::function<void(NetworkStatus)> handler) {
  std::lock_guard lock(m_);
  handler_ = std::move(handler);
}

void HeadlessNetworkMonitor::setStatus(NetworkStatus status, RadioTechnology radio) {
  std::function<void(NetworkStatus)> handler;
  {
    std::lock_guard lock(m_);
    // The radio is stored even when the status is unchanged, but that alone calls no handler.
    radio_ = radio;
    if (status_ == status) return;
    status_ = status;
    // Copied under the lock and posted after it, so the handler can call back into the monitor.
    handler = handler_;
  }
  if (handler) dispatchMain([handler, status] { handler(status); });
}

void HeadlessNetworkMonitor::setHostReachable(const std::string& host, bool reachable) {
  std::lock_guard lock(m_);
  hosts_[host] = reachable;
}

int HeadlessNetworkMonitor::hostProbes() const {
  std::lock_guard lock(m_);
  return probes_;
}

}  // namespace plat::headless
