// The app's cache: what lies below the Library folder and the temporary folder
// of the data root, except the entries whose first component is "Cookies",
// "Preferences" or "Application Support" (the cookies, the user defaults and
// the web engine's stored site data live there; the keychain lives outside
// Library). Measuring counts what cleaning removes. The web engine's HTTP cache
// lies below Library too, but its files are open while the engine runs: the
// engine empties it itself through its website-data removal (cleanAll), and
// file cleaning leaves that folder alone.
#pragma once

#include <functional>
#include <string>

class CacheManager {
 public:
  // Megabytes (bytes / 1048576) of both cache folders.
  static float sizeOfAllCache();
  // Megabytes of the regular files below `path` at any depth, outside the kept
  // entries; 0 when the folder does not exist.
  static float folderSizeAtPath(const std::string& path);
  // Bytes; 0 when the file does not exist.
  static long long fileSizeAtPath(const std::string& path);
  // A byte count (text read as a number) as "%4.2f %@" with its unit, B to Y,
  // 1024 per step while it is above 1024.
  static std::string transformedValue(const std::string& bytes);
  // The size of the cache as getCacheSize shows it.
  static std::string cacheSizeText();

  // Deletes the cache's files: the Library folder, then the temporary folder.
  // Synchronous on the caller's thread; safe on a background thread. A deletion
  // that fails is logged and skipped.
  static void cleanCache();
  static void cleanPathFile(const std::string& path);

  // On the main queue: the web engine's caches (disk and memory) through its
  // website-data removal, then cleanCache on a background thread; `done` runs
  // on the main queue at the end.
  static void cleanAll(std::function<void()> done);
  // On the main queue: every kind of the web engine's website data but cookies.
  static void cleanWebsiteDataButCookies(std::function<void()> done = {});

  // The folders that are measured and cleaned.
  static std::string libraryFolder();
  static std::string tmpFolder();
};
