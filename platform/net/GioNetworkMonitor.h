// The desktop's network monitor, backed by GIO. A desktop reports a reachable
// network as Wi-Fi-like (wired or wireless) and cannot tell radio technologies.
#pragma once

namespace plat {

// Installs it as NetworkMonitor::shared(). Call once, on the main thread, when the
// desktop backend starts: change notices arrive on the GLib main context.
void installGioNetworkMonitor();

}  // namespace plat
