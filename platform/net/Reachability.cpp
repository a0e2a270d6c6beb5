/*
 * Turns changes of the network into a reachability status for one host. startNotifier registers an
 * observer, a change starts a probe on a worker, and the answer returns to the main queue, where
 * it is stored and, if it differs from the earlier status, posted. Queued work holds the watcher
 * only weakly, so a probe under way does not keep it alive.
 */
#include "platform/net/Reachability.h"

#include <atomic>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/NotificationCenter.h"

namespace plat {

namespace {
std::atomic<std::int64_t> gNextId{1};
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string host) {
  return std::make_shared<Reachability>(std::move(host));
}

Reachability::Reachability(std::string host) : host_(std::move(host)), id_(gNextId++) {}

Reachability::~Reachability() { stopNotifier(); }

bool Reachability::startNotifier() {
  if (observer_) return true;
  // The watcher must already be owned by a shared_ptr; otherwise this pointer is empty and every
  // answer is dropped.
  std::weak_ptr<Reachability> weak = weak_from_this();
  observer_ = NetworkMonitor::addStatusObserver([weak](NetworkStatus) {
    if (auto r = weak.lock()) r->probe(true);
  });
  probe(false);
  return true;
}

void Reachability::stopNotifier() {
  if (observer_) NetworkMonitor::removeStatusObserver(observer_);
  observer_ = 0;
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  return probed_ ? status_ : NetworkMonitor::shared().status();
}

void Reachability::probe(bool post) {
  std::weak_ptr<Reachability> weak = weak_from_this();
  // With probes 1 and 2 under way generation_ is 2, so the answer of 1 is dropped even if it
  // arrives last.
  const unsigned generation = ++generation_;
  // Resolving the host may block: it runs on the worker pool.
  dispatchBackground([weak, host = host_, generation, post] {
    std::shared_ptr<NetworkMonitor> monitor = NetworkMonitor::current();
    const NetworkStatus network = monitor->status();
    const bool reachable = network != NetworkStatus::NotReachable && monitor->isHostReachable(host);
    const NetworkStatus status = reachable ? network : NetworkStatus::NotReachable;
    dispatchMain([weak, generation, post, status] {
      auto r = weak.lock();
      if (!r || r->generation_ != generation) return;
      // Read before the fields change: ahead of the first answer this is the network's own status,
      // not the initial NotReachable.
      const NetworkStatus before = r->currentReachabilityStatus();
      r->probed_ = true;
      r->status_ = status;
      // After stopNotifier a late answer still updates the status, but observer_ is 0 and nothing
      // is posted.
      if (!post || !r->observer_ || before == status) return;
      Value info = Value::dictionary();
      info["watcher"] = r->id_;
      info["host"] = r->host_;
      // The number sent is the enumerator's position, so reordering NetworkStatus would change
      // what receivers read.
      NotificationCenter::defaultCenter().post(kReachabilityChangedNotification,
                                               Value(static_cast<std::int64_t>(status)), info);
    });
  });
}

}  // namespace plat
