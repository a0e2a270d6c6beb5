// The desktop application object: a GtkApplication registered with the session
// so the desktop knows the app's windows and honours its idle inhibitions,
// while GtkEventLoop stays the main queue (the application is never run).
// One instance per data root: the application id is the bundle identifier with a
// mark of the data root, so a second start on the same data root finds the first
// and hands it its address or push instead of opening a second window; starts on
// other data roots (and tests) run side by side. Without a session bus the
// application stays local: it handles its own address and cannot inhibit, and
// keeping the screen on is then only the device's flag (one log line says so).
// Where no session bus can be found at all, it is not registered.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

class GtkApp {
 public:
  // `identifier` is the bundle's; one that is no valid application id is left out.
  // `instanceKey` names the data root that makes an instance.
  explicit GtkApp(const std::string& identifier, const std::string& instanceKey = "");
  ~GtkApp();
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  // Opens the default display; false when there is none.
  static bool openDisplay();

  // The registered application; null when registration failed.
  GtkApplication* application() const { return registered_ ? app_.get() : nullptr; }
  // Whether the application reaches a session bus (inhibitions can be held).
  bool onSessionBus() const;
  // Makes `window` one of the application's windows (the one inhibitions name).
  void addWindow(GtkWindow* window);

  // Another instance of this data root runs: what this start was given goes to it.
  bool isRemote() const;
  void forwardAddress(const std::string& url);
  void forwardPush(const std::string& payloadJson);
  // Brings the running instance forward (a start with nothing to hand over).
  void activateRemote();
  // Addresses and pushes that other starts hand this instance (on the main queue).
  void setOpenHandler(std::function<void(const std::string& url)> handler) { onOpen_ = std::move(handler); }
  void setPushHandler(std::function<void(const std::string& payloadJson)> handler) { onPush_ = std::move(handler); }

 private:
  static void opened(GApplication* app, GFile** files, int count, const char* hint, gpointer self);
  static void pushed(GSimpleAction* action, GVariant* parameter, gpointer self);

  GOwned<GtkApplication> app_;
  bool registered_ = false;
  std::function<void(const std::string&)> onOpen_;
  std::function<void(const std::string&)> onPush_;
};

}  // namespace plat::gtk
