/*
 * Resolves the data root, creates folders below it on demand, and reads and replaces whole files.
 * An explicit root overrides whatever is held, while a default fills in only when none is held.
 * Each folder getter passes through ensure() and root(), so a missing folder is made again at the
 * next request. The atomic writer and the cleanup of leftovers share one naming rule for
 * temporaries.
 */
#include "platform/foundation/AppFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/Log.h"

namespace plat {

namespace {
std::mutex gMutex;
std::string gRoot;

std::string defaultRoot(std::string_view id) {
  std::string base;
  // An environment variable that is set but empty counts as unset. With only HOME=/home/me, the
  // identifier app.one gives /home/me/.local/share/appshell/app.one.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return base + "/appshell/" + std::string(id.empty() ? "default" : id);
}
}  // namespace

bool makeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 steps over a leading slash: /a/b makes /a, then /a/b, where find
    // returns npos, substr takes the whole path and the loop ends.
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also covers a plain file of that name, so the final stat decides whether a folder is
  // there.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void AppFolders::setRoot(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::lock_guard lock(gMutex);
  gRoot = std::move(path);
}

void AppFolders::setDefaultRootForIdentifier(std::string_view bundleIdentifier) {
  std::lock_guard lock(gMutex);
  if (gRoot.empty()) gRoot = defaultRoot(bundleIdentifier);
}

const std::string& AppFolders::root() {
  std::lock_guard lock(gMutex);
  if (gRoot.empty()) gRoot = defaultRoot("");
  // mkdir leaves the mode of an existing folder alone, so the chmod below narrows a root that was
  // there before.
  makeDirectories(gRoot, 0700);
  ::chmod(gRoot.c_str(), 0700);
  return gRoot;
}

std::string AppFolders::ensure(std::string_view relative) {
  std::string path = root() + "/" + std::string(relative);
  makeDirectories(path, 0700);
  return path;
}

std::string AppFolders::documents() { return ensure("Documents"); }
std::string AppFolders::caches() { return ensure("Library/Caches"); }
std::string AppFolders::preferences() { return ensure("Library/Preferences"); }
std::string AppFolders::tmp() { return ensure("tmp"); }

namespace {
// Hidden, and named after the file it replaces, so its store can find it later.
std::string temporaryPrefix(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + ".tmp-";
}
}  // namespace

void removeStaleTemporaries(const std::string& path) {
  std::string prefix = temporaryPrefix(path);
  std::size_t slash = prefix.rfind('/');
  // A slash at index 0 is kept, because cutting it off would leave an empty name for the root
  // folder.
  std::string dir = slash == std::string::npos ? "." : prefix.substr(0, slash == 0 ? 1 : slash);
  std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // The prefix plus mkstemp's six characters, nothing else.
    if (name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix) && entry.is_regular_file(ec))
      std::filesystem::remove(entry.path(), ec);
  }
}

void setAsideUnreadable(const std::string& path, std::string_view what) {
  std::string aside = path + ".unreadable-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  if (::rename(path.c_str(), aside.c_str()) == 0)
    log(std::string(what) + " unreadable, set aside as " + aside + "; starting empty");
  else
    log(std::string(what) + " unreadable and cannot be set aside (" + std::strerror(errno) + "); starting empty");
}

bool writeFileAtomically(const std::string& path, std::string_view contents, unsigned mode, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    return false;
  };
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  // The temporary sits beside its target because rename cannot cross file systems; mkstemp
  // replaces the six X's in name with a unique ending.
  std::string tmpl = temporaryPrefix(path) + "XXXXXX";
  std::string name = tmpl;
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("cannot create a temporary file for");
  ::fchmod(fd, mode);
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close and unlink may change errno, and fail() reads it for its message.
      int saved = errno;
      ::close(fd);
      ::unlink(name.c_str());
      errno = saved;
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = saved;
    return fail("cannot sync");
  }
  ::close(fd);
  if (::rename(name.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(name.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // The new content is already in place, so a folder that cannot be opened or synced does not turn
  // the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not the bad bit on in, so it gives empty text rather
  // than nothing.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace plat
