// The web process side of the bridge's native entry (BridgeEntry.h).
#include "platform/gtk/extension/BridgeEntryExtension.h"

#include "platform/gtk/extension/BridgeEntry.h"

namespace plat::gtk {

namespace {

// What a frame's entry knows: its page and its frame, held weakly (the
// function may outlive either while the page's objects wait to be collected).
struct Entry {
  GWeakRef page;
  GWeakRef frame;
};

void freeEntry(gpointer data) {
  auto* e = static_cast<Entry*>(data);
  g_weak_ref_clear(&e->page);
  g_weak_ref_clear(&e->frame);
  delete e;
}

// UTF-8 of a property of `object` that is a string, or "".
char* stringProperty(JSCValue* object, const char* name) {
  JSCValue* v = object ? jsc_value_object_get_property(object, name) : nullptr;
  char* out = v && jsc_value_is_string(v) ? jsc_value_to_string(v) : g_strdup("");
  if (v) g_object_unref(v);
  return out;
}

void post(GPtrArray* args, gpointer data) {
  auto* e = static_cast<Entry*>(data);
  if (args->len < 2) return;
  auto* name = static_cast<JSCValue*>(args->pdata[0]);
  auto* text = static_cast<JSCValue*>(args->pdata[1]);
  if (!jsc_value_is_string(name) || !jsc_value_is_string(text)) return;
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&e->page));
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&e->frame));
  if (page && frame) {
    // The frame's own location: its properties cannot be replaced by a page.
    JSCContext* context = webkit_frame_get_js_context(frame);
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* location = jsc_value_object_get_property(global, "location");
    char* origin = stringProperty(location, "origin");
    char* href = stringProperty(location, "href");
    char* handler = jsc_value_to_string(name);
    // The JSON text as UTF-8 bytes, handed to the message without a copy.
    GBytes* json = jsc_value_to_string_as_bytes(text);
    GVariant* body = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, json, TRUE);
    GVariant* parameters =
        g_variant_new("(bsss@ay)", webkit_frame_is_main_frame(frame), origin, href, handler, body);
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(kBridgeMessage, parameters), nullptr, nullptr,
                                         nullptr);
    g_bytes_unref(json);
    g_free(handler);
    g_free(href);
    g_free(origin);
    if (location) g_object_unref(location);
    g_object_unref(global);
    g_object_unref(context);
  }
  if (frame) g_object_unref(frame);
  if (page) g_object_unref(page);
}

void onWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context(frame);
  auto* e = new Entry;
  g_weak_ref_init(&e->page, page);
  g_weak_ref_init(&e->frame, frame);
  JSCValue* entry = jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(post), e, freeEntry, G_TYPE_NONE);
  JSCValue* global = jsc_context_get_global_object(context);
  // Not enumerable and not writable; configurable, so the bridge's script can remove it.
  jsc_value_object_define_property_data(global, kEntryProperty, JSC_VALUE_PROPERTY_CONFIGURABLE, entry);
  g_object_unref(global);
  g_object_unref(entry);
  g_object_unref(context);
}

}  // namespace

void installBridgeEntry() {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(onWindowObjectCleared),
                   nullptr);
}

}  // namespace plat::gtk
