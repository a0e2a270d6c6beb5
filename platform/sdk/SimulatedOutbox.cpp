/*
 * Writes one message as a group of files under a shared numbered base name, and returns without a
 * trace when no folder is configured.
 */
#include "platform/sdk/SimulatedOutbox.h"

#include <map>
#include <mutex>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"

namespace plat::sdk {

void writeToOutbox(const std::string& app, const Value& description,
                   const std::vector<std::pair<std::string, const Bytes*>>& bytes) {
  const std::string folder = BuildSettings::get("simulated_platform_outbox");
  if (folder.empty()) return;
  static std::mutex m;
  static std::map<std::string, int> counts;
  int n = 0;
  {
    std::lock_guard lock(m);
    // Counting under the lock gives two threads writing for the same app different numbers, so
    // their files cannot collide.
    n = ++counts[app];
  }
  if (!makeDirectories(folder)) {
    log("simulated apps: cannot make the outbox folder");
    return;
  }
  const std::string base = folder + "/" + app + "-" + std::to_string(n);
  Value d = description;
  for (const auto& [field, data] : bytes) {
    if (!data || data->empty()) continue;
    writeFileAtomically(base + "-" + field,
                        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    // A 10-byte "thumb" adds "thumbBytes": 10; a null or empty field adds neither key nor file.
    d[field + "Bytes"] = static_cast<double>(data->size());
  }
  writeFileAtomically(base + ".json", d.toJson());
}

}  // namespace plat::sdk
