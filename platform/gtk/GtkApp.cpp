#include "platform/gtk/GtkApp.h"

#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkDevice.h"

namespace plat::gtk {

namespace {

// The bundle identifier with a mark of the data root ("_" and 16 hex digits of
// its hash), so each data root is one instance; none when it is no valid id.
std::string applicationId(const std::string& identifier, const std::string& instanceKey) {
  if (!g_application_id_is_valid(identifier.c_str())) return {};
  if (instanceKey.empty()) return identifier;
  GOwned<gchar> digest = adopt(g_compute_checksum_for_string(G_CHECKSUM_SHA256, instanceKey.c_str(), -1));
  std::string id = identifier + "._" + std::string(digest.get()).substr(0, 16);
  return g_application_id_is_valid(id.c_str()) ? id : identifier;
}

// Whether a session bus can be found at all. The bus library takes the
// address variable, else the runtime folder's socket, else asks dbus-launch;
// where none of them can answer, registering only costs two failing launches
// of that helper (tens of milliseconds at every start) to end without a bus.
bool sessionBusFindable() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  GOwned<gchar> socket = adopt(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  if (g_file_test(socket.get(), G_FILE_TEST_EXISTS)) return true;
  return adopt(g_find_program_in_path("dbus-launch")) != nullptr;
}

}  // namespace

GtkApp::GtkApp(const std::string& identifier, const std::string& instanceKey) {
  const std::string appId = applicationId(identifier, instanceKey);
  const bool unique = !appId.empty() && !instanceKey.empty();
  app_ = adopt(gtk_application_new(appId.empty() ? nullptr : appId.c_str(),
                                   unique ? G_APPLICATION_HANDLES_OPEN : G_APPLICATION_NON_UNIQUE));
  if (unique) {
    g_signal_connect(app_.get(), "open", G_CALLBACK(&GtkApp::opened), this);
    GOwned<GSimpleAction> push = adopt(g_simple_action_new("push", G_VARIANT_TYPE_STRING));
    g_signal_connect(push.get(), "activate", G_CALLBACK(&GtkApp::pushed), this);
    g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(push.get()));
  }
  if (!sessionBusFindable()) {
    // Unregistered, as when registration fails: the same local application.
    plat::log("no session bus: keeping the screen on stays a flag");
    return;
  }
  GError* error = nullptr;
  registered_ = g_application_register(G_APPLICATION(app_.get()), nullptr, &error);
  GOwned<GError> failure = adopt(error);
  if (!registered_) {
    plat::logf("no application registration (%s): keeping the screen on stays a flag",
               failure ? failure->message : "unknown error");
  } else if (!onSessionBus()) {
    plat::log("no session bus: keeping the screen on stays a flag");
  }
}

GtkApp::~GtkApp() { detachApplication(app_.get()); }

bool GtkApp::onSessionBus() const {
  return registered_ && g_application_get_dbus_connection(G_APPLICATION(app_.get())) != nullptr;
}

void GtkApp::addWindow(GtkWindow* window) {
  if (registered_ && window) gtk_application_add_window(app_.get(), window);
}

bool GtkApp::openDisplay() { return gtk_init_check(); }

void GtkApp::activateRemote() {
  if (registered_) g_application_activate(G_APPLICATION(app_.get()));
}

bool GtkApp::isRemote() const { return registered_ && g_application_get_is_remote(G_APPLICATION(app_.get())); }

void GtkApp::forwardAddress(const std::string& url) {
  GOwned<GFile> file = adopt(g_file_new_for_uri(url.c_str()));
  GFile* files[] = {file.get()};
  g_application_open(G_APPLICATION(app_.get()), files, 1, "");
  // The call leaves before the process does.
  if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_.get())))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void GtkApp::forwardPush(const std::string& payloadJson) {
  g_action_group_activate_action(G_ACTION_GROUP(app_.get()), "push", g_variant_new_string(payloadJson.c_str()));
  if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_.get())))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void GtkApp::opened(GApplication*, GFile** files, int count, const char*, gpointer self) {
  auto* app = static_cast<GtkApp*>(self);
  for (int i = 0; i < count; ++i) {
    GOwned<gchar> uri = adopt(g_file_get_uri(files[i]));
    if (uri && app->onOpen_) app->onOpen_(uri.get());
  }
}

void GtkApp::pushed(GSimpleAction*, GVariant* parameter, gpointer self) {
  auto* app = static_cast<GtkApp*>(self);
  if (parameter && app->onPush_) app->onPush_(g_variant_get_string(parameter, nullptr));
}

}  // namespace plat::gtk
