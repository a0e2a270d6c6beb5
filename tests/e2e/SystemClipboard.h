// The system clipboard as another application sees it.
#pragma once

#include <optional>
#include <string>

namespace e2e {

// Reads the clipboard's text with GTK on the process's display; none when it
// holds no text within 5 s.
std::optional<std::string> systemClipboardText();

}  // namespace e2e
