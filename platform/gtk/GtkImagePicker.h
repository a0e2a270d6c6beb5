// The desktop's photo album: the system's file chooser, modal to the app window,
// opening in the user's pictures folder and showing the picture files only.
#pragma once

#include <gtk/gtk.h>

namespace plat::gtk {

// Makes the album picker use the file chooser, over the app's window when it is shown.
void installImagePicker();

}  // namespace plat::gtk
