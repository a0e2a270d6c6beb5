// The web process side of the bridge's native entry (BridgeEntry.h).
#include "platform/gtk/extension/BridgeEntryExtension.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gtk/GLibOwned.h"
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
GOwned<gchar> stringProperty(JSCValue* object, const char* name) {
  auto v = adopt(object ? jsc_value_object_get_property(object, name) : nullptr);
  return adopt(v && jsc_value_is_string(v.get()) ? jsc_value_to_string(v.get()) : g_strdup(""));
}

// The bytes of a long text, in one buffer for every frame (the entries run on
// the web process's main thread), reused once the message that held it is
// gone: a fresh buffer for each would fault in all its pages each time. While
// the engine still holds the last message, and for texts past the buffer's
// bound, the bytes go in a copy of their own.
struct KeptBytes {
  guchar* data = nullptr;
  gsize size = 0;
  std::atomic<bool> busy{false};
};

KeptBytes& keptBytes() {
  static KeptBytes kept;
  return kept;
}

GVariant* bytesVariant(const void* data, gsize size) {
  KeptBytes& kept = keptBytes();
  if (size == 0 || size > kKeptBytes || kept.busy.load())
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data, size, 1);
  if (kept.size < size) {
    g_free(kept.data);
    kept.size = std::min<gsize>(std::max(size, kept.size * 2), kKeptBytes);
    kept.data = static_cast<guchar*>(g_malloc(kept.size));
  }
  std::memcpy(kept.data, data, size);
  kept.busy.store(true);
  return g_variant_new_from_data(
      G_VARIANT_TYPE_BYTESTRING, kept.data, size, TRUE, [](gpointer) { keptBytes().busy.store(false); }, nullptr);
}

void post(GPtrArray* args, gpointer data) {
  auto* e = static_cast<Entry*>(data);
  if (args->len < 2) return;
  auto* name = static_cast<JSCValue*>(args->pdata[0]);
  auto* text = static_cast<JSCValue*>(args->pdata[1]);
  const bool isText = jsc_value_is_string(text);
  if (!jsc_value_is_string(name) ||
      (!isText && !(jsc_value_is_typed_array(text) && jsc_value_typed_array_get_type(text) == JSC_TYPED_ARRAY_UINT8)))
    return;
  auto page = adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&e->page)));
  auto frame = adopt(static_cast<WebKitFrame*>(g_weak_ref_get(&e->frame)));
  if (!page || !frame) return;
  // The frame's own location: its properties cannot be replaced by a page.
  auto context = adopt(webkit_frame_get_js_context(frame.get()));
  auto global = adopt(jsc_context_get_global_object(context.get()));
  auto location = adopt(jsc_value_object_get_property(global.get(), "location"));
  auto origin = stringProperty(location.get(), "origin");
  auto href = stringProperty(location.get(), "href");
  auto handler = adopt(jsc_value_to_string(name));
  bool latin1 = false;
  GVariant* body = nullptr;
  if (isText) {
    // The JSON text as UTF-8 bytes, handed to the message without a copy.
    auto json = adopt(jsc_value_to_string_as_bytes(text));
    body = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, json.get(), TRUE);
  } else {
    // A long text's bytes, UTF-8 or (with a true third argument) Latin-1 (the
    // bridge's script encodes them into a buffer it reuses), copied once.
    // Bytes a page made itself are no more than a text of its own: the UI
    // process checks them as JSON, and the frame's own top flag, origin and
    // address go with them.
    gsize size = 0;
    const void* bytes = jsc_value_typed_array_get_data(text, &size);
    body = bytesVariant(bytes, bytes ? size : 0);
    auto* flag = args->len > 2 ? static_cast<JSCValue*>(args->pdata[2]) : nullptr;
    latin1 = flag && jsc_value_is_boolean(flag) && jsc_value_to_boolean(flag);
  }
  GVariant* parameters = g_variant_new("(bsss@ayb)", webkit_frame_is_main_frame(frame.get()), origin.get(), href.get(),
                                       handler.get(), body, latin1);
  webkit_web_page_send_message_to_view(page.get(), webkit_user_message_new(kBridgeMessage, parameters), nullptr,
                                       nullptr, nullptr);
}

void onWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  auto context = adopt(webkit_frame_get_js_context(frame));
  auto* e = new Entry;
  g_weak_ref_init(&e->page, page);
  g_weak_ref_init(&e->frame, frame);
  auto entry =
      adopt(jsc_value_new_function_variadic(context.get(), nullptr, G_CALLBACK(post), e, freeEntry, G_TYPE_NONE));
  auto global = adopt(jsc_context_get_global_object(context.get()));
  // Not enumerable and not writable; configurable, so the bridge's script can remove it.
  jsc_value_object_define_property_data(global.get(), kEntryProperty, JSC_VALUE_PROPERTY_CONFIGURABLE, entry.get());
}

}  // namespace

void installBridgeEntry() {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(onWindowObjectCleared),
                   nullptr);
}

}  // namespace plat::gtk
