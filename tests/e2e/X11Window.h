// What a window manager does to a window, for runs under Xvfb that have none.
#pragma once

namespace e2e {

// Sends the window the close request of a window manager's close button
// (WM_DELETE_WINDOW); false when the display cannot be opened.
bool askToCloseWindow(unsigned long window);

}  // namespace e2e
