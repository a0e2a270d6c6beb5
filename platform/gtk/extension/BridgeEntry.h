// The bridge's native entry, shared by the app and its web process extension.
// In the web process, each frame's page world gets, before any of its scripts
// run, one native function under kEntryProperty: entry(NAME, JSON) sends the
// text (a string, or its UTF-8 bytes in a Uint8Array) to the UI process as one
// page message named kBridgeMessage, of type kBridgeType: (top, origin,
// address, NAME, JSON bytes); anything else is ignored. The extension adds the
// frame's top flag, origin and address itself, from the frame the function was
// made for, so a page can forge none of them. The bridge's page script takes
// the function and removes the property before the page's own scripts run.
#pragma once

#include <glib.h>

namespace plat::gtk {

inline constexpr const char* kEntryProperty = "__appshellBridgeEntry";
inline constexpr const char* kBridgeMessage = "appshell.bridge";
inline constexpr const char* kBridgeType = "(bsssay)";
// JSON texts longer than this many UTF-16 units go to the entry as bytes; the
// buffers that carry them on both sides are kept up to kKeptBytes.
inline constexpr int kLongText = 4096;
inline constexpr gsize kKeptBytes = 16 << 20;

}  // namespace plat::gtk
