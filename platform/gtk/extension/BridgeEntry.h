// The bridge's native entry, shared by the app and its web process extension.
// In the web process, each frame's page world gets, before any of its scripts
// run, one native function under kEntryProperty: entry(NAME, JSON[, LATIN1])
// sends the text (a string, or its bytes in a Uint8Array: UTF-8, or Latin-1
// where LATIN1 is true) to the UI process as one page message named
// kBridgeMessage, of type kBridgeType: (top, origin, address, NAME, JSON
// bytes, Latin-1); anything else is ignored. The extension adds the
// frame's top flag, origin and address itself, from the frame the function was
// made for, so a page can forge none of them. The bridge's page script takes
// the function and removes the property before the page's own scripts run.
#pragma once

#include <glib.h>

namespace plat::gtk {

inline constexpr const char* kEntryProperty = "__appshellBridgeEntry";
inline constexpr const char* kBridgeMessage = "appshell.bridge";
inline constexpr const char* kBridgeType = "(bsssayb)";
// JSON texts longer than this many UTF-16 units go to the entry as bytes; the
// buffers that carry them on both sides are kept up to kKeptBytes.
inline constexpr int kLongText = 4096;
inline constexpr gsize kKeptBytes = 16 << 20;

}  // namespace plat::gtk
