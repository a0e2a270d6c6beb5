/*
 * Sends each message to syslog and copies it to stderr when verbose is set or stderr is a
 * terminal.
 */
#include "platform/foundation/Log.h"

#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace plat {

namespace {
std::atomic<bool> gVerbose{false};
std::atomic<bool> gOpened{false};
}  // namespace

void setLogVerbose(bool verbose) { gVerbose = verbose; }

void log(std::string_view message) {
  if (!gOpened.exchange(true)) openlog("appshell", LOG_PID, LOG_USER);
  std::string text(message);
  // Passed as an argument, so a percent sign in the message is not read as a format.
  syslog(LOG_NOTICE, "%s", text.c_str());
  if (gVerbose || isatty(STDERR_FILENO)) std::fprintf(stderr, "appshell: %s\n", text.c_str());
}

void logf(const char* format, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, format);
  // Text beyond 2047 bytes is cut off.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  log(buf);
}

}  // namespace plat
