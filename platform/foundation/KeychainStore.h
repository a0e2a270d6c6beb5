// Secret items by service and account, kept in one 0600 property-list file of the
// data root (a phone's keychain has no Linux counterpart that runs without a
// desktop session).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace plat {

class KeychainStore {
 public:
  // The app's store: <data root>/Library/Keychain.plist.
  static KeychainStore& shared();
  static void resetShared();

  explicit KeychainStore(std::string path);

  bool set(std::string_view service, std::string_view account, const Bytes& data);
  std::optional<Bytes> get(std::string_view service, std::string_view account) const;
  bool remove(std::string_view service, std::string_view account);

 private:
  bool save();
  std::string path_;
  mutable std::mutex m_;
  Value items_;  // service -> account -> data
};

}  // namespace plat
