#include "platform/gtk/GtkDevice.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/device/Device.h"
#include "platform/foundation/Log.h"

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

using ImageCompletion = std::function<void(plat::ImagePtr)>;

void textureRead(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ImageCompletion> completion(static_cast<ImageCompletion*>(data));
  GError* error = nullptr;
  GdkTexture* texture = gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(source), result, &error);
  plat::ImagePtr image;
  if (texture) {
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    gsize size = 0;
    const char* bytes = static_cast<const char*>(g_bytes_get_data(png, &size));
    image = plat::Image::fromData(std::string_view(bytes, size));
    g_bytes_unref(png);
    g_object_unref(texture);
  }
  if (error) g_error_free(error);
  (*completion)(std::move(image));
}

// The application whose window keeps the screen on (a reference of its own)
// and the cookie of the held inhibition (0: none).
GtkApplication* gApp = nullptr;
guint gInhibitCookie = 0;

void setApplication(GtkApplication* app) {
  if (gApp && gInhibitCookie) gtk_application_uninhibit(gApp, gInhibitCookie);
  gInhibitCookie = 0;
  if (app) g_object_ref(app);
  if (gApp) g_object_unref(gApp);
  gApp = app;
}

bool inhibitIdle(bool inhibit) {
  GtkApplication* app = gApp;
  if (!app) return false;
  if (inhibit) {
    if (!gInhibitCookie) {
      gInhibitCookie = gtk_application_inhibit(app, gtk_application_get_active_window(app),
                                               GTK_APPLICATION_INHIBIT_IDLE, "The page keeps the screen on");
      // Without a session bus the application said so when it registered.
      if (!gInhibitCookie && g_application_get_dbus_connection(G_APPLICATION(app)))
        plat::log("the desktop does not keep the screen on: it stays a flag");
    }
    return gInhibitCookie != 0;
  }
  if (gInhibitCookie) gtk_application_uninhibit(app, gInhibitCookie);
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

void GtkClipboard::setImage(const ImagePtr& image) {
  GdkClipboard* clipboard = displayClipboard();
  if (!clipboard || !image) return;
  const std::string png = image->pngData();
  GBytes* bytes = g_bytes_new(png.data(), png.size());
  GError* error = nullptr;
  GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error);
  g_bytes_unref(bytes);
  if (!texture) {
    plat::log(std::string("the image does not go on the clipboard: ") + (error ? error->message : "no texture"));
    if (error) g_error_free(error);
    return;
  }
  gdk_clipboard_set_texture(clipboard, texture);
  g_object_unref(texture);
}

void GtkClipboard::readImage(std::function<void(ImagePtr)> completion) {
  GdkClipboard* clipboard = displayClipboard();
  if (!clipboard) {
    completion(nullptr);
    return;
  }
  gdk_clipboard_read_texture_async(clipboard, nullptr, textureRead, new ImageCompletion(std::move(completion)));
}

void installDevice(GtkApplication* app) {
  plat::Clipboard::install(std::make_shared<GtkClipboard>());
  setApplication(app);
  plat::Device::current().setIdleInhibitor(inhibitIdle);
  installLocationSettingsOpener();
}

void detachApplication(GtkApplication* app) {
  if (app && app == gApp) setApplication(nullptr);
}

}  // namespace plat::gtk
