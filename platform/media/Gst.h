// GStreamer started once per process, for every pipeline of the app.
#pragma once

#include <string>

namespace plat {

// False (with `error` set when given) when GStreamer cannot start.
bool ensureGstreamer(std::string* error = nullptr);

}  // namespace plat
