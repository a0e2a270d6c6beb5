// The cipher of Setting.txt: Base64 text of AES-128-CBC with PKCS#7 padding over
// the UTF-8 text of a property list. The app only decrypts; the settings tool
// (appshell-settings) runs both directions with the same code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SettingCipher {
 public:
  // Base64 text -> plain UTF-8 text. Key and IV are the first 16 bytes of their
  // texts (zero-filled when shorter). Nothing when the text is not Base64, the
  // key or padding is wrong, or the plain text is not UTF-8; *error says which.
  static std::optional<std::string> decrypt(std::string_view base64Text, std::string_view key, std::string_view iv,
                                            std::string* error = nullptr);
  // Plain text -> Base64 text without line breaks.
  static std::optional<std::string> encrypt(std::string_view plainText, std::string_view key, std::string_view iv,
                                            std::string* error = nullptr);
  static bool isUtf8(std::string_view text);
};
