/*
 * Keeps the items in a nested dictionary that the constructor loads once, and rewrites the whole
 * file as a binary property list after each set and each remove that found its item. One mutex
 * covers both the dictionary and the file write, so saves reach the disk in the order of the
 * changes.
 */
#include "platform/foundation/KeychainStore.h"

#include <cstdio>
#include <memory>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstance.h"

namespace plat {

namespace {
SharedInstance<KeychainStore>& sharedStore() {
  static SharedInstance<KeychainStore> s([] {
    AppFolders::ensure("Keychain");
    const std::string path = KeychainStore::sharedPath();
    const std::string earlier = AppFolders::root() + "/Library/Keychain.plist";
    // The move happens only while the new path is free, so an existing store there is not
    // overwritten. If the rename fails, the new path is still missing and the earlier file is
    // opened; with neither file present, the new path is used.
    if (!fileExists(path) && fileExists(earlier) && std::rename(earlier.c_str(), path.c_str()) != 0)
      log("keychain store of an earlier version not moved; reading it where it is");
    return std::make_shared<KeychainStore>(fileExists(path) || !fileExists(earlier) ? path : earlier);
  });
  return s;
}
}  // namespace

std::string KeychainStore::sharedPath() { return AppFolders::root() + "/Keychain/Keychain.plist"; }

KeychainStore& KeychainStore::shared() { return sharedStore().get(); }

void KeychainStore::resetShared() { sharedStore().reset(); }

KeychainStore::KeychainStore(std::string path) : path_(std::move(path)) {
  items_ = Value::dictionary();
  removeStaleTemporaries(path_);
  if (auto text = readFile(path_)) {
    auto v = Value::fromPlist(*text);
    if (v && v->isDictionary())
      items_ = std::move(*v);
    else
      setAsideUnreadable(path_, "keychain store");
  }
}

bool KeychainStore::set(std::string_view service, std::string_view account, const Bytes& data) {
  std::lock_guard lock(m_);
  items_[service][account] = Value(data);
  return save();
}

std::optional<Bytes> KeychainStore::get(std::string_view service, std::string_view account) const {
  std::lock_guard lock(m_);
  const Value& v = items_[service][account];
  // An absent item and one that is not data both give nothing.
  if (!v.isData()) return std::nullopt;
  return v.asData();
}

bool KeychainStore::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(m_);
  if (!items_[service].contains(account)) return false;
  items_[service].erase(account);
  return save();
}

// The caller must hold m_, which is not recursive.
bool KeychainStore::save() {
  std::string error;
  std::string bytes = items_.toBinaryPlist();
  // Empty output means failure; returning here leaves the existing file untouched.
  if (bytes.empty()) {
    log("keychain store not saved: an item cannot be stored");
    return false;
  }
  if (writeFileAtomically(path_, bytes, 0600, &error)) return true;
  log("keychain store not saved: " + error);
  return false;
}

}  // namespace plat
