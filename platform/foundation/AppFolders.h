// The app's one private data root: Documents/, Library/Caches/, Library/Preferences/
// and tmp/, all created 0700 on first use. Nothing of the system writes outside it
// but the user's own downloads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

class AppFolders {
 public:
  // Sets the data root (the --data-dir option). Without a call, the root is
  // $XDG_DATA_HOME/appshell/<bundle identifier> (or ~/.local/share/...).
  static void setRoot(std::string path);
  static void setDefaultRootForIdentifier(std::string_view bundleIdentifier);
  static const std::string& root();
  static std::string documents();
  static std::string caches();
  static std::string preferences();
  static std::string tmp();
  // A folder below the root, created 0700 (with its parents) when missing.
  static std::string ensure(std::string_view relative);
};

// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool makeDirectories(const std::string& path, unsigned mode = 0700);

// Writes a whole file atomically: a temporary file in the same folder, fsync, rename.
// Readers see the old content or the new one, never a part. The file gets `mode`.
// On failure the old file is untouched and *error says why.
bool writeFileAtomically(const std::string& path, std::string_view contents, unsigned mode = 0600,
                         std::string* error = nullptr);

// A write that was killed leaves its temporary file (".<name>.tmp-XXXXXX") behind; a
// store removes those of its own file when it opens, before anything writes it.
void removeStaleTemporaries(const std::string& path);

// Moves a store's file that no longer parses out of the way (to
// "<path>.unreadable-<seconds>"), with one log line, so that the next save does not
// silently replace what may still be recovered.
void setAsideUnreadable(const std::string& path, std::string_view what);

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

bool fileExists(const std::string& path);

}  // namespace plat
