/*
 * Saves images and videos into the album folder and tests whether a file is a usable video. Each
 * save picks an extension and a function that writes the bytes, and both go through saveWith,
 * which fills a hidden temporary file, syncs it and passes it to publish for its final name.
 * Failures on the way remove the temporary file and come back as an empty result. The chosen
 * folder is the only state, shared by the whole process behind a mutex.
 */
#include "platform/media/PhotoAlbum.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/media/MediaProbe.h"

namespace plat {
namespace {

std::mutex& folderMutex() {
  static std::mutex m;
  return m;
}
std::string& chosenFolder() {
  static std::string f;
  return f;
}

std::string desktopPicturesFolder() {
  // GLib returns null when no pictures folder is configured, hence the fallback to the home
  // directory.
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : g_get_home_dir()) + "/Pictures";
}

// Writes everything, retrying short writes.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, since retrying it could loop forever. A short write
    // goes on with the rest: if 6 of 10 bytes are taken, the next call offers 4.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Puts the finished temporary file under the first free generated name: a hard
// link fails when the name is taken, so nothing is ever replaced.
std::optional<std::string> publish(const std::string& folder, const std::string& temporary, const std::string& ext) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "IMG_%Y%m%d_%H%M%S", &local);
  // The first try has no suffix; later ones end in _1, _2 and so on up to _9999, which separates
  // files saved within the same second.
  for (int n = 0; n < 10000; ++n) {
    const std::string name = folder + "/" + stamp + (n ? "_" + std::to_string(n) : std::string()) + "." + ext;
    if (::link(temporary.c_str(), name.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return name;
    }
    // Only a taken name is worth another try; other errors would most likely recur with the next
    // name.
    if (errno != EEXIST) break;
  }
  logf("album: cannot save %s: %s", temporary.c_str(), std::strerror(errno));
  ::unlink(temporary.c_str());
  return std::nullopt;
}

// A new temporary file in the album folder, filled by `fill`.
std::optional<std::string> saveWith(const std::string& ext, const std::function<bool(int fd)>& fill) {
  const std::string dir = PhotoAlbum::folder();
  if (!makeDirectories(dir, 0755)) {
    logf("album: cannot make %s", dir.c_str());
    return std::nullopt;
  }
  // The temporary file sits in the album folder itself because a hard link cannot cross file
  // systems. mkstemp replaces the X characters in this string, so afterwards it holds the real
  // path.
  std::string temporary = dir + "/.album-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    logf("album: cannot write in %s: %s", dir.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  ::fchmod(fd, 0644);
  // Syncing before the name is published keeps a file whose data failed to reach the disk from
  // appearing in the album.
  const bool ok = fill(fd) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    logf("album: cannot write %s", temporary.c_str());
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  return publish(dir, temporary, ext);
}

}  // namespace

void PhotoAlbum::setFolder(std::string path) {
  std::lock_guard lock(folderMutex());
  chosenFolder() = std::move(path);
}

std::string PhotoAlbum::folder() {
  {
    std::lock_guard lock(folderMutex());
    // The copy is made while the lock is held, so a concurrent setFolder cannot change the string
    // midway.
    if (!chosenFolder().empty()) return chosenFolder();
  }
  return desktopPicturesFolder();
}

std::string imageKindOfData(std::string_view b) {
  if (b.empty()) return {};
  switch (static_cast<unsigned char>(b[0])) {
    case 0xFF:
      return "jpeg";
    case 0x89:
      return "png";
    case 0x47:
      return "gif";
    case 0x49:
    case 0x4D:
      return "tiff";
    case 0x52:
      // The RIFF container also carries other formats, so the form type at bytes 8 to 11 must
      // match too.
      if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return "webp";
      return {};
    default:
      return {};
  }
}

std::optional<std::string> PhotoAlbum::saveImageData(std::string_view bytes) {
  std::string kind = imageKindOfData(bytes);
  if (kind.empty()) return std::nullopt;
  const std::string ext = kind == "jpeg" ? "jpg" : kind == "tiff" ? "tif" : kind;
  return saveWith(ext, [bytes](int fd) { return writeAll(fd, bytes); });
}

std::optional<std::string> PhotoAlbum::saveImage(const ImagePtr& image) {
  if (!image) return std::nullopt;
  const std::string png = image->pngData();
  if (png.empty()) return std::nullopt;
  return saveWith("png", [&png](int fd) { return writeAll(fd, png); });
}

bool PhotoAlbum::isVideoCompatible(const std::string& path) {
  std::error_code ec;
  // The error code overload reports a missing or unreadable path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return false;
  const bool video = MediaProbe::hasVideoTrack(uri);
  g_free(uri);
  return video;
}

std::optional<std::string> PhotoAlbum::saveVideo(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // extension() includes the dot: ".mov" becomes "mov", while a lone "." or nothing becomes "mp4".
  ext = ext.size() > 1 ? ext.substr(1) : "mp4";
  // Other characters are replaced one for one, so "m-v" becomes "m_v".
  for (char& c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return saveWith(ext, [&path](int fd) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buffer[1 << 16];
    while (in) {
      in.read(buffer, sizeof buffer);
      // The last block is usually short and sets the fail state as well, so the byte count decides
      // what to write, not the stream's state.
      if (in.gcount() > 0 && !writeAll(fd, std::string_view(buffer, static_cast<std::size_t>(in.gcount()))))
        return false;
    }
    // Only reaching the end counts as success; a read error also ends the loop but leaves eof
    // unset, and the partial copy is then discarded.
    return in.eof();
  });
}

}  // namespace plat
