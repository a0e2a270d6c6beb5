#include "platform/gtk/GtkDevice.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/device/Device.h"

namespace plat::gtk {

namespace {

GdkClipboard* displayClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_display_get_clipboard(display) : nullptr;
}

using ReadCompletion = std::function<void(std::optional<std::string>)>;

void textRead(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReadCompletion> completion(static_cast<ReadCompletion*>(data));
  GError* error = nullptr;
  char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, &error);
  std::optional<std::string> value;
  if (text) value = std::string(text);
  g_free(text);
  if (error) g_error_free(error);
  (*completion)(std::move(value));
}

// The cookie of the held inhibition (0: none).
guint gInhibitCookie = 0;

bool inhibitIdle(bool inhibit) {
  GApplication* app = g_application_get_default();
  if (!app || !GTK_IS_APPLICATION(app)) return false;
  GtkApplication* gtkApp = GTK_APPLICATION(app);
  if (inhibit) {
    if (!gInhibitCookie)
      gInhibitCookie = gtk_application_inhibit(gtkApp, gtk_application_get_active_window(gtkApp),
                                               GTK_APPLICATION_INHIBIT_IDLE, "The page keeps the screen on");
    return gInhibitCookie != 0;
  }
  if (gInhibitCookie) gtk_application_uninhibit(gtkApp, gInhibitCookie);
  gInhibitCookie = 0;
  return true;
}

}  // namespace

void GtkClipboard::setText(const std::string& text) {
  if (GdkClipboard* clipboard = displayClipboard()) gdk_clipboard_set_text(clipboard, text.c_str());
}

void GtkClipboard::readText(std::function<void(std::optional<std::string>)> completion) {
  GdkClipboard* clipboard = displayClipboard();
  if (!clipboard) {
    completion(std::nullopt);
    return;
  }
  gdk_clipboard_read_text_async(clipboard, nullptr, textRead, new ReadCompletion(std::move(completion)));
}

void installDevice() {
  plat::Clipboard::install(std::make_shared<GtkClipboard>());
  plat::Device::current().setIdleInhibitor(inhibitIdle);
}

}  // namespace plat::gtk
