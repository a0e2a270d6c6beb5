/*
 * Looks settings up in a table compiled in, with a map of run-time overrides laid over it. An
 * override is accepted only for a name in the table, and clearing the map brings the compiled
 * values back.
 */
#include "platform/foundation/BuildSettings.h"

#include <map>
#include <mutex>

#include "BuildSettingsDefaults.h"

namespace plat {

namespace {
std::mutex gMutex;
// The transparent comparator lets get() search by string_view without building a string.
std::map<std::string, std::string, std::less<>>& overrides() {
  static std::map<std::string, std::string, std::less<>> m;
  return m;
}
}  // namespace

bool BuildSettings::isKnown(std::string_view name) {
  for (const auto& [n, v] : generated::kBuildSettingDefaults)
    if (n == name) return true;
  return false;
}

std::string BuildSettings::get(std::string_view name) {
  std::lock_guard lock(gMutex);
  if (auto it = overrides().find(name); it != overrides().end()) return it->second;
  for (const auto& [n, v] : generated::kBuildSettingDefaults)
    if (n == name) return std::string(v);
  return {};
}

bool BuildSettings::override(std::string_view name, std::string value) {
  // The check reads only the compiled table, so it runs before the lock.
  if (!isKnown(name)) return false;
  std::lock_guard lock(gMutex);
  overrides()[std::string(name)] = std::move(value);
  return true;
}

std::vector<std::string> BuildSettings::names() {
  std::vector<std::string> out;
  for (const auto& [n, v] : generated::kBuildSettingDefaults) out.emplace_back(n);
  return out;
}

void BuildSettings::reset() {
  std::lock_guard lock(gMutex);
  overrides().clear();
}

}  // namespace plat
