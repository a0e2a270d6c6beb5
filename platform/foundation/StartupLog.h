// The start-up log, for measuring where start-up time goes: with
// APPSHELL_STARTUP_LOG set in the environment, each mark writes one line
//   appshell-startup <pid> <wall-clock milliseconds since 1970> <what>
// to stderr; without it a mark costs one look at the environment, once. The
// web processes inherit the environment, so the web process extension marks
// into the same stream. Header-only: the extension links none of our libraries.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace plat {

inline bool startupLogOn() {
  static const bool on = std::getenv("APPSHELL_STARTUP_LOG") != nullptr;
  return on;
}

inline void startupMark(const char* what) {
  if (!startupLogOn()) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const double ms = std::chrono::duration<double, std::milli>(now).count();
  std::fprintf(stderr, "appshell-startup %d %.3f %s\n", static_cast<int>(getpid()), ms, what);
}

}  // namespace plat
