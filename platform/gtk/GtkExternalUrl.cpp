#include "platform/gtk/GtkExternalUrl.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/ui/ExternalUrl.h"

namespace plat::gtk {
namespace {
// Logs a launch's error, and frees it.
void logLaunchError(GError* error) {
  GOwned<GError> owned = adopt(error);
  if (owned) logf("openExternalUrl: %s", owned->message);
}

// The phone's dialler prompt; desktop handlers know telephone numbers as "tel:".
std::string desktopForm(const std::string& url) {
  constexpr std::string_view kPrompt = "telprompt://";
  if (url.starts_with(kPrompt)) return "tel:" + url.substr(kPrompt.size());
  return url;
}
// The default application of a scheme, or null.
GOwned<GAppInfo> handlerOf(const std::string& url) {
  GOwned<gchar> scheme = adopt(g_uri_parse_scheme(url.c_str()));
  if (!scheme) return nullptr;
  return adopt(g_app_info_get_default_for_uri_scheme(scheme.get()));
}

// An address that is only a scheme ("geo:") starts its application with nothing to open.
bool launchBare(const std::string& url) {
  GOwned<GAppInfo> app = handlerOf(url);
  if (!app) return false;
  GError* error = nullptr;
  const bool ok = g_app_info_launch(app.get(), nullptr, nullptr, &error);
  logLaunchError(error);
  return ok;
}
}  // namespace

void installExternalUrlOpener() {
  setExternalUrlOpener([](const std::string& address, ExternalUrlCompletion completion) {
    const std::string url = desktopForm(address);
    if (!url.empty() && url.find(':') == url.size() - 1) {
      const bool ok = launchBare(url);
      if (completion) completion(ok);
      return;
    }
    // GIO takes any scheme it has a handler for; an unknown one fails in the callback.
    callAsync(
        [&](GAsyncReadyCallback done, gpointer data) {
          g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, done, data);
        },
        [completion = std::move(completion)](GObject*, GAsyncResult* result) {
          GError* error = nullptr;
          const bool ok = g_app_info_launch_default_for_uri_finish(result, &error);
          logLaunchError(error);
          if (completion) completion(ok);
        });
  });
  // The first sound settings application the desktop has.
  setSoundSettingsOpener([] {
    for (const char* id : {"gnome-sound-panel.desktop", "org.pulseaudio.pavucontrol.desktop", "pavucontrol.desktop",
                           "kcm_pulseaudio.desktop", "pavucontrol-qt.desktop"}) {
      GOwned<GDesktopAppInfo> app = adopt(g_desktop_app_info_new(id));
      if (app && g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, nullptr)) return true;
    }
    return false;
  });
  // An application is registered for the scheme (x-scheme-handler/<scheme>).
  setExternalUrlChecker([](const std::string& address) { return handlerOf(desktopForm(address)) != nullptr; });
}

}  // namespace plat::gtk
