#include "platform/gtk/GtkExternalUrl.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/ui/ExternalUrl.h"

namespace plat::gtk {
namespace {
void launched(GObject*, GAsyncResult* result, gpointer data) {
  auto* completion = static_cast<ExternalUrlCompletion*>(data);
  GError* error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri_finish(result, &error);
  if (error) {
    logf("openExternalUrl: %s", error->message);
    g_error_free(error);
  }
  if (*completion) (*completion)(ok);
  delete completion;
}

// The phone's dialler prompt; desktop handlers know telephone numbers as "tel:".
std::string desktopForm(const std::string& url) {
  constexpr std::string_view kPrompt = "telprompt://";
  if (url.starts_with(kPrompt)) return "tel:" + url.substr(kPrompt.size());
  return url;
}
// The default application of a scheme, or null.
GAppInfo* handlerOf(const std::string& url) {
  char* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return nullptr;
  GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme);
  g_free(scheme);
  return app;
}

// An address that is only a scheme ("geo:") starts its application with nothing to open.
bool launchBare(const std::string& url) {
  GAppInfo* app = handlerOf(url);
  if (!app) return false;
  GError* error = nullptr;
  const bool ok = g_app_info_launch(app, nullptr, nullptr, &error);
  if (error) {
    logf("openExternalUrl: %s", error->message);
    g_error_free(error);
  }
  g_object_unref(app);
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
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, launched,
                                            new ExternalUrlCompletion(std::move(completion)));
  });
  // The first sound settings application the desktop has.
  setSoundSettingsOpener([] {
    for (const char* id : {"gnome-sound-panel.desktop", "org.pulseaudio.pavucontrol.desktop", "pavucontrol.desktop",
                           "kcm_pulseaudio.desktop", "pavucontrol-qt.desktop"}) {
      GDesktopAppInfo* app = g_desktop_app_info_new(id);
      if (!app) continue;
      const bool ok = g_app_info_launch(G_APP_INFO(app), nullptr, nullptr, nullptr);
      g_object_unref(app);
      if (ok) return true;
    }
    return false;
  });
  // An application is registered for the scheme (x-scheme-handler/<scheme>).
  setExternalUrlChecker([](const std::string& address) {
    GAppInfo* app = handlerOf(desktopForm(address));
    if (!app) return false;
    g_object_unref(app);
    return true;
  });
}

}  // namespace plat::gtk
