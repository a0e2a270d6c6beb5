// The outside clients' app ids and the shell's own schemes, read by name from
// the URL types that the bundle's Info.plist declares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ReadUrlScheme {
 public:
  // The first scheme of the first URL type of that name that has a scheme.
  static std::optional<std::string> ReadUrlSchemeWithName(std::string_view name);

  static std::optional<std::string> getQQID();             // "tencentId", "tencent" dropped; "0" is unset
  static std::optional<std::string> getWBID();             // "weiboId", "wb" dropped; "0" is unset
  static std::optional<std::string> getWXID();             // "wxId"; "WX" is unset
  static std::optional<std::string> getZRQUrlScheme();     // "ZRQUrlScheme"
  static std::optional<std::string> getBundleUrlScheme();  // "BundleUrlScheme"
  static std::optional<std::string> getmyUrlScheme();      // "H5WXPayScheme"; "ZRQWEBWXPayScheme" reads ""
};
