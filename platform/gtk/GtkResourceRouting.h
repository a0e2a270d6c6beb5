// The UI side of the app's custom protocol handling on the desktop. WebKitGTK
// hands no http or https request of a page to the UI process, so the app's web
// process extension (extension/) rewrites the requests that the app answers to
// the app's own scheme, and the UI process serves that scheme. This names the
// extension's folder to the web context, gives each new web process the current
// state, and sends every change to the pages of the live web views.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace plat::gtk {

// Names the extension to the context; before anything loads in it.
void installResourceRouting(WebKitWebContext* context);

// The folder that holds the extension: "web-extensions" beside the running
// executable when the extension is there, else the build tree's.
std::string webExtensionsDirectory();

}  // namespace plat::gtk
