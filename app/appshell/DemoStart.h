// The start-up of the shell on the desktop until the application delegate
// builds the window and root: one web view that loads the configured start
// address (MainUrl), or the demo site that `make run` serves.
#pragma once

#include <memory>
#include <string>

#include "platform/gtk/GtkAppWindow.h"

namespace appshell {

struct DeviceProfile {
  const char* name;
  plat::Size points;
  double scale;
  double statusBar;
};
const DeviceProfile* deviceProfile(const std::string& name);

// What the start-up keeps alive for the run.
struct Shell {
  virtual ~Shell() = default;
};
std::unique_ptr<Shell> startShell(plat::gtk::GtkAppWindow& window, const DeviceProfile& device);

}  // namespace appshell
