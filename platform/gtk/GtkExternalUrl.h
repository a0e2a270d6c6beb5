// The desktop's opener of outside addresses: GIO's default application for the
// address's scheme (the default browser for web addresses).
#pragma once

namespace plat::gtk {

void installExternalUrlOpener();

}  // namespace plat::gtk
