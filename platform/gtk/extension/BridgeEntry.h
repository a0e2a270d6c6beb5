// The bridge's native entry, shared by the app and its web process extension.
// In the web process, each frame's page world gets, before any of its scripts
// run, one native function under kEntryProperty: entry(NAME, JSON) sends the
// text to the UI process as one page message named kBridgeMessage, of type
// kBridgeType: (top, origin, address, NAME, JSON bytes). The extension adds the
// frame's top flag, origin and address itself, from the frame the function was
// made for, so a page can forge none of them. The bridge's page script takes
// the function and removes the property before the page's own scripts run.
#pragma once

#include <glib.h>

namespace plat::gtk {

inline constexpr const char* kEntryProperty = "__appshellBridgeEntry";
inline constexpr const char* kBridgeMessage = "appshell.bridge";
inline constexpr const char* kBridgeType = "(bsssay)";

}  // namespace plat::gtk
