#include "services/CacheManager.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace {
// Deletes every item directly below `folder`, except the names kept.
void removeChildren(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return;  // nothing there yet
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    if (keep.count(it->path().filename().string())) continue;
    std::error_code rm;
    fs::remove_all(it->path(), rm);
    if (rm) plat::logf("CacheManager: cannot delete %s: %s", it->path().c_str(), rm.message().c_str());
  }
}
}  // namespace

void CacheManager::cleanCache() {
  const fs::path library = fs::path(plat::AppFolders::root()) / "Library";
  removeChildren(library, {"Cookies", "Preferences", "Application Support"});
  removeChildren(plat::AppFolders::tmp(), {});
}
