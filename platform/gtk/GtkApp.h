// The desktop application object: a GtkApplication registered with the session
// so the desktop knows the app's windows and honours its idle inhibitions,
// while GtkEventLoop stays the main queue (the application is never run).
// Non-unique: several instances, and tests, run side by side. Without a session
// bus the application stays local and cannot inhibit; keeping the screen on is
// then only the device's flag (one log line says so).
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace plat::gtk {

class GtkApp {
 public:
  // `identifier` is the bundle's; one that is no valid application id is left out.
  explicit GtkApp(const std::string& identifier);
  ~GtkApp();
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  // The registered application; null when registration failed.
  GtkApplication* application() const { return registered_ ? app_ : nullptr; }
  // Whether the application reaches a session bus (inhibitions can be held).
  bool onSessionBus() const;
  // Makes `window` one of the application's windows (the one inhibitions name).
  void addWindow(GtkWindow* window);

 private:
  GtkApplication* app_ = nullptr;
  bool registered_ = false;
};

}  // namespace plat::gtk
