// Setting.txt from arbitrary bytes: Base64, decryption, the property list and the
// configuration's readers refuse or read it, never crash; a property list that
// the settings tool encrypts decrypts to the same text.
#include "base/ConfigValue.h"
#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text(data, size);
  const std::string key = plat::BuildSettings::get("setting_key"), iv = plat::BuildSettings::get("setting_iv");
  if (auto plain = SettingCipher::decrypt(input, key, iv)) {
    fuzz::require(SettingCipher::isUtf8(*plain), "a decrypted configuration is UTF-8 text", input);
    if (auto dict = plat::Value::fromPlist(*plain); dict && dict->isDictionary()) {
      for (const auto& [k, v] : dict->asDictionary()) {
        (void)ConfigValue::isOn(v);
        (void)ConfigValue::integer(v);
        (void)ConfigValue::real(v);
        (void)ConfigValue::enumText(v);
        (void)ConfigValue::formatted(v);
        (void)ConfigValue::isPlaceholder(v, k);
      }
    }
  }
  if (SettingCipher::isUtf8(input)) {
    auto sealed = SettingCipher::encrypt(input, key, iv);
    fuzz::require(sealed.has_value(), "UTF-8 text encrypts", input);
    auto opened = SettingCipher::decrypt(*sealed, key, iv);
    fuzz::require(opened && *opened == input, "encrypted text decrypts to itself", input);
  }
  return 0;
}
