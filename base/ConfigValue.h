// The shared reading rules of configuration values. Every reader of the
// configuration (and of values nested in it, such as a "Tabbar" item) reads
// switches, integers, floats and enumerations through these, so a number where
// text is expected, or text where a number is expected, reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class ConfigValue {
 public:
  // Switch: text is on when, after leading white space, an optional sign and
  // leading zeros, it begins with "Y", "y", "T", "t" or a digit 1-9; a number is
  // on when non-zero; a boolean is itself; anything else (absent included) is off.
  static bool isOn(const plat::Value& v);
  // Integer: text read as a decimal integer from its start (white space and sign
  // allowed; no digits gives 0; out of range saturates); a number is truncated.
  static std::int64_t integer(const plat::Value& v);
  // Float: text read as a decimal floating-point number from its start.
  static double real(const plat::Value& v);
  // Enumeration text: text as is, a number as its decimal text, a boolean as
  // "1"/"0". Absent (and arrays, dictionaries...) give the empty text, but see isEqual.
  static std::string enumText(const plat::Value& v);
  // Enumeration comparison: an absent value equals no text, not even "".
  static bool isEqual(const plat::Value& v, std::string_view text);
  // The value formatted as "%@" would: text as is, numbers in decimal, absent as "(null)".
  static std::string formatted(const plat::Value& v);
  // The text "_" followed by the key's own name, which some readers treat as unset.
  static bool isPlaceholder(const plat::Value& v, std::string_view key);
};
