// The start-up of the shell on the desktop until the application delegate
// builds the window and root: one app window with one web view that loads the
// configured start address (MainUrl), or the demo site that `make run` serves.
#pragma once

#include <memory>

namespace appshell {

// What the start-up keeps alive for the run.
struct Shell {
  virtual ~Shell() = default;
};
std::unique_ptr<Shell> startShell();

}  // namespace appshell
