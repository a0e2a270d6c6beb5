// Small persistent values by key, kept as a property list under
// Library/Preferences. Changes are written atomically, once per turn of the
// main loop for all the changes of that turn, on the background queue; at once
// without a main loop, on synchronize() and when the defaults go.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace plat {

class UserDefaults {
 public:
  // The app's defaults: Library/Preferences/<bundle identifier>.plist.
  static UserDefaults& standard();
  // Forgets the standard instance (tests that restart the app in one process).
  static void resetStandard();

  explicit UserDefaults(std::string path);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  Value objectForKey(std::string_view key) const;
  std::string stringForKey(std::string_view key) const;  // numbers as decimal text
  bool boolForKey(std::string_view key) const;           // booleans, numbers, "YES"/"1"/"true"
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  bool hasKey(std::string_view key) const;

  void setObject(std::string_view key, Value value);
  void setString(std::string_view key, std::string value) { setObject(key, Value(std::move(value))); }
  void setBool(std::string_view key, bool value) { setObject(key, Value(value)); }
  void setInteger(std::string_view key, std::int64_t value) { setObject(key, Value(value)); }
  void setDouble(std::string_view key, double value) { setObject(key, Value(value)); }
  void removeObjectForKey(std::string_view key);

  // Writes what changed now (before another reader opens the file).
  void synchronize();

  const std::string& path() const { return store_->path; }

 private:
  // Shared with a pending write, which may outlive the defaults.
  struct Store {
    std::string path;
    mutable std::mutex m;  // values and dirty
    Value values;
    bool dirty = false;  // changed since the last write
    std::mutex writing;  // one write at a time, of the latest values
  };
  static void write(Store& store);
  // After the first change since the last write.
  void scheduleWrite();
  std::shared_ptr<Store> store_;
};

}  // namespace plat
