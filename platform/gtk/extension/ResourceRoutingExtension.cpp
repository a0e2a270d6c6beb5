// The desktop's web process extension: it runs inside each web process. It
// gives every frame the bridge's native entry (BridgeEntryExtension), and it
// rewrites a page's http and https requests that the app answers itself to the
// app's own scheme, which the UI process serves (GtkResourceRouting). The
// routing state comes with the process's start and with every change, by page
// messages; it holds for every page of the process, as the app's routing holds
// for all its web views.
#include <webkit/webkit-web-process-extension.h>

#include <string>

#include "platform/foundation/StartupLog.h"
#include "platform/gtk/extension/BridgeEntryExtension.h"
#include "platform/gtk/extension/ResourceRoutingState.h"
#include "platform/web/ResourceRewrite.h"

namespace {

plat::gtk::ResourceRoutingState gState;

gboolean onSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  const char* uri = webkit_uri_request_get_uri(request);
  if (!uri) return FALSE;
  // The page's own document is the navigation's business, never rewritten here.
  const char* pageUri = webkit_web_page_get_uri(page);
  if (g_getenv("APPSHELL_WEB_LOG"))
    g_printerr("web-trace web process: page %llu sends %s (page at %s)\n",
               static_cast<unsigned long long>(webkit_web_page_get_id(page)), uri, pageUri ? pageUri : "");
  if (pageUri && g_strcmp0(pageUri, uri) == 0) return FALSE;
  if (std::optional<std::string> target = plat::rewrittenResource(uri, gState.schemes, gState.rewrites))
    webkit_uri_request_set_uri(request, target->c_str());
  return FALSE;  // the request goes on, rewritten or not
}

gboolean onUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), plat::gtk::kLoadQueryMessage) == 0) {
    const char* uri = webkit_web_page_get_uri(page);
    webkit_user_message_send_reply(
        message, webkit_user_message_new(plat::gtk::kLoadQueryMessage, g_variant_new_string(uri ? uri : "")));
    return TRUE;
  }
  if (g_strcmp0(webkit_user_message_get_name(message), plat::gtk::kRoutingMessage) != 0) return FALSE;
  plat::gtk::readRoutingVariant(webkit_user_message_get_parameters(message), gState);
  // Answered, so that the app knows the state is in effect before it goes on.
  webkit_user_message_send_reply(message, webkit_user_message_new(plat::gtk::kRoutingMessage, nullptr));
  return TRUE;
}

void onPageCreated(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer) {
  if (g_getenv("APPSHELL_WEB_LOG"))
    g_printerr("web-trace web process: page %llu made\n",
               static_cast<unsigned long long>(webkit_web_page_get_id(page)));
  plat::startupMark("web page made");
  if (plat::startupLogOn())
    g_signal_connect(page, "document-loaded",
                     G_CALLBACK(+[](WebKitWebPage*, gpointer) { plat::startupMark("document loaded"); }), nullptr);
  g_signal_connect(page, "send-request", G_CALLBACK(onSendRequest), nullptr);
  g_signal_connect(page, "user-message-received", G_CALLBACK(onUserMessage), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize_with_user_data(
    WebKitWebProcessExtension* extension, const GVariant* userData) {
  if (g_getenv("APPSHELL_WEB_LOG")) g_printerr("web-trace web process: up\n");
  plat::startupMark("web process extension loaded");
  plat::gtk::readRoutingVariant(const_cast<GVariant*>(userData), gState);
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
  plat::gtk::installBridgeEntry();
}
