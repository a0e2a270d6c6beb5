// Operations on texts that the whole shell shares: native URL pattern matching
// and parameter extraction, percent encoding, MD5, and small text files in
// Documents. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class StringExtras {
 public:
  // Does the link match a native URL pattern? With "*" in it the pattern is a
  // case-insensitive regular expression searched anywhere in the link (its "*"
  // repeats the character before it); without "*" the link must equal it. A
  // pattern that does not compile matches nothing.
  static bool getRegExpressResult(std::string_view link, std::string_view regExp);

  // The part of the link that the pattern's "*" stands for, or the empty text.
  // A final "*" cuts as many characters off the link as the pattern has before
  // it; otherwise the text between the last two parts (case-sensitive).
  static std::string jiequRegExpressResult(std::string_view link, std::string_view regExp);

  // Percent-encodes everything but the characters allowed in a URL query.
  static std::string URLEncodedString(std::string_view text);
  // Decodes percent escapes; nothing when an escape is malformed or the
  // decoded bytes are not UTF-8.
  static std::optional<std::string> URLDecodedString(std::string_view text);

  // Whether the bytes are well-formed UTF-8 (no overlong forms or surrogates).
  static bool isValidUtf8(std::string_view s);

  // 32 lower-case hexadecimal digits.
  static std::string md5String(std::string_view text);

  // The Documents folder path followed directly by the name ("/a.txt").
  static void writeString(std::string_view text, std::string_view toFile);
  static std::optional<std::string> readStringFromFile(std::string_view name);
};
