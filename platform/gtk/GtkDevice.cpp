/*
 * Connects the desktop clipboard and the request to keep the screen on to the device layer.
 * Clipboard writes go straight to GDK; reads start an asynchronous call, and its finish step turns
 * the result into a string or an image for the completion. The screen part shares one application
 * reference and one inhibition cookie between its functions, with no lock around them.
 * installDevice sets all of this up, and detachApplication lets the application go again.
 */
#include "platform/gtk/GtkDevice.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/device/Device.h"
#include "platform/foundation/Log.h"
#include "platform/gtk/GLibOwned.h"

namespace plat::gtk {

namespace {

GdkClipboard* displayClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_display_get_clipboard(display) : nullptr;
}

// Adopting both the text and the error frees whichever one GDK filled in. A failed read gives
// nullopt, which stays distinct from an empty string that was read successfully.
std::optional<std::string> textRead(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  GOwned<gchar> text = adopt(gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, &error));
  GOwned<GError> failure = adopt(error);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

// Whatever format the texture came in, it is encoded as PNG here, because the image is built from
// encoded bytes.
plat::ImagePtr textureRead(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  GOwned<GdkTexture> texture = adopt(gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(source), result, &error));
  GOwned<GError> failure = adopt(error);
  if (!texture) return nullptr;
  GOwned<GBytes> png = adopt(gdk_texture_save_to_png_bytes(texture.get()));
  gsize size = 0;
  const char* bytes = static_cast<const char*>(g_bytes_get_data(png.get(), &size));
  return plat::Image::fromData(std::string_view(bytes, size));
}

// The application whose window keeps the screen on (a reference of its own)
// and the cookie of the held inhibition (0: none).
GOwned<GtkApplication> gApp;
guint gInhibitCookie = 0;

// A cookie belongs to the application that issued it, so it is given back before gApp changes.
// With a null `app` no application remains, and inhibitIdle answers false.
void setApplication(GtkApplication* app) {
  if (gApp && gInhibitCookie) gtk_application_uninhibit(gApp.get(), gInhibitCookie);
  gInhibitCookie = 0;
  gApp = retain(app);
}

// Returns whether the request took effect. Repeated requests share one cookie: on, on, off makes
// one inhibit call and one uninhibit call if the first is granted. While the cookie is still 0, a
// further request to inhibit tries again.
bool inhibitIdle(bool inhibit) {
  GtkApplication* app = gApp.get();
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
  callAsync([clipboard](GAsyncReadyCallback done,
                        gpointer data) { gdk_clipboard_read_text_async(clipboard, nullptr, done, data); },
            [completion = std::move(completion)](GObject* source, GAsyncResult* result) {
              completion(textRead(source, result));
            });
}

void GtkClipboard::setImage(const ImagePtr& image) {
  GdkClipboard* clipboard = displayClipboard();
  if (!clipboard || !image) return;
  const std::string png = image->pngData();
  // g_bytes_new copies the data, so the texture does not depend on the local string.
  GOwned<GBytes> bytes = adopt(g_bytes_new(png.data(), png.size()));
  GError* error = nullptr;
  GOwned<GdkTexture> texture = adopt(gdk_texture_new_from_bytes(bytes.get(), &error));
  GOwned<GError> failure = adopt(error);
  if (!texture) {
    plat::log(std::string("the image does not go on the clipboard: ") + (failure ? failure->message : "no texture"));
    return;
  }
  gdk_clipboard_set_texture(clipboard, texture.get());
}

void GtkClipboard::readImage(std::function<void(ImagePtr)> completion) {
  GdkClipboard* clipboard = displayClipboard();
  if (!clipboard) {
    completion(nullptr);
    return;
  }
  callAsync([clipboard](GAsyncReadyCallback done,
                        gpointer data) { gdk_clipboard_read_texture_async(clipboard, nullptr, done, data); },
            [completion = std::move(completion)](GObject* source, GAsyncResult* result) {
              completion(textureRead(source, result));
            });
}

void installDevice(GtkApplication* app) {
  plat::Clipboard::install(std::make_shared<GtkClipboard>());
  // Set before the inhibitor is registered, so that inhibitIdle finds its application from the
  // first call on.
  setApplication(app);
  plat::Device::current().setIdleInhibitor(inhibitIdle);
  installLocationSettingsOpener();
}

void detachApplication(GtkApplication* app) {
  // The comparison keeps an application that has already been replaced from ending the inhibition
  // of its successor.
  if (app && app == gApp.get()) setApplication(nullptr);
}

}  // namespace plat::gtk
