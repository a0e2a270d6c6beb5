// The routing state that the app hands to the desktop's web process extension:
// the registered schemes and the rewrites, as one GVariant of type
// "(asa(ss))". The app sends it at the start of each web process and with a
// page message named kRoutingMessage whenever it changes.
#pragma once

#include <glib.h>

#include <set>
#include <string>
#include <vector>

#include "platform/web/ResourceRewrite.h"

namespace plat::gtk {

inline constexpr const char* kRoutingMessage = "appshell.resource-routing";
// The app asks a page's web process about a load with no answer yet: the reply
// carries the address that the page's load in that process is at ("s", empty
// when the page there has none).
inline constexpr const char* kLoadQueryMessage = "appshell.load-query";
inline constexpr const char* kRoutingType = "(asa(ss))";

struct ResourceRoutingState {
  std::set<std::string> schemes;
  std::vector<ResourceRewrite> rewrites;
};

// A new floating GVariant of kRoutingType.
GVariant* routingVariant(const ResourceRoutingState& state);
// False when the value is not of kRoutingType.
bool readRoutingVariant(GVariant* value, ResourceRoutingState& state);

}  // namespace plat::gtk
