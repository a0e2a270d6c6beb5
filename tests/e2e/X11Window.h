// What a window manager does to a window, for runs under Xvfb that have none.
#pragma once

namespace e2e {

// Sends the window the close request of a window manager's close button
// (WM_DELETE_WINDOW) on the display named (":N"); false when it cannot be opened.
bool askToCloseWindow(const char* display, unsigned long window);

}  // namespace e2e
