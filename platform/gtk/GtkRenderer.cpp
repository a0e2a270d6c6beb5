/*
 * Looks for a GPU render node and, finding none, sets two environment variables that turn GL
 * drawing off.
 */
#include "platform/gtk/GtkRenderer.h"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace plat::gtk {

namespace {

bool hasRenderNode() {
  std::error_code ec;
  // A missing or unreadable folder sets ec and counts as no node.
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

}  // namespace

void chooseRenderers() {
  if (hasRenderNode()) return;
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

}  // namespace plat::gtk
