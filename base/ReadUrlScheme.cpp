/*
 * Looks up a URL type by name in the bundle and returns its first scheme, either raw or cleaned.
 * The cleaned readings drop a client's prefix and all spaces, then compare the rest with a
 * placeholder that stands for an unset id.
 */
#include "base/ReadUrlScheme.h"

#include "platform/foundation/Bundle.h"

namespace {

// Searches from the start after each erase, so a match formed by a removal goes too: "wwbb"
// without "wb" ends empty. An empty `what` would be found forever, hence the caller's check on the
// prefix.
void removeAll(std::string& s, std::string_view what) {
  for (std::size_t pos; (pos = s.find(what)) != std::string::npos;) s.erase(pos, what.size());
}

// Removals (every occurrence, in order), then the placeholder that means unset.
std::optional<std::string> processed(std::string_view name, std::string_view prefix, std::string_view placeholder,
                                     std::optional<std::string> placeholderReading) {
  auto scheme = ReadUrlScheme::ReadUrlSchemeWithName(name);
  if (!scheme) return std::nullopt;
  if (!prefix.empty()) removeAll(*scheme, prefix);
  removeAll(*scheme, " ");
  // Compared only after the removals, so "tencent 0" becomes "0" and counts as unset.
  if (*scheme == placeholder) return placeholderReading;
  return scheme;
}

}  // namespace

std::optional<std::string> ReadUrlScheme::ReadUrlSchemeWithName(std::string_view name) {
  for (const auto& type : plat::Bundle::main().urlTypes().asArray()) {
    const plat::Value& typeName = type["CFBundleURLName"];
    const plat::Value& first = type["CFBundleURLSchemes"].at(0);
    if (typeName.isString() && typeName.asString() == name && first.isString()) return first.asString();
  }
  return std::nullopt;
}

std::optional<std::string> ReadUrlScheme::getQQID() { return processed("tencentId", "tencent", "0", std::nullopt); }
std::optional<std::string> ReadUrlScheme::getWBID() { return processed("weiboId", "wb", "0", std::nullopt); }
std::optional<std::string> ReadUrlScheme::getWXID() { return processed("wxId", "", "WX", std::nullopt); }
std::optional<std::string> ReadUrlScheme::getZRQUrlScheme() { return ReadUrlSchemeWithName("ZRQUrlScheme"); }
std::optional<std::string> ReadUrlScheme::getBundleUrlScheme() { return ReadUrlSchemeWithName("BundleUrlScheme"); }
// The placeholder reads as an empty text, while a missing entry still gives nothing.
std::optional<std::string> ReadUrlScheme::getmyUrlScheme() {
  return processed("H5WXPayScheme", "", "ZRQWEBWXPayScheme", std::string());
}
