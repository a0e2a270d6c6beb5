/*
 * Reads the bundled replacement list and converts its values between three forms: the relative
 * name, the file in the bundle and the address under the local resource scheme. read obeys the
 * configuration switch, while load does not look at it. resourceUrl and valueOfResourceUrl are
 * each other's reverse, and filePath checks a name before it answers a file.
 */
#include "web/LocalResourceMap.h"

#include <filesystem>

#include "base/GetPlist.h"
#include "base/StringExtras.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "platform/net/Url.h"

namespace {
constexpr std::string_view kResourcePrefix = "appshell-resource://local/";
}

std::optional<LocalResourceMap> LocalResourceMap::read() {
  if (!GetPlist::isOn("isReadResource")) return std::nullopt;
  return load();
}

std::optional<LocalResourceMap> LocalResourceMap::load() {
  std::optional<std::string> text = plat::Bundle::main().contentsOfResource("/LocalResource/replace", "txt");
  if (!text) return std::nullopt;
  std::optional<plat::Value> object = plat::Value::fromJson(*text);
  if (!object || !object->isDictionary()) return std::nullopt;
  LocalResourceMap map;
  for (const auto& [key, value] : object->asDictionary()) {
    map.keys.push_back(key);
    // A value that is not a string becomes an empty one, so both lists stay the same length and an
    // index means the same entry in each.
    map.values.push_back(value.isString() ? value.asString() : std::string());
  }
  return map;
}

std::optional<std::string> LocalResourceMap::filePath(std::string_view value) {
  // Any ".." refuses the name, even inside one such as "a..b.js".
  if (value.empty() || value.front() == '/' || value.find("..") != std::string_view::npos) return std::nullopt;
  std::optional<std::string> path = plat::Bundle::main().pathForResource("/LocalResource/" + std::string(value), "");
  if (!path) return std::nullopt;
  // The file itself, links resolved, must lie inside the folder and be a file.
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::canonical(plat::Bundle::main().directory() + "/LocalResource", ec);
  if (ec) return std::nullopt;
  const std::filesystem::path file = std::filesystem::canonical(*path, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // The closing slash matters: without it a sibling folder such as "LocalResourceOld" would pass
  // the prefix test.
  const std::string inside = folder.string() + "/";
  if (!file.string().starts_with(inside)) return std::nullopt;
  return file.string();
}

std::string LocalResourceMap::resourceUrl(std::string_view value) {
  // Each path segment encoded on its own, so the address keeps its folders.
  std::string url(kResourcePrefix);
  std::size_t start = 0;
  while (true) {
    // Example: "js/my lib.js" is encoded as "js" and "my%20lib.js", joined again by a plain slash.
    const std::size_t slash = value.find('/', start);
    url += plat::percentEncode(
        value.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

std::optional<std::string> LocalResourceMap::valueOfResourceUrl(std::string_view url) {
  if (!url.starts_with(kResourcePrefix)) return std::nullopt;
  std::string_view encoded = url.substr(kResourcePrefix.size());
  // The query and fragment are cut before decoding, so an encoded "%3F" within a name survives as
  // part of it.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  return StringExtras::URLDecodedString(encoded);
}
