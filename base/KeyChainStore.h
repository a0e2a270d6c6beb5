// Values kept in the keychain store under a key (service and account both the
// key), and the first-launch flag "firstOpen" in user defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class KeyChainStore {
 public:
  // Replaces any item of the key. Failures are silent: the item is then absent.
  static void save(std::string_view key, const plat::Value& object);
  // Nothing when there is no item or its data does not read back.
  static std::optional<plat::Value> load(std::string_view key);
  static void deleteKeyData(std::string_view key);
  // {"class", "service", "account", "accessible"} of the key's item.
  static plat::Value getKeychainQuery(std::string_view key);

  // Once per launch: absent becomes "1", "1" becomes "0", anything else stays.
  static void saveFirstLoad();
  // "1" during the first run after installation, "0" later, nothing before the
  // first saveFirstLoad.
  static std::optional<std::string> getFirstLoad();
};
