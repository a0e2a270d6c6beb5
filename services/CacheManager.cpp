/*
 * Measures and empties the `Library` and `tmp` folders under the app's root. Measuring and
 * cleaning share `listBelow` and `isKept`, so what is kept by name is not counted either.
 * `cleanAll` lets the web engine clear its caches first, then deletes files on a background queue
 * and reports on the main queue.
 */
#include "services/CacheManager.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/web/WebView.h"
#include "platform/web/WebsiteDataStore.h"

namespace fs = std::filesystem;

namespace {

// Only the first component counts: `Cookies/a` is kept, `Caches/Cookies` is not.
bool isKept(const fs::path& relative) {
  const std::string first = relative.begin() == relative.end() ? std::string() : relative.begin()->string();
  return first == "Cookies" || first == "Preferences" || first == "Application Support";
}

// The engine's cache folder when it lies inside `root`, relative to it.
std::optional<fs::path> engineCacheBelow(const fs::path& root) {
  if (!plat::hasWebBackend()) return std::nullopt;
  const std::string folder = plat::webBackend().engineCacheFolder();
  if (folder.empty()) return std::nullopt;
  // Works on the text of the paths alone. A folder outside `root` yields a path starting with
  // `..`, which the next line turns into none.
  const fs::path relative = fs::path(folder).lexically_relative(root);
  if (relative.empty() || relative.begin()->string() == "..") return std::nullopt;
  return relative;
}

// Compares whole components, so `Caches/web2` does not count as inside `Caches/web`. A folder is
// inside itself.
bool isInside(const fs::path& relative, const fs::path& folder) {
  auto a = relative.begin(), b = folder.begin();
  for (; b != folder.end(); ++a, ++b)
    if (a == relative.end() || *a != *b) return false;
  return true;
}

// Every entry below `root`, at any depth, listed before anything changes.
std::vector<fs::path> listBelow(const fs::path& root) {
  // A folder that cannot be opened gives an empty list; an error on the way ends the walk with the
  // entries found so far.
  std::vector<fs::path> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) return out;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    out.push_back(it->path());
  }
  return out;
}

}  // namespace

std::string CacheManager::libraryFolder() { return plat::AppFolders::root() + "/Library"; }
std::string CacheManager::tmpFolder() { return plat::AppFolders::root() + "/tmp"; }

long long CacheManager::fileSizeAtPath(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<long long>(size);
}

float CacheManager::folderSizeAtPath(const std::string& path) {
  const fs::path root(path);
  long long bytes = 0;
  for (const fs::path& entry : listBelow(root)) {
    if (isKept(entry.lexically_relative(root))) continue;
    std::error_code ec;
    // Only files hold bytes that cleaning frees; a folder's own size does not.
    if (fs::is_regular_file(fs::symlink_status(entry, ec))) bytes += fileSizeAtPath(entry.string());
  }
  // The result is in units of 1048576 bytes: 2621440 bytes give 2.5.
  return static_cast<float>(bytes / 1048576.0);
}

float CacheManager::sizeOfAllCache() { return folderSizeAtPath(libraryFolder()) + folderSizeAtPath(tmpFolder()); }

// Text that is no number counts as 0 and gives "0.00 B". The limit is strict: "1024" stays
// "1024.00 B", "1536" becomes "1.50 K". Values beyond the last unit stay in it.
std::string CacheManager::transformedValue(const std::string& text) {
  static const char* const kUnits[] = {"B", "K", "M", "G", "T", "P", "E", "Z", "Y"};
  double value = 0;
  try {
    value = std::stod(text);
  } catch (...) {
    value = 0;
  }
  std::size_t unit = 0;
  while (value > 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char out[64];
  std::snprintf(out, sizeof out, "%4.2f %s", value, kUnits[unit]);
  return out;
}

std::string CacheManager::cacheSizeText() {
  char bytes[64];
  // Turned back into bytes because `transformedValue` starts counting at B: 2.5 becomes
  // "2621440.000000" and then "2.50 M".
  std::snprintf(bytes, sizeof bytes, "%f", static_cast<double>(sizeOfAllCache()) * 1048576);
  return transformedValue(bytes);
}

void CacheManager::cleanPathFile(const std::string& path) {
  const fs::path root(path);
  const std::optional<fs::path> engine = engineCacheBelow(root);
  for (const fs::path& entry : listBelow(root)) {
    const fs::path relative = entry.lexically_relative(root);
    if (isKept(relative)) {
      plat::log("不移除cookies");
      continue;
    }
    // Tested both ways: entries inside the engine's folder are left alone, and so are its parents,
    // since removing a parent would take the engine's folder along. Other entries in those parents
    // are listed separately and still go.
    if (engine && (isInside(relative, *engine) || isInside(*engine, relative))) continue;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(entry, ec))) continue;  // went with its folder
    // A symbolic link is removed itself, not its target. A failure is logged and the loop goes on.
    fs::remove_all(entry, ec);
    if (ec) plat::logf("移除失败:%s", entry.c_str());
  }
}

void CacheManager::cleanCache() {
  cleanPathFile(libraryFolder());
  cleanPathFile(tmpFolder());
}

void CacheManager::cleanAll(std::function<void()> done) {
  // Passed as the engine's completion, so file deletion waits for the engine; without a web
  // backend it runs at once.
  auto files = [done = std::move(done)] {
    plat::dispatchBackground([done] {
      cleanCache();
      if (done) plat::dispatchMain(done);
    });
  };
  if (!plat::hasWebBackend()) {
    files();
    return;
  }
  plat::WebsiteDataStore::defaultDataStore().removeDataModifiedSince(
      plat::WebsiteDataDiskCache | plat::WebsiteDataMemoryCache | plat::WebsiteDataOfflineApplicationCache,
      plat::Date{}, files);
}

void CacheManager::cleanWebsiteDataButCookies(std::function<void()> done) {
  if (!plat::hasWebBackend()) {
    if (done) plat::dispatchMain(done);
    return;
  }
  // The mask takes every data type except cookies. The wrapper allows an empty `done`.
  plat::WebsiteDataStore::defaultDataStore().removeDataModifiedSince(plat::WebsiteDataAll & ~plat::WebsiteDataCookies,
                                                                     plat::Date{}, [done] {
                                                                       if (done) done();
                                                                     });
}
