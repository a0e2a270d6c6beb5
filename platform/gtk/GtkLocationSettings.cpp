// The desktop's location and network settings: the settings panel of the
// desktop's own control centre when one is installed (looked up among the
// desktop's applications by its desktop file id).
#include <gio/gio.h>

#include <array>
#include <string_view>

#include "platform/device/LocationManager.h"
#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/gtk/GtkDevice.h"
#include "platform/net/NetworkMonitor.h"

namespace plat::gtk {
namespace {

// Both lists are in order of preference, the first installed panel being used.
constexpr std::array<std::string_view, 3> kLocationPanels = {"gnome-location-panel.desktop",
                                                             "gnome-privacy-panel.desktop", "kcm_location.desktop"};
constexpr std::array<std::string_view, 3> kNetworkPanels = {"gnome-network-panel.desktop", "gnome-wifi-panel.desktop",
                                                            "kcm_networkmanagement.desktop"};

// Returns true only if a panel was found and its launch succeeded. `what` serves only the log
// messages.
bool launchPanel(const std::array<std::string_view, 3>& panels, const char* what) {
  GList* all = g_app_info_get_all();
  GOwned<GAppInfo> found;
  // The wanted ids form the outer loop, so their order decides and not the order of the installed
  // applications. With gnome-privacy-panel and kcm_location both installed, the privacy panel is
  // chosen wherever it stands in the list.
  for (std::string_view wanted : panels) {
    for (GList* l = all; l && !found; l = l->next) {
      const char* id = g_app_info_get_id(G_APP_INFO(l->data));
      // An application may have no id, hence the null test. The match needs its own reference
      // because freeing the list below drops the list's references.
      if (id && wanted == id) found = retain(G_APP_INFO(l->data));
    }
    if (found) break;
  }
  g_list_free_full(all, g_object_unref);
  if (!found) {
    logf("%s settings: the desktop has no such settings panel", what);
    return false;
  }
  GError* error = nullptr;
  const bool ok = g_app_info_launch(found.get(), nullptr, nullptr, &error);
  if (GOwned<GError> failure = adopt(error)) logf("%s settings: %s", what, failure->message);
  return ok;
}

}  // namespace

// Called by installDevice. Each opener searches again when it is used, so a panel installed later
// is found too.
void installLocationSettingsOpener() {
  plat::setLocationSettingsOpener([] { return launchPanel(kLocationPanels, "location"); });
  plat::setNetworkSettingsOpener([] { return launchPanel(kNetworkPanels, "network"); });
}

}  // namespace plat::gtk
