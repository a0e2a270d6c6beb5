// The desktop's position source: GeoClue2 on the system bus. Calls are
// synchronous with short time-outs (the service answers locally); position
// signals arrive on the main context, which is the main queue.
#include <gio/gio.h>

#include <string>

#include "platform/device/LocationManager.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace plat {
namespace {

constexpr const char* kService = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
// Limits each single call. A successful start makes four in a row while the caller waits:
// GetClient, two property sets and Start.
constexpr int kTimeoutMs = 2000;
constexpr guint32 kAccuracyExact = 8;

// Runs one GeoClue client at a time. The bus connection is opened on first use and kept until
// destruction, while the client and its signal subscription last from start to stop.
class GeoClueSource : public PositionSource {
 public:
  explicit GeoClueSource(std::string desktopId) : desktopId_(std::move(desktopId)) {}
  ~GeoClueSource() override {
    stop();
    if (bus_) g_object_unref(bus_);
  }

  // Pings the manager's path; no bus, an error or a time-out all count as services off.
  bool servicesEnabled() override {
    GVariant* reply = call(kManagerPath, "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
  }

  // Answers from what startClient last recorded, without asking the service; NotDetermined until
  // then.
  LocationAuthorization authorization() override { return authorization_; }

  void start(std::function<void(Coordinate)> update, std::function<void(LocationError)> failure) override {
    // Ends an earlier run first, so its subscription and client are not left behind when the
    // members are overwritten.
    stop();
    update_ = std::move(update);
    failure_ = std::move(failure);
    std::string error;
    if (!startClient(error)) {
      // A refusal is tested first; otherwise a ping tells a missing service from another failure.
      // With no system bus, denied_ stays false and the ping fails, which gives ServicesOff with
      // the text "no system bus".
      const LocationError e{denied_             ? LocationError::Kind::Denied
                            : servicesEnabled() ? LocationError::Kind::Unknown
                                                : LocationError::Kind::ServicesOff,
                            error};
      // The failure is reported through the main queue, and the copy keeps the callback usable
      // even if the source is restarted or destroyed before then.
      auto failed = failure_;
      dispatchMain([failed, e] {
        if (failed) failed(e);
      });
    }
  }

  void stop() override {
    // The subscription holds a plain pointer to this object, so it must end before the object
    // does; the destructor calls stop for that reason.
    if (subscription_ && bus_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    subscription_ = 0;
    if (!client_.empty()) {
      if (GVariant* r = call(client_.c_str(), kClientInterface, "Stop", nullptr, nullptr)) g_variant_unref(r);
      client_.clear();
    }
  }

 private:
  GDBusConnection* bus() {
    if (!bus_) {
      GError* error = nullptr;
      bus_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
      // A failed connection leaves bus_ null, so the next call tries again.
      if (!bus_) g_clear_error(&error);
    }
    return bus_;
  }

  // Returns a reply that the caller must unref, or null on failure, with the reason in `error` if
  // one was given. Floating `args` are consumed on both paths.
  GVariant* call(const char* path, const char* interface, const char* method, GVariant* args, std::string* error) {
    GDBusConnection* b = bus();
    if (!b) {
      if (error) *error = "no system bus";
      // The D-Bus call would have taken over the floating arguments; without a bus they must be
      // sunk and released here or they would leak.
      if (args) g_variant_unref(g_variant_ref_sink(args));
      return nullptr;
    }
    GError* e = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(b, kService, path, interface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &e);
    if (!reply && e) {
      if (error) *error = e->message;
      char* remote = g_dbus_error_get_remote_error(e);
      // Compares only the end of the error name, so "org.freedesktop.DBus.Error.AccessDenied"
      // matches whatever its prefix. startClient clears the flag before each attempt.
      if (remote && std::string(remote).ends_with("AccessDenied")) denied_ = true;
      g_free(remote);
      g_error_free(e);
    }
    return reply;
  }

  bool setProperty(const char* name, GVariant* value, std::string& error) {
    GVariant* r = call(client_.c_str(), "org.freedesktop.DBus.Properties", "Set",
                       g_variant_new("(ssv)", kClientInterface, name, value), &error);
    if (!r) return false;
    g_variant_unref(r);
    return true;
  }

  // The order matters: GetClient gives the object path the other calls need, the properties are
  // set before the client starts, and the signal is subscribed to before Start so that the first
  // position is not missed.
  bool startClient(std::string& error) {
    denied_ = false;
    GVariant* reply = call(kManagerPath, "org.freedesktop.GeoClue2.Manager", "GetClient", nullptr, &error);
    if (!reply) return false;
    const char* path = nullptr;
    // "&o" borrows the string from the reply, so it is copied into client_ before the reply is
    // released.
    g_variant_get(reply, "(&o)", &path);
    client_ = path;
    g_variant_unref(reply);
    if (!setProperty("DesktopId", g_variant_new_string(desktopId_.c_str()), error) ||
        !setProperty("RequestedAccuracyLevel", g_variant_new_uint32(kAccuracyExact), error)) {
      // The client has not been started, so its path is just forgotten, with no Stop call.
      client_.clear();
      return false;
    }
    subscription_ = g_dbus_connection_signal_subscribe(bus_, kService, kClientInterface, "LocationUpdated",
                                                       client_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &GeoClueSource::locationUpdated, this, nullptr);
    GVariant* started = call(client_.c_str(), kClientInterface, "Start", nullptr, &error);
    if (!started) {
      if (denied_) authorization_ = LocationAuthorization::Denied;
      // Removes the subscription made above and clears the client path.
      stop();
      return false;
    }
    g_variant_unref(started);
    authorization_ = LocationAuthorization::AuthorizedWhenInUse;
    return true;
  }

  // Reads one property of a location object; gives nothing if the call fails or the value is not a
  // double.
  std::optional<double> degrees(const char* location, const char* name) {
    GVariant* r = call(location, "org.freedesktop.DBus.Properties", "Get",
                       g_variant_new("(ss)", "org.freedesktop.GeoClue2.Location", name), nullptr);
    if (!r) return std::nullopt;
    GVariant* v = nullptr;
    // "(v)" unpacks the inner value with a reference of its own, so it outlives the reply and
    // needs its own unref.
    g_variant_get(r, "(v)", &v);
    g_variant_unref(r);
    std::optional<double> out;
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE)) out = g_variant_get_double(v);
    g_variant_unref(v);
    return out;
  }

  // The signal names the previous and the new location objects but carries no coordinates, so two
  // further calls fetch them from the new one. If either is missing, the position is logged and
  // dropped.
  static void locationUpdated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                              GVariant* parameters, gpointer data) {
    auto* self = static_cast<GeoClueSource*>(data);
    const char* previous = nullptr;
    const char* current = nullptr;
    g_variant_get(parameters, "(&o&o)", &previous, &current);
    const auto lat = self->degrees(current, "Latitude");
    const auto lon = self->degrees(current, "Longitude");
    if (!lat || !lon) {
      log("GeoClue: a position without coordinates");
      return;
    }
    if (self->update_) self->update_(Coordinate{*lat, *lon});
  }

  std::string desktopId_;
  GDBusConnection* bus_ = nullptr;
  // The client's object path; empty when there is no client, which is how stop knows whether to
  // call Stop.
  std::string client_;
  guint subscription_ = 0;
  bool denied_ = false;
  LocationAuthorization authorization_ = LocationAuthorization::NotDetermined;
  std::function<void(Coordinate)> update_;
  std::function<void(LocationError)> failure_;
};

}  // namespace

std::shared_ptr<PositionSource> makeGeoClueSource(std::string desktopId) {
  return std::make_shared<GeoClueSource>(std::move(desktopId));
}

}  // namespace plat
