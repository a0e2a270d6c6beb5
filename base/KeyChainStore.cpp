/*
 * Wraps each value in a small archive before handing its bytes to the platform keychain, and
 * unwraps it on reading. Saving, loading and deleting all derive service and account from
 * getKeychainQuery, so they address the same item for a key. The first-launch flag is separate: it
 * lives in user defaults and moves forward with each saveFirstLoad call, so call that once at
 * launch before reading the flag.
 */
#include "base/KeyChainStore.h"

#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/UserDefaults.h"

namespace {
constexpr std::string_view kFirstOpen = "firstOpen";
// The archive: a binary property list whose one entry holds the object, so any
// kind of value (text included) reads back as it was stored.
constexpr std::string_view kArchiveRoot = "root";
}  // namespace

// Changing the service or account here would leave items stored under the old names out of reach
// for load and deleteKeyData.
plat::Value KeyChainStore::getKeychainQuery(std::string_view key) {
  plat::Value query = plat::Value::dictionary();
  query["class"] = "genericPassword";
  query["service"] = key;
  query["account"] = key;
  query["accessible"] = "afterFirstUnlock";
  return query;
}

void KeyChainStore::save(std::string_view key, const plat::Value& object) {
  plat::Value query = getKeychainQuery(key);
  auto& store = plat::KeychainStore::shared();
  // The old item goes before the new value is encoded, so a value that cannot be archived leaves
  // the key empty rather than holding stale data.
  store.remove(query["service"].asString(), query["account"].asString());
  plat::Value archive = plat::Value::dictionary();
  archive[kArchiveRoot] = object;
  std::string bytes = archive.toBinaryPlist();
  if (bytes.empty()) return;  // holds a date no archive can carry
  store.set(query["service"].asString(), query["account"].asString(), plat::Bytes(bytes.begin(), bytes.end()));
}

std::optional<plat::Value> KeyChainStore::load(std::string_view key) {
  plat::Value query = getKeychainQuery(key);
  auto data = plat::KeychainStore::shared().get(query["service"].asString(), query["account"].asString());
  if (!data) return std::nullopt;
  // The view borrows the bytes of data, which stays alive until parsing is done.
  auto archive = plat::Value::fromPlist(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  if (!archive || !archive->contains(kArchiveRoot)) return std::nullopt;
  return (*archive)[kArchiveRoot];
}

void KeyChainStore::deleteKeyData(std::string_view key) {
  plat::Value query = getKeychainQuery(key);
  plat::KeychainStore::shared().remove(query["service"].asString(), query["account"].asString());
}

void KeyChainStore::saveFirstLoad() {
  auto& defaults = plat::UserDefaults::standard();
  // The first call stores "1", the second turns it into "0", and later calls change nothing. A
  // second call within the first launch would therefore end the first-run state early.
  if (!defaults.hasKey(kFirstOpen))
    defaults.setString(kFirstOpen, "1");
  else if (defaults.stringForKey(kFirstOpen) == "1")
    defaults.setString(kFirstOpen, "0");
}

std::optional<std::string> KeyChainStore::getFirstLoad() {
  auto& defaults = plat::UserDefaults::standard();
  if (!defaults.hasKey(kFirstOpen)) return std::nullopt;
  return defaults.stringForKey(kFirstOpen);
}
