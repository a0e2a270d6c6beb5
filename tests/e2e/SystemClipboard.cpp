/*
 * Starts an asynchronous clipboard read and turns the GLib main context itself until the callback
 * reports or 5 s pass.
 */
#include "tests/e2e/SystemClipboard.h"

#include <gtk/gtk.h>

#include <chrono>

namespace e2e {

std::optional<std::string> systemClipboardText() {
  // Without a display GTK cannot initialise, and the answer is none rather than an abort.
  if (!gtk_init_check()) return std::nullopt;
  GdkClipboard* clipboard = gdk_display_get_clipboard(gdk_display_get_default());
  struct Read {
    bool done = false;
    std::optional<std::string> text;
  } read;
  gdk_clipboard_read_text_async(
      clipboard, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Read*>(data);
        char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
        // Null means no text could be read, which leaves the optional unset; an empty string would
        // still count as text.
        if (text) r->text = std::string(text);
        g_free(text);
        r->done = true;
      },
      &read);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!read.done && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
  return read.text;
}

}  // namespace e2e
