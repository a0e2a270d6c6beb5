/*
 * Lets the user pick one picture through the native file chooser and hands its path to a callback.
 * The callback travels on the heap as the signal's user data, from the chooser lambda to
 * onResponse, which frees it. The answer then goes through dispatchMain.
 */
#include "platform/gtk/GtkImagePicker.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/EventLoop.h"
#include "platform/gtk/GLibOwned.h"
#include "platform/ui/ImagePickerController.h"

namespace plat::gtk {

namespace {

using Done = std::function<void(std::optional<std::string>)>;

// Must run once for each chooser, since it ends both the chooser's reference and the heap
// callback. The path stays empty when the user cancels or the file has no local path.
void onResponse(GtkNativeDialog* dialog, int response, gpointer user) {
  // The chooser's reference, made when it opened, ends with its answer.
  GOwned<GtkNativeDialog> chooser = adopt(dialog);
  auto* done = static_cast<Done*>(user);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GOwned<GFile> file = adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)))) {
      if (GOwned<gchar> p = adopt(g_file_get_path(file.get()))) path = p.get();
    }
  }
  Done answer = std::move(*done);
  delete done;
  dispatchMain([answer, path] { answer(path); });
}

// The app's shown window, looked up when the chooser opens.
GtkWindow* shownWindow() {
  GListModel* windows = gtk_window_get_toplevels();
  // g_list_model_get_item returns a new reference, so each item is adopted. The first visible
  // window in list order wins.
  for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
    // The list holds the window too, so it outlives this reference.
    GOwned<GtkWindow> w = adopt(GTK_WINDOW(g_list_model_get_item(windows, i)));
    if (gtk_widget_get_visible(GTK_WIDGET(w.get()))) return w.get();
  }
  // Null is a valid parent: the chooser then opens without one.
  return nullptr;
}

}  // namespace

void installImagePicker() {
  ImagePickerController::setChooser([](Done done) {
    GtkWindow* parent = shownWindow();
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new("照片", parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    GOwned<GtkFileFilter> pictures = adopt(gtk_file_filter_new());
    gtk_file_filter_add_pixbuf_formats(pictures.get());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), pictures.get());
    // GLib returns null when no pictures folder is configured; the chooser then picks its own
    // starting folder.
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) {
      GOwned<GFile> dir = adopt(g_file_new_for_path(folder));
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir.get(), nullptr);
    }
    g_signal_connect(chooser, "response", G_CALLBACK(onResponse), new Done(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  });
}

}  // namespace plat::gtk
