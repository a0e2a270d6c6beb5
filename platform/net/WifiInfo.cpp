/*
 * Finds the name of the current wireless network by asking NetworkManager over the system D-Bus.
 * It walks from the device list to each wireless device, its active access point and that point's
 * Ssid, with one blocking property call per step. A failed call or a value of an unexpected type
 * skips that device, or ends the search if it was the device list. The calls wait on the calling
 * thread, so several slow replies add up.
 */
#include "platform/net/WifiInfo.h"

#include <gio/gio.h>

#include <memory>

namespace plat {

namespace {

constexpr const char* kService = "org.freedesktop.NetworkManager";
// Limits each property call, not the whole search.
constexpr int kTimeoutMs = 1000;
constexpr guint32 kWifiDeviceType = 2;

// unique_ptr doesn't call its deleter for null, so neither overload needs a check.
struct Unref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
};
using VariantPtr = std::unique_ptr<GVariant, Unref>;

// One property of one NetworkManager object, or nothing.
VariantPtr property(GDBusConnection* bus, const char* path, const char* interface, const char* name) {
  GError* error = nullptr;
  // Without auto-start, a service that isn't running makes the call fail instead of being
  // launched.
  GVariant* reply = g_dbus_connection_call_sync(bus, kService, path, "org.freedesktop.DBus.Properties", "Get",
                                                g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs, nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return nullptr;
  }
  GVariant* value = nullptr;
  // Unpacking "v" gives a new reference to the inner value, so the reply can be released while the
  // returned pointer owns the value.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return VariantPtr(value);
}

}  // namespace

std::optional<std::string> currentWifiSSID() {
  GError* error = nullptr;
  std::unique_ptr<GDBusConnection, Unref> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    return std::nullopt;
  }
  VariantPtr devices = property(bus.get(), "/org/freedesktop/NetworkManager", kService, "Devices");
  // Types are checked before reading, because the GVariant getters require the matching type.
  if (!devices || !g_variant_is_of_type(devices.get(), G_VARIANT_TYPE("ao"))) return std::nullopt;
  std::optional<std::string> ssid;
  GVariantIter it;
  const char* path = nullptr;
  g_variant_iter_init(&it, devices.get());
  // The last wireless device with an active access point gives the name.
  while (g_variant_iter_next(&it, "&o", &path)) {
    // path is borrowed from devices ("&o" copies nothing), so devices must outlive the loop.
    VariantPtr type = property(bus.get(), path, "org.freedesktop.NetworkManager.Device", "DeviceType");
    if (!type || !g_variant_is_of_type(type.get(), G_VARIANT_TYPE_UINT32) ||
        g_variant_get_uint32(type.get()) != kWifiDeviceType)
      continue;
    VariantPtr ap = property(bus.get(), path, "org.freedesktop.NetworkManager.Device.Wireless", "ActiveAccessPoint");
    if (!ap || !g_variant_is_of_type(ap.get(), G_VARIANT_TYPE_OBJECT_PATH)) continue;
    const char* apPath = g_variant_get_string(ap.get(), nullptr);
    // The path "/" stands for no access point, as on a device that isn't connected.
    if (!apPath || std::string(apPath) == "/") continue;
    VariantPtr bytes = property(bus.get(), apPath, "org.freedesktop.NetworkManager.AccessPoint", "Ssid");
    if (!bytes || !g_variant_is_of_type(bytes.get(), G_VARIANT_TYPE_BYTESTRING)) continue;
    gsize n = 0;
    const char* data = static_cast<const char*>(g_variant_get_fixed_array(bytes.get(), &n, 1));
    // An SSID is raw bytes without a terminator, so the length comes from n. With "home" on the
    // first device and "office" on the second the result is "office"; a later device without a
    // name leaves the earlier one in place.
    if (data && n > 0) ssid = std::string(data, n);
  }
  return ssid;
}

}  // namespace plat
