#include "platform/net/GioNetworkMonitor.h"

#include <gio/gio.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/net/NetworkMonitor.h"

namespace plat {

namespace {

class GioNetworkMonitor : public NetworkMonitor, public std::enable_shared_from_this<GioNetworkMonitor> {
 public:
  ~GioNetworkMonitor() override {
    if (!monitor_) return;
    g_signal_handler_disconnect(monitor_, changed_);
    g_signal_handler_disconnect(monitor_, connectivity_);
    g_object_unref(monitor_);
  }

  // GIO's default monitor loads every GIO module first (the TLS backend among
  // them): milliseconds of dynamic linking in a process of this size, and the
  // loader's lock held meanwhile, which the start-up's own loading would wait
  // for. It is made on a worker thread once the main loop runs, or at the first
  // question before that. Made on a thread with no context of its own, it
  // still sends its notices to the GLib main context.
  void makeSoon() {
    if (!hasMainLoop()) return;
    std::weak_ptr<GioNetworkMonitor> weak = weak_from_this();
    dispatchMain([weak] {
      if (auto self = weak.lock()) dispatchBackground([self] { self->make(); });
    });
  }

  NetworkStatus status() const override {
    make();
    return status_.load();
  }

  // A host counts as reachable when its name resolves and either it is a loopback
  // address or the machine has a route out. Resolving may block, so on the main
  // thread the answer comes from the last resolution, done on the worker pool
  // (until there is one: whether the machine is online).
  bool isHostReachable(const std::string& host) const override {
    if (host.empty()) return false;
    if (hasMainLoop() && mainLoop().isMainThread()) {
      std::optional<Resolved> known;
      {
        std::lock_guard lock(m_);
        if (auto it = resolved_.find(host); it != resolved_.end()) known = it->second;
      }
      if (!known) resolveLater(host);
      return known ? reachable(*known) : status() != NetworkStatus::NotReachable;
    }
    return reachable(resolve(host));
  }

  void setChangeHandler(std::function<void(NetworkStatus)> handler) override {
    std::lock_guard lock(m_);
    handler_ = std::move(handler);
  }

 private:
  struct Resolved {
    bool resolves = false;
    bool loopback = false;
  };
  bool reachable(const Resolved& r) const {
    return r.resolves && (r.loopback || status() != NetworkStatus::NotReachable);
  }

  // Resolves the name now (blocking) and keeps the answer for the main thread.
  Resolved resolve(const std::string& host) const {
    Resolved r;
    GError* error = nullptr;
    GList* addresses = g_resolver_lookup_by_name(g_resolver_get_default(), host.c_str(), nullptr, &error);
    if (error) g_error_free(error);
    if (addresses) {
      r.resolves = true;
      for (GList* a = addresses; a; a = a->next)
        if (g_inet_address_get_is_loopback(G_INET_ADDRESS(a->data))) r.loopback = true;
      g_resolver_free_addresses(addresses);
    }
    std::lock_guard lock(m_);
    resolved_[host] = r;
    return r;
  }
  void resolveLater(const std::string& host) const {
    std::shared_ptr<const GioNetworkMonitor> self = shared_from_this();
    dispatchBackground([self, host] { self->resolve(host); });
  }

  // Makes the monitor once: its present state, and its notices from then on.
  void make() const {
    std::call_once(made_, [this] {
      monitor_ = G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default()));
      status_ = read();
      changed_ =
          g_signal_connect(monitor_, "network-changed", G_CALLBACK(onChanged), const_cast<GioNetworkMonitor*>(this));
      connectivity_ = g_signal_connect(monitor_, "notify::connectivity", G_CALLBACK(onConnectivity),
                                       const_cast<GioNetworkMonitor*>(this));
    });
  }

  NetworkStatus read() const {
    bool available = g_network_monitor_get_network_available(monitor_);
    GNetworkConnectivity c = g_network_monitor_get_connectivity(monitor_);
    return available && c != G_NETWORK_CONNECTIVITY_LOCAL ? NetworkStatus::ViaWiFi : NetworkStatus::NotReachable;
  }

  void update() {
    NetworkStatus now = read();
    if (status_.exchange(now) == now) return;
    // Names may resolve differently on the new network.
    std::vector<std::string> hosts;
    {
      std::lock_guard lock(m_);
      for (const auto& [host, r] : resolved_) hosts.push_back(host);
    }
    for (const auto& host : hosts) resolveLater(host);
    std::function<void(NetworkStatus)> handler;
    {
      std::lock_guard lock(m_);
      handler = handler_;
    }
    if (!handler) return;
    if (hasMainLoop()) {
      dispatchMain([handler, now] { handler(now); });
    } else {
      handler(now);
    }
  }

  static void onChanged(GNetworkMonitor*, gboolean, gpointer self) { static_cast<GioNetworkMonitor*>(self)->update(); }
  static void onConnectivity(GObject*, GParamSpec*, gpointer self) { static_cast<GioNetworkMonitor*>(self)->update(); }

  mutable std::once_flag made_;
  mutable GNetworkMonitor* monitor_ = nullptr;
  mutable gulong changed_ = 0;
  mutable gulong connectivity_ = 0;
  mutable std::atomic<NetworkStatus> status_{NetworkStatus::NotReachable};
  mutable std::mutex m_;
  std::function<void(NetworkStatus)> handler_;
  mutable std::map<std::string, Resolved> resolved_;
};

}  // namespace

void installGioNetworkMonitor() {
  auto monitor = std::make_shared<GioNetworkMonitor>();
  monitor->makeSoon();
  NetworkMonitor::install(monitor);
}

}  // namespace plat
