// The desktop's counterparts of the device parts the shell uses: the system
// clipboard (GdkClipboard of the default display) and keeping the screen on
// (the GTK application's idle inhibition, naming its active window; without a
// GTK application, or when the desktop refuses, the device keeps only its flag).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/device/Clipboard.h"

namespace plat::gtk {

class GtkClipboard : public plat::Clipboard {
 public:
  void setText(const std::string& text) override;
  // Read asynchronously from whichever process owns the selection; the
  // completion runs on the GLib main context.
  void readText(std::function<void(std::optional<std::string>)> completion) override;
  // The image goes out as a texture (other applications ask for PNG and the
  // like); reading takes any image format the owner offers.
  void setImage(const ImagePtr& image) override;
  void readImage(std::function<void(ImagePtr)> completion) override;
};

// Installs the clipboard and the idle inhibitor. Call after gtk_init. The
// inhibitor uses `app` (null: none, the device keeps only its flag).
void installDevice(GtkApplication* app = nullptr);
// The opener of the desktop's location settings (installDevice installs it).
void installLocationSettingsOpener();  // and the network settings
// The inhibitor lets go of `app`, releasing what it holds; from then on the
// device keeps only its flag. The application object calls it as it goes.
void detachApplication(GtkApplication* app);

}  // namespace plat::gtk
