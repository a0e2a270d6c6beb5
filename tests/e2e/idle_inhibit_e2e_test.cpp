// Keeping the screen on through the desktop's application object: with a
// session bus (a private dbus-daemon) whose session manager records what it is
// asked, turning the device's idle-timer flag on and off inhibits and releases
// idling for the app's window; without a session bus the flag stays a flag.
// The session bus is chosen at its first use in a process: each test needs a
// process of its own, as ctest runs them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Device.h"
#include "platform/gtk/GtkApp.h"
#include "platform/gtk/GtkDevice.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr guint kIdleFlag = 8;  // the session manager's "inhibit idle" bit
constexpr guint kCookie = 41;

// A message bus of this test only, stopped when destroyed.
class PrivateBus {
 public:
  PrivateBus() {
    GError* error = nullptr;
    daemon_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, "dbus-daemon", "--session", "--nofork",
                               "--print-address=1", nullptr);
    if (!daemon_) {
      g_error_free(error);
      return;
    }
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
    if (char* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr)) {
      address_ = line;
      g_free(line);
    }
    g_object_unref(out);
  }
  ~PrivateBus() {
    if (!daemon_) return;
    g_subprocess_force_exit(daemon_);
    g_subprocess_wait(daemon_, nullptr, nullptr);
    g_object_unref(daemon_);
  }
  const std::string& address() const { return address_; }

 private:
  GSubprocess* daemon_ = nullptr;
  std::string address_;
};

// The desktop's session manager on its own thread and main context (the
// application's inhibit call waits for the answer on the main thread).
class SessionManager {
 public:
  struct Call {
    std::string method, appId, reason;
    guint window = 0, flags = 0, cookie = 0;
  };

  explicit SessionManager(const std::string& address) {
    thread_ = std::thread([this, address] { serve(address); });
    std::unique_lock lock(m_);
    ready_.wait_for(lock, std::chrono::seconds(10), [this] { return started_; });
  }
  ~SessionManager() {
    if (loop_) g_main_loop_quit(loop_);
    thread_.join();
  }
  bool owned() {
    std::lock_guard lock(m_);
    return owned_;
  }
  std::vector<Call> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.gnome.SessionManager'>"
      "<method name='Inhibit'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='u' direction='out'/></method>"
      "<method name='Uninhibit'><arg type='u' direction='in'/></method>"
      "</interface></node>";

  static void onCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* params,
                     GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SessionManager*>(data);
    Call call;
    call.method = method;
    if (call.method == "Inhibit") {
      const char *appId = nullptr, *reason = nullptr;
      g_variant_get(params, "(&su&su)", &appId, &call.window, &reason, &call.flags);
      call.appId = appId;
      call.reason = reason;
      call.cookie = kCookie;
    } else {
      g_variant_get(params, "(u)", &call.cookie);
    }
    // Recorded before the answer: the app's inhibit call returns on the answer
    // and the test reads the calls right then.
    {
      std::lock_guard lock(self->m_);
      self->calls_.push_back(call);
    }
    g_dbus_method_invocation_return_value(invocation,
                                          call.method == "Inhibit" ? g_variant_new("(u)", kCookie) : nullptr);
  }

  void serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address.c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    bool owned = false;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    if (connection) {
      static const GDBusInterfaceVTable vtable = {&SessionManager::onCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(connection, "/org/gnome/SessionManager", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.gnome.SessionManager", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
          nullptr, nullptr);
      if (reply) {
        guint result = 0;
        g_variant_get(reply, "(u)", &result);
        owned = result == 1;  // the primary owner
        g_variant_unref(reply);
      }
    }
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(m_);
      owned_ = owned;
      started_ = true;
    }
    ready_.notify_all();
    if (connection) g_main_loop_run(loop_);
    if (connection) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex m_;
  std::condition_variable ready_;
  bool started_ = false, owned_ = false;
  std::vector<Call> calls_;
};

bool waitUntil(const std::function<bool()>& done, double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void initGtk() {
  setenv("GTK_A11Y", "none", 0);
  ASSERT_TRUE(gtk_init_check());
}

TEST(IdleInhibition, TheFlagInhibitsAndReleasesIdlingForTheAppsWindow) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  initGtk();
  SessionManager manager(bus.address());
  ASSERT_TRUE(manager.owned());
  plat::Device& device = plat::Device::current();
  device.reset();
  {
    plat::gtk::GtkApp app("com.appshell.idletest");
    ASSERT_TRUE(app.onSessionBus());
    // The test stops the bus while the process goes on.
    g_dbus_connection_set_exit_on_close(g_application_get_dbus_connection(G_APPLICATION(app.application())), FALSE);
    GtkWidget* window = gtk_window_new();
    app.addWindow(GTK_WINDOW(window));
    gtk_window_present(GTK_WINDOW(window));
    plat::gtk::installDevice(app.application());

    device.setIdleTimerDisabled(true);
    EXPECT_TRUE(device.idleInhibited());
    device.setIdleTimerDisabled(true);  // no change: no second inhibition
    auto calls = manager.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Inhibit");
    EXPECT_EQ(calls[0].appId, "com.appshell.idletest");
    EXPECT_EQ(calls[0].flags, kIdleFlag);
    EXPECT_NE(calls[0].window, 0u);  // the app's window (its X id)
    EXPECT_FALSE(calls[0].reason.empty());

    device.setIdleTimerDisabled(false);
    EXPECT_FALSE(device.idleInhibited());
    ASSERT_TRUE(waitUntil([&] { return manager.calls().size() == 2; }));
    EXPECT_EQ(manager.calls()[1].method, "Uninhibit");
    EXPECT_EQ(manager.calls()[1].cookie, kCookie);

    // On again: a new inhibition.
    device.setIdleTimerDisabled(true);
    EXPECT_TRUE(device.idleInhibited());
    device.setIdleTimerDisabled(false);
    ASSERT_TRUE(waitUntil([&] { return manager.calls().size() == 4; }));
    EXPECT_EQ(manager.calls()[2].method, "Inhibit");
    EXPECT_EQ(manager.calls()[3].method, "Uninhibit");

    // Held as the application goes: released.
    device.setIdleTimerDisabled(true);
    gtk_window_destroy(GTK_WINDOW(window));
  }
  ASSERT_TRUE(waitUntil([&] { return manager.calls().size() == 6; }));
  EXPECT_EQ(manager.calls()[5].method, "Uninhibit");
  // The application is gone: the flag still works and nothing is asked.
  device.setIdleTimerDisabled(false);
  device.setIdleTimerDisabled(true);
  EXPECT_TRUE(device.idleTimerDisabled());
  EXPECT_FALSE(device.idleInhibited());
  device.reset();
  waitUntil([] { return false; }, 0.2);
  EXPECT_EQ(manager.calls().size(), 6u);
}

// Off the bus: the app's window can be added and the flag turns on and off
// without any inhibition.
void expectTheFlagStaysAFlag(plat::gtk::GtkApp& app, plat::Device& device) {
  EXPECT_FALSE(app.onSessionBus());
  GtkWidget* window = gtk_window_new();
  app.addWindow(GTK_WINDOW(window));
  plat::gtk::installDevice(app.application());
  device.setIdleTimerDisabled(true);
  EXPECT_TRUE(device.idleTimerDisabled());
  EXPECT_FALSE(device.idleInhibited());
  device.setIdleTimerDisabled(false);
  EXPECT_FALSE(device.idleTimerDisabled());
  EXPECT_FALSE(device.idleInhibited());
  gtk_window_destroy(GTK_WINDOW(window));
}

TEST(IdleInhibition, WithoutASessionBusTheFlagStaysAFlag) {
  testsupport::TempDir tmp;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + tmp.file("no-bus")).c_str(), 1);
  initGtk();
  plat::Device& device = plat::Device::current();
  device.reset();
  // Registered off the bus, or (with a bus that went away) not at all: either
  // way the flag alone.
  plat::gtk::GtkApp app("com.appshell.idletest");
  expectTheFlagStaysAFlag(app, device);
}

TEST(IdleInhibition, WhereNoSessionBusCanBeFoundTheAppIsNotRegisteredAndTheFlagStaysAFlag) {
  // No address, no socket in the runtime folder, no dbus-launch to ask.
  testsupport::TempDir tmp;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
  setenv("PATH", tmp.path().c_str(), 1);
  initGtk();
  plat::Device& device = plat::Device::current();
  device.reset();
  plat::gtk::GtkApp app("com.appshell.idletest", tmp.path());
  EXPECT_EQ(app.application(), nullptr);
  EXPECT_FALSE(app.isRemote()) << "a start without a bus is the only instance";
  expectTheFlagStaysAFlag(app, device);
}

}  // namespace
