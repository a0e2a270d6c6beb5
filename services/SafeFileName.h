// Names that pages and servers give become file names: one safe component of a
// path. Only the last component of a name with separators is kept; control
// characters go, and so do leading dots (no hidden files, and "." and ".." can
// never name a folder); the name is cut to 255 bytes on a character boundary.
// When nothing is left, the fallback is made safe the same way, and when that
// leaves nothing too, "file".
#pragma once

#include <string>
#include <string_view>

class SafeFileName {
 public:
  static std::string component(std::string_view name, std::string_view fallback = {});
  // The last path component of an address (query and fragment removed, escapes
  // kept as they are), made safe; empty when the path ends in no name.
  static std::string lastComponentOfUrl(std::string_view url);
};
