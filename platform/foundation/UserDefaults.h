// Small persistent values by key, kept as a property list under
// Library/Preferences and written atomically on every change.
#pragma once

#include <cstdint>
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

  Value objectForKey(std::string_view key) const;
  std::string stringForKey(std::string_view key) const;   // numbers as decimal text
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

  const std::string& path() const { return path_; }

 private:
  void save();
  std::string path_;
  mutable std::mutex m_;
  Value values_;
};

}  // namespace plat
