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
  // The app's store: <data root>/Keychain/Keychain.plist, beside Library/ and
  // so outside what cleaning the cache removes (a phone's keychain is not part
  // of the app's Library either). A store an earlier version kept at
  // Library/Keychain.plist is moved there on first use.
  static std::string sharedPath();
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
