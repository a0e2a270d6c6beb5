// The advertising and vendor identifiers: this system hands out neither.
#pragma once

#include <optional>
#include <string>

class DeviceInfo2 {
 public:
  static std::optional<std::string> getIDFA() { return std::nullopt; }
  static std::optional<std::string> getIDFV() { return std::nullopt; }
};
