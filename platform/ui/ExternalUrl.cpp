/*
 * Holds three replaceable hooks, for opening an address, checking one and opening the sound
 * settings, and forwards calls to whichever is installed. One mutex guards all three. Each caller
 * copies its hook under the lock and runs the copy after releasing it, so a hook may itself call a
 * setter here without deadlock. namesOtherApplication() stands apart and only inspects the scheme
 * of an address.
 */
#include "platform/ui/ExternalUrl.h"

#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace plat {
namespace {
// A static inside a function is built on first use, so the hooks can be set even while other
// globals are still being initialized.
std::mutex& openerMutex() {
  static std::mutex m;
  return m;
}
ExternalUrlOpener& opener() {
  static ExternalUrlOpener o;
  return o;
}
ExternalUrlChecker& checker() {
  static ExternalUrlChecker c;
  return c;
}
SoundSettingsOpener& soundOpener() {
  static SoundSettingsOpener o;
  return o;
}
}  // namespace

bool namesOtherApplication(const std::string& url) {
  // The scheme: a letter, then letters, digits, "+", "-" or ".", up to the colon.
  const std::size_t colon = url.find(':');
  // The cast matters because std::isalpha is undefined for negative char values, which bytes of
  // non-ASCII text can be.
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    scheme += static_cast<char>(std::tolower(c));
  }
  // Schemes that address this machine's files and places, network file systems,
  // help and manual pages, or the engine's own content.
  static const std::set<std::string, std::less<>> kLocal = {
      "file",
      "ghelp",
      "help",
      "man",
      "info",
      "view-source",
      "smb",
      "cifs",
      "sftp",
      "ftp",
      "ftps",
      "nfs",
      "dav",
      "davs",
      "webdav",
      "webdavs",
      "afp",
      "afc",
      "trash",
      "recent",
      "computer",
      "network",
      "burn",
      "admin",
      "resource",
      "mtp",
      "gphoto2",
      "archive",
      "cdda",
      "obex",
      "dns-sd",
      "google-drive",
      "localtest",
      "x-nautilus-desktop",
      "x-nautilus-search",
      "about",
      "data",
      "javascript",
      "blob",
      "filesystem",
      "jar",
      "ssh",
      "fish",
      "nautilus",
      "gvfs",
      "locate",
  };
  return !kLocal.contains(scheme);
}

void setSoundSettingsOpener(SoundSettingsOpener o) {
  std::lock_guard<std::mutex> lock(openerMutex());
  soundOpener() = std::move(o);
}

bool openSoundSettings() {
  SoundSettingsOpener o;
  {
    std::lock_guard<std::mutex> lock(openerMutex());
    o = soundOpener();
  }
  // A missing opener and one that returns false end the same way, with a log line and false.
  if (o && o()) return true;
  log("openSoundSettings: no sound settings to open");
  return false;
}

void setExternalUrlChecker(ExternalUrlChecker c) {
  std::lock_guard<std::mutex> lock(openerMutex());
  checker() = std::move(c);
}

bool canOpenExternalUrl(const std::string& url) {
  ExternalUrlChecker c;
  {
    std::lock_guard<std::mutex> lock(openerMutex());
    c = checker();
  }
  // With no checker installed the answer is false.
  return c && c(url);
}

void setExternalUrlOpener(ExternalUrlOpener o) {
  std::lock_guard<std::mutex> lock(openerMutex());
  opener() = std::move(o);
}

void openExternalUrl(const std::string& url, ExternalUrlCompletion completion) {
  ExternalUrlOpener o;
  {
    std::lock_guard<std::mutex> lock(openerMutex());
    o = opener();
  }
  if (!o) {
    log("openExternalUrl: no desktop opener installed");
    // The completion goes through dispatchMain here as well as after a real attempt, so the caller
    // gets the result the same way in both cases.
    if (completion) dispatchMain([completion] { completion(false); });
    return;
  }
  // The completion depends on the opener calling this function with its result.
  o(url, [completion](bool opened) {
    if (completion) dispatchMain([completion, opened] { completion(opened); });
  });
}

}  // namespace plat
