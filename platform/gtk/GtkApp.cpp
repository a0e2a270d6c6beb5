#include "platform/gtk/GtkApp.h"

#include "platform/foundation/Log.h"
#include "platform/gtk/GtkDevice.h"

namespace plat::gtk {

GtkApp::GtkApp(const std::string& identifier) {
  const char* id = g_application_id_is_valid(identifier.c_str()) ? identifier.c_str() : nullptr;
  app_ = gtk_application_new(id, G_APPLICATION_NON_UNIQUE);
  GError* error = nullptr;
  registered_ = g_application_register(G_APPLICATION(app_), nullptr, &error);
  if (!registered_) {
    plat::logf("no application registration (%s): keeping the screen on stays a flag",
               error ? error->message : "unknown error");
  } else if (!onSessionBus()) {
    plat::log("no session bus: keeping the screen on stays a flag");
  }
  if (error) g_error_free(error);
}

GtkApp::~GtkApp() {
  detachApplication(app_);
  g_object_unref(app_);
}

bool GtkApp::onSessionBus() const {
  return registered_ && g_application_get_dbus_connection(G_APPLICATION(app_)) != nullptr;
}

void GtkApp::addWindow(GtkWindow* window) {
  if (registered_ && window) gtk_application_add_window(app_, window);
}

}  // namespace plat::gtk
