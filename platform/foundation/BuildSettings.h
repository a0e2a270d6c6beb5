// The values fixed per build (CMake cache variables, see cmake/BuildSettings.cmake),
// overridable at run time with --build-setting NAME=VALUE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class BuildSettings {
 public:
  // The value of a setting; the empty text for an unknown name.
  static std::string get(std::string_view name);
  // False (and nothing changed) when the name is not a build setting.
  static bool override(std::string_view name, std::string value);
  static bool isKnown(std::string_view name);
  static std::vector<std::string> names();
  // Back to the compiled defaults (tests).
  static void reset();
};

}  // namespace plat
