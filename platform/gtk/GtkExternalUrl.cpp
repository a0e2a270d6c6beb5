#include "platform/gtk/GtkExternalUrl.h"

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
}  // namespace

void installExternalUrlOpener() {
  setExternalUrlOpener([](const std::string& address, ExternalUrlCompletion completion) {
    const std::string url = desktopForm(address);
    // GIO takes any scheme it has a handler for; an unknown one fails in the callback.
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, launched,
                                            new ExternalUrlCompletion(std::move(completion)));
  });
}

}  // namespace plat::gtk
