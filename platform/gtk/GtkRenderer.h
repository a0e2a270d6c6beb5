// How the window and the pages are drawn on a machine without a GPU.
#pragma once

namespace plat::gtk {

// Where the machine has no GPU render node, GTK's and the web engine's GL
// renderers would only emulate one in software: the window then draws with
// cairo and the pages reach it without DMA-BUF buffers, which starts sooner
// and costs less. A choice already made in the environment is kept. Call it
// before gtk_init and before any thread starts (it sets the environment).
void chooseRenderers();

}  // namespace plat::gtk
