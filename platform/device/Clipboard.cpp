/*
 * Holds the one clipboard the program shares; installing null puts back a new, empty in-memory
 * one, so general() has one to return.
 */
#include "platform/device/Clipboard.h"

#include <utility>

namespace plat {

namespace {
std::shared_ptr<Clipboard>& slot() {
  static std::shared_ptr<Clipboard> clipboard = std::make_shared<MemoryClipboard>();
  return clipboard;
}
}  // namespace

Clipboard& Clipboard::general() { return *slot(); }

void Clipboard::install(std::shared_ptr<Clipboard> clipboard) {
  slot() = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

}  // namespace plat
