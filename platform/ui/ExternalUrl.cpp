#include "platform/ui/ExternalUrl.h"

#include <mutex>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace plat {
namespace {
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
    if (completion) dispatchMain([completion] { completion(false); });
    return;
  }
  o(url, [completion](bool opened) {
    if (completion) dispatchMain([completion, opened] { completion(opened); });
  });
}

}  // namespace plat
