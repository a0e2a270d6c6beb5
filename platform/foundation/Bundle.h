// The app bundle: the resource folder (--bundle) and its Info.plist.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace plat {

class Bundle {
 public:
  // Opens the bundle folder; false (with the reason) when it or its Info.plist is
  // missing or unreadable.
  static bool setMain(const std::string& directory, std::string* error = nullptr);
  static Bundle& main();

  Bundle() = default;
  explicit Bundle(std::string directory);

  const std::string& directory() const { return dir_; }
  // Path of the resource "name.type" ("name" when type is empty); the name may
  // hold folders ("/LoadFail/index"). Nothing when the file does not exist or the
  // name would leave the bundle.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
  std::optional<std::string> contentsOfResource(std::string_view name, std::string_view type) const;

  const Value& info() const { return info_; }
  const Value& infoValue(std::string_view key) const { return info_[key]; }
  std::string identifier() const { return info_["CFBundleIdentifier"].asString(); }
  std::string shortVersion() const { return info_["CFBundleShortVersionString"].asString(); }
  std::string version() const { return info_["CFBundleVersion"].asString(); }
  std::string displayName() const;
  const Value& urlTypes() const { return info_["CFBundleURLTypes"]; }
  const Value& supportedOrientations() const { return info_["UISupportedInterfaceOrientations"]; }

 private:
  bool load(std::string* error);
  std::string dir_;
  Value info_ = Value::dictionary();
};

}  // namespace plat
