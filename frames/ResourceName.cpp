/*
 * Tests a code byte by byte and builds an image name only from one that passes.
 */
#include "frames/ResourceName.h"

bool ResourceName::isSafeCode(std::string_view code) {
  if (code.empty()) return false;
  for (unsigned char c : code) {
    // Written as ranges, the test does not depend on the locale; "a.b" fails at its dot.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> ResourceName::navButtonImage(std::string_view code) {
  if (!isSafeCode(code)) return std::nullopt;
  return std::string(code) + "navBtn";
}
