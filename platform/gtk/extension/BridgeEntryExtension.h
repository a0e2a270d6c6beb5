// The web process side of the bridge's native entry (BridgeEntry.h).
#pragma once

#include <webkit/webkit-web-process-extension.h>

namespace plat::gtk {

// Gives every frame's page world the entry from now on.
void installBridgeEntry();

}  // namespace plat::gtk
