#include "base/GetPlist.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ConfigValue.h"
#include "base/SettingCipher.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StartupLog.h"

namespace {

bool hasTabItems(const plat::Value& tabbar) {
  for (const plat::Value& item : tabbar.asArray())
    if (item.isDictionary()) return true;
  return false;
}

std::mutex gMutex;
std::unique_ptr<const plat::Value> gDictionary;  // set once per run, never changed
// What the last load that found no usable configuration said. Every key read
// tries the load again; its lines are logged only when they differ from the
// last ones, so an app without a configuration logs its state once, not once
// per read.
std::vector<std::string> gLastFailure;

const plat::Value& emptyDictionary() {
  static const plat::Value empty = plat::Value::dictionary();
  return empty;
}

// A property list with a dictionary at its root, or none with the reason in `why`.
std::optional<plat::Value> configurationOf(const std::string& text, std::string& why) {
  auto dict = plat::Value::fromPlist(text, &why);
  if (dict && dict->isDictionary()) return dict;
  if (dict) why = "has no dictionary at its root";
  return std::nullopt;
}

// Steps 2 to 5 of the load: nothing when no dictionary results. Messages name
// what failed, never a value; they go to `notes`. The copy in Documents is only
// ever replaced by a configuration that parsed, so a broken Setting.txt leaves
// the last good one in use.
std::optional<plat::Value> load(std::vector<std::string>& notes) {
  auto note = [&notes](std::string text) { notes.push_back(std::move(text)); };
  const std::string copyPath = plat::AppFolders::documents() + "/setting.plist";
  // A killed write leaves a temporary file holding decrypted configuration.
  plat::removeStaleTemporaries(copyPath);
  std::optional<plat::Value> dict;
  if (auto text = plat::Bundle::main().contentsOfResource("Setting", "txt")) {
    std::string why;
    std::optional<std::string> plain;
    if (!SettingCipher::isUtf8(*text)) {
      note("GetPlist: Setting.txt is not UTF-8 text; using the copy of an earlier run");
    } else if (!(plain = SettingCipher::decrypt(*text, plat::BuildSettings::get("setting_key"),
                                                plat::BuildSettings::get("setting_iv"), &why))) {
      note("GetPlist: Setting.txt " + why + "; using the copy of an earlier run");
    } else if (!(dict = configurationOf(*plain, why))) {
      note("GetPlist: Setting.txt decrypts but its property list " + why + "; using the copy of an earlier run");
    } else if (plat::readFile(copyPath) != plain) {
      // The copy is rewritten (a synced write) only when its bytes differ.
      std::string err;
      if (!plat::writeFileAtomically(copyPath, *plain, 0600, &err))
        note("GetPlist: cannot write setting.plist: " + err);
    }
  } else {
    note("GetPlist: no Setting.txt in the bundle; using the copy of an earlier run");
  }
  if (!dict) {
    std::optional<std::string> copy = plat::readFile(copyPath);
    if (!copy) {
      note("GetPlist: no configuration; every key reads as absent");
      return std::nullopt;
    }
    std::string why;
    if (!(dict = configurationOf(*copy, why))) {
      note("GetPlist: setting.plist " + why + "; every key reads as absent");
      return std::nullopt;
    }
  }
  // Without tab items there is no tab bar, whatever is_bottom_menu says. A
  // list that is no array of item dictionaries has no items either: the app
  // then starts with its single page rather than an empty bar.
  if (!hasTabItems((*dict)["Tabbar"])) (*dict)["is_bottom_menu"] = plat::Value(false);
  return dict;
}

}  // namespace

const plat::Value& GetPlist::getDicWithPlist() {
  std::lock_guard lock(gMutex);
  if (gDictionary) return *gDictionary;
  std::vector<std::string> notes;
  plat::startupMark("configuration reading");
  std::optional<plat::Value> dict = load(notes);
  plat::startupMark("configuration read");
  if (dict || notes != gLastFailure)
    for (const std::string& line : notes) plat::log(line);
  if (dict) {
    gLastFailure.clear();
    gDictionary = std::make_unique<const plat::Value>(std::move(*dict));
    return *gDictionary;
  }
  gLastFailure = std::move(notes);
  return emptyDictionary();
}

const plat::Value& GetPlist::getObjectFormKey(std::string_view key) {
  // The null marker reads as absent: Value's look-up answers the null value for both.
  return getDicWithPlist()[key];
}

std::optional<std::string> GetPlist::decryptWithText(std::string_view text) {
  return encrypt(text, 1, plat::BuildSettings::get("setting_key"));
}

std::optional<std::string> GetPlist::encrypt(std::string_view text, int encryptOrDecrypt, std::string_view key) {
  const std::string iv = plat::BuildSettings::get("setting_iv");
  if (encryptOrDecrypt == 1) return SettingCipher::decrypt(text, key, iv);
  return SettingCipher::encrypt(text, key, iv);
}

bool GetPlist::isOn(std::string_view key) { return ConfigValue::isOn(getObjectFormKey(key)); }
std::int64_t GetPlist::integerValue(std::string_view key) { return ConfigValue::integer(getObjectFormKey(key)); }
double GetPlist::floatValue(std::string_view key) { return ConfigValue::real(getObjectFormKey(key)); }
bool GetPlist::isEqual(std::string_view key, std::string_view text) {
  return ConfigValue::isEqual(getObjectFormKey(key), text);
}
std::string GetPlist::enumText(std::string_view key) { return ConfigValue::enumText(getObjectFormKey(key)); }

std::optional<std::string> GetPlist::loadFailure() {
  std::lock_guard lock(gMutex);
  if (gDictionary || gLastFailure.empty()) return std::nullopt;
  std::string text;
  for (const std::string& line : gLastFailure) {
    if (!text.empty()) text += "\n";
    text += line.starts_with("GetPlist: ") ? line.substr(10) : line;
  }
  return text;
}

bool GetPlist::isLoaded() {
  std::lock_guard lock(gMutex);
  return gDictionary != nullptr;
}

void GetPlist::reset() {
  std::lock_guard lock(gMutex);
  gDictionary.reset();
  gLastFailure.clear();
}
