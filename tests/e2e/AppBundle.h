// A bundle for a run of appshell: a copy of the build's bundle whose
// configuration is the bundled one with some keys replaced, encrypted with the
// build's key and initialisation vector.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "shell/SettingCipher.h"
#include "tests/support/TestSupport.h"

namespace e2e {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The bundle's folder, or none when the bundled configuration cannot be read.
inline std::optional<std::string> writeAppBundle(const testsupport::TempDir& tmp, const plat::Value& replaced) {
  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config = plat::Value::fromPlist(fileText(testsupport::sourceDir() + "/resources/setting.plist"));
  if (!config) return std::nullopt;
  for (const auto& [key, value] : replaced.asDictionary()) (*config)[key] = value;
  std::optional<std::string> text = SettingCipher::encrypt(config->toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  if (!text) return std::nullopt;
  testsupport::writeText(bundle + "/Setting.txt", *text);
  return bundle;
}

}  // namespace e2e
