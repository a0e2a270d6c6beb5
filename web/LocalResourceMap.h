// The app's copies of site files: the bundle resource "/LocalResource/replace.txt",
// one JSON object that maps address tails (and the key "loadFail") to file names
// under "/LocalResource/". Read from the bundle on each use; never written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LocalResourceMap {
  // The keys and the values of the object, in the same order.
  std::vector<std::string> keys, values;

  // None when local resources are off (isReadResource), the file is missing or
  // its text is not a JSON object. A value that is no text reads as "".
  static std::optional<LocalResourceMap> read();
  // The same whatever the switch says.
  static std::optional<LocalResourceMap> load();

  // The bundle file that a value names; none when it is missing, or when the
  // value is empty, absolute, contains "..", or leads (by a link) out of the
  // LocalResource folder: such a value replaces nothing.
  static std::optional<std::string> filePath(std::string_view value);

  // The app's own secure scheme that serves the files to the pages, and the
  // address of a value's file there ("appshell-resource://local/" + the value,
  // percent-encoded).
  static constexpr const char* kScheme = "appshell-resource";
  static std::string resourceUrl(std::string_view value);
  // The value that such an address names; none for any other address.
  static std::optional<std::string> valueOfResourceUrl(std::string_view url);
};
