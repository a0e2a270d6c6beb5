// What the fuzz targets share: an app set up once per process on the headless
// backend (a private data root, a bundle with an encrypted configuration and the
// page scripts), and a check that stops the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace fuzz {

// Sets the app up the first time it is called; later calls do nothing. The
// configuration turns every bridge switch on, so inputs reach the actions.
void setUpApp();

// Addresses the app handed to other applications since the last clear.
const std::vector<std::string>& openedOutside();
void clearOpenedOutside();

// The headless main loop's pending work, run to its end.
void runMainLoop();

// Ends the process with a message when a property of a target does not hold.
void require(bool holds, std::string_view what, std::string_view input);

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
