// Operations on dictionaries (plat::Value) that readers of server replies and
// page messages share, and property-list files in Documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class DictionaryExtras {
 public:
  // A copy with every top-level null value replaced by the empty text; a value
  // that is not a dictionary gives the empty dictionary.
  static plat::Value deleteNull(const plat::Value& dictionary);

  // The value of key when it is of the kind asked for (Integer and Real both
  // ask for a number); asking for Array wraps any other value in a one-element
  // array. Nothing when no kind is given or the key is missing.
  static std::optional<plat::Value> objectForKey_zrq(const plat::Value& dictionary, std::string_view key,
                                                     std::optional<plat::Value::Type> withValueClass);
  // The text value of key when it is non-empty text, else the empty text.
  static std::string stringForKey_zrq(const plat::Value& dictionary, std::string_view key);

  // Documents/<name>, written whole as a property list. Nothing is written for a
  // value that is no dictionary or that holds a null anywhere (a property list
  // cannot), so the older file stays.
  // A copy with every null dropped, at every depth (from dictionaries and
  // arrays alike), so that a server reply can be kept as a property list.
  static plat::Value withoutNulls(const plat::Value& value);
  static void writeDic(const plat::Value& dictionary, std::string_view toFile);
  static std::optional<plat::Value> readDicFromFile(std::string_view name);
};
