#include "platform/foundation/KeychainStore.h"

#include <cstdio>
#include <memory>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace plat {

namespace {
std::mutex gSharedMutex;
std::unique_ptr<KeychainStore> gShared;
}  // namespace

std::string KeychainStore::sharedPath() { return AppFolders::root() + "/Keychain/Keychain.plist"; }

KeychainStore& KeychainStore::shared() {
  std::lock_guard lock(gSharedMutex);
  if (!gShared) {
    AppFolders::ensure("Keychain");
    const std::string path = sharedPath();
    const std::string earlier = AppFolders::root() + "/Library/Keychain.plist";
    if (!fileExists(path) && fileExists(earlier) && std::rename(earlier.c_str(), path.c_str()) != 0)
      log("keychain store of an earlier version not moved; reading it where it is");
    gShared = std::make_unique<KeychainStore>(fileExists(path) || !fileExists(earlier) ? path : earlier);
  }
  return *gShared;
}

void KeychainStore::resetShared() {
  std::lock_guard lock(gSharedMutex);
  gShared.reset();
}

KeychainStore::KeychainStore(std::string path) : path_(std::move(path)) {
  items_ = Value::dictionary();
  removeStaleTemporaries(path_);
  if (auto text = readFile(path_)) {
    auto v = Value::fromPlist(*text);
    if (v && v->isDictionary()) {
      items_ = std::move(*v);
      // A value no property list holds (a NaN date) would stop every later save.
      for (const std::string& key : items_.removeUnstorable())
        log("keychain item \"" + key + "\" dropped: its value cannot be stored");
    } else {
      setAsideUnreadable(path_, "keychain store");
    }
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
  if (!v.isData()) return std::nullopt;
  return v.asData();
}

bool KeychainStore::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(m_);
  if (!items_[service].contains(account)) return false;
  items_[service].erase(account);
  return save();
}

bool KeychainStore::save() {
  std::string error;
  std::string bytes = items_.toBinaryPlist();
  if (bytes.empty()) {
    log("keychain store not saved: an item cannot be stored");
    return false;
  }
  if (writeFileAtomically(path_, bytes, 0600, &error)) return true;
  log("keychain store not saved: " + error);
  return false;
}

}  // namespace plat
