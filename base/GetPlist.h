// The configuration store. The bundle's Setting.txt (Base64 of AES-128-CBC over a
// UTF-8 XML property list) is decrypted at the first read of a run, written to
// Documents/setting.plist (0600) and read back; that copy is what a file that no
// longer decrypts falls back to. Every reader of configuration goes through here.
//
// Reads are look-ups on the dictionary of the run. Values keep their stored kind;
// read them with the shared rules of ConfigValue (or the shorthands below).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class GetPlist {
 public:
  // The value of a key; the null value when the key is absent or holds null.
  // Builds the dictionary on first use. The reference stays valid for the run.
  static const plat::Value& getObjectFormKey(std::string_view key);
  // The configuration dictionary; an empty dictionary when nothing could be read
  // (not kept: the next read tries the whole load again).
  static const plat::Value& getDicWithPlist();

  // Setting.txt text -> plain text, with the build's key and IV.
  static std::optional<std::string> decryptWithText(std::string_view text);
  // encryptOrDecrypt 1 decrypts Base64 text, 0 encrypts plain text to Base64 text;
  // the IV is the build setting `setting_iv`.
  static std::optional<std::string> encrypt(std::string_view text, int encryptOrDecrypt, std::string_view key);

  // One-line reads of a key by the shared rules (see ConfigValue).
  static bool isOn(std::string_view key);
  static std::int64_t integerValue(std::string_view key);
  static double floatValue(std::string_view key);
  static bool isEqual(std::string_view key, std::string_view text);
  static std::string enumText(std::string_view key);

  static bool isLoaded();
  // Forgets the dictionary of this run (tests that start the app again in one process).
  static void reset();
};
