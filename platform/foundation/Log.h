// Free-text diagnostics to the system log, and to stderr in a terminal or with
// --verbose. There are no levels. Never log a configuration value or a secret.
#pragma once

#include <string_view>

namespace plat {

void log(std::string_view message);
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogVerbose(bool verbose);

}  // namespace plat
