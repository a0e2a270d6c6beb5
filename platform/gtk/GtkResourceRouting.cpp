#include "platform/gtk/GtkResourceRouting.h"

#include <unistd.h>

#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/gtk/GtkWebBackend.h"
#include "platform/gtk/GtkWebView.h"
#include "platform/gtk/extension/ResourceRoutingState.h"

namespace plat::gtk {

namespace {

constexpr const char* kExtensionFile = "libappshell-web-extension.so";

ResourceRoutingState currentState() {
  ResourceRoutingState state;
  if (GtkWebBackend* backend = GtkWebBackend::current()) {
    state.schemes = backend->routedSchemes();
    state.rewrites = backend->resourceRewrites();
  }
  return state;
}

// A new web process starts with the state as it is now.
void onInitializeExtensions(WebKitWebContext* context, gpointer) {
  webTracef(nullptr, nullptr, "a web process starts");
  webkit_web_context_set_web_process_extensions_initialization_user_data(context, routingVariant(currentState()));
}

// Gives the web process sandbox read access to `path`. The engine resolves the
// home folder each time a path is added and dies when it cannot (HOME naming a
// folder that does not exist), and refuses a path that does not exist: either
// way the path is left out, with a line saying why.
void addToSandbox(WebKitWebContext* context, const std::string& path) {
  std::error_code ec;
  const char* home = g_get_home_dir();
  if (!home || !std::filesystem::is_directory(home, ec)) {
    logf("web process sandbox: the home folder %s does not exist; %s is not shared with the web processes",
         home ? home : "(none)", path.c_str());
    return;
  }
  if (!std::filesystem::exists(path, ec)) {
    logf("web process sandbox: %s does not exist and is not shared with the web processes", path.c_str());
    return;
  }
  webkit_web_context_add_path_to_sandbox(context, path.c_str(), TRUE);
}

}  // namespace

std::string webExtensionsDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "web-extensions";
    if (std::filesystem::exists(beside / kExtensionFile, ec)) return beside.string();
  }
  return APPSHELL_WEB_EXTENSIONS_DIR;
}

void installResourceRouting(WebKitWebContext* context) {
  const std::string dir = webExtensionsDirectory();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(dir) / kExtensionFile, ec))
    logf("web extension missing in %s: pages' requests go to the network unchanged", dir.c_str());
  webkit_web_context_set_web_process_extensions_directory(context, dir.c_str());
  // The web process sandbox sees only what it is given.
  addToSandbox(context, dir);
  g_signal_connect(context, "initialize-web-process-extensions", G_CALLBACK(onInitializeExtensions), nullptr);
}

void GtkWebBackend::resourceRoutingChanged() {
  const ResourceRoutingState state = currentState();
  for (WebView* view : WebView::liveWebViews()) {
    auto* gtkView = dynamic_cast<GtkWebView*>(view);
    if (!gtkView) continue;
    GVariant* parameters = routingVariant(state);
    webkit_web_view_send_message_to_page(gtkView->webKitView(), webkit_user_message_new(kRoutingMessage, parameters),
                                         nullptr, nullptr, nullptr);
  }
}

}  // namespace plat::gtk
