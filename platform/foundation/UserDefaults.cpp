/*
 * Keeps preferences in memory, loads them once from a property list and writes them back in
 * batches. setObject and removeObjectForKey change the dictionary and mark it dirty; the change
 * that first sets the mark schedules a write, which goes through the main loop to a worker.
 * synchronize and the destructor write on the calling thread instead. The store is shared with
 * queued writes, so it can outlive the UserDefaults object.
 */
#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace plat {

namespace {
std::mutex gStandardMutex;
std::unique_ptr<UserDefaults> gStandard;
}  // namespace

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(gStandardMutex);
  if (!gStandard) {
    // The identifier is read once, so the main bundle has to be set before the first use, or the
    // file is named appshell.plist.
    std::string id = Bundle::main().identifier();
    gStandard =
        std::make_unique<UserDefaults>(AppFolders::preferences() + "/" + (id.empty() ? "appshell" : id) + ".plist");
  }
  return *gStandard;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(gStandardMutex);
  // The destructor writes pending changes while the lock is held, so the next standard() reads
  // them back from the file.
  gStandard.reset();
}

UserDefaults::UserDefaults(std::string path) : store_(std::make_shared<Store>()) {
  store_->path = std::move(path);
  const std::string& file = store_->path;
  store_->values = Value::dictionary();
  removeStaleTemporaries(file);
  if (auto text = readFile(file)) {
    std::string error;
    auto v = Value::fromPlist(*text, &error);
    if (v && v->isDictionary()) {
      store_->values = std::move(*v);
      // A value no property list holds (a NaN date) would stop every later save.
      for (const std::string& key : store_->values.removeUnstorable())
        log("user default \"" + key + "\" dropped: its value cannot be stored");
    } else {
      setAsideUnreadable(file, "user defaults");
    }
  }
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(store_->m);
  return std::as_const(store_->values)[key];  // reading adds no key
}

std::string UserDefaults::stringForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return v.asString();
  if (v.isInteger()) return std::to_string(v.asInteger());
  if (v.isReal()) {
    double d = v.asReal();
    // Whole numbers lose the fraction: 3.0 gives "3", while 2.5 gives "2.500000". The bound keeps
    // the cast well within long long.
    if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  if (v.isBool()) return v.asBool() ? "1" : "0";
  return {};
}

bool UserDefaults::boolForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isBool()) return v.asBool();
  if (v.isNumber()) return v.asReal() != 0;
  if (v.isString()) {
    const std::string& s = v.asString();
    // A leading digit from 1 to 9 is enough, so "10" and "2x" are true, but "0", "01" and "True"
    // are false.
    return s == "YES" || s == "yes" || s == "true" || s == "TRUE" || (!s.empty() && s[0] >= '1' && s[0] <= '9');
  }
  return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  Value v = objectForKey(key);
  // Reads the leading number only: "12abc" gives 12, and text without one gives 0.
  if (v.isString()) return std::strtoll(v.asString().c_str(), nullptr, 10);
  return v.asInteger();
}

double UserDefaults::doubleForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return std::strtod(v.asString().c_str(), nullptr);
  return v.asReal();
}

bool UserDefaults::hasKey(std::string_view key) const {
  std::lock_guard lock(store_->m);
  return store_->values.contains(key);
}

void UserDefaults::setObject(std::string_view key, Value value) {
  if (!value.isStorable()) {
    log("user default \"" + std::string(key) + "\" not kept: its value cannot be stored");
    return;
  }
  bool first;
  {
    std::lock_guard lock(store_->m);
    // Setting null is the same as removing the key.
    if (value.isNull())
      store_->values.erase(key);
    else
      store_->values[key] = std::move(value);
    // exchange returns the old mark, so three changes in a row before a write give true, false,
    // false and schedule one write.
    first = !std::exchange(store_->dirty, true);
  }
  // Called after the lock is released, because without a main loop the write runs right here and
  // locks m itself.
  if (first) scheduleWrite();
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  bool first;
  {
    std::lock_guard lock(store_->m);
    store_->values.erase(key);
    first = !std::exchange(store_->dirty, true);
  }
  if (first) scheduleWrite();
}

UserDefaults::~UserDefaults() { synchronize(); }

void UserDefaults::scheduleWrite() {
  if (!hasMainLoop()) {
    write(*store_);
    return;
  }
  // After this turn of the main loop: the changes made in it go in one write,
  // off the main thread.
  dispatchMain([store = store_] { dispatchBackground([store] { write(*store); }); });
}

void UserDefaults::synchronize() { write(*store_); }

void UserDefaults::write(Store& store) {
  // Taken before m and held through the file write, so an older snapshot cannot replace a newer
  // one on disk. m is released earlier, so readers and setters do not wait for the disk.
  std::lock_guard writing(store.writing);
  std::string xml;
  {
    std::lock_guard lock(store.m);
    if (!store.dirty) return;
    // Cleared under the same lock as the snapshot: a change made during the file write sets it
    // again and schedules its own write.
    store.dirty = false;
    xml = store.values.toXmlPlist();
    if (xml.empty()) {
      // One value that cannot be stored keeps none of the others from the file.
      Value storable = store.values;
      for (const std::string& key : storable.removeUnstorable())
        log("user default \"" + key + "\" not saved: its value cannot be stored");
      xml = storable.toXmlPlist();
    }
  }
  std::string error;
  if (xml.empty())
    log("user defaults not saved: a value cannot be stored");
  else if (!writeFileAtomically(store.path, xml, 0600, &error))
    log("user defaults not saved: " + error);
}

}  // namespace plat
