// The address book file: vCards (RFC 6350, also the older 3.0 and 2.1 forms)
// one after another. Reading unfolds continued lines, splits the structured
// name (N), and keeps every phone number (TEL) and e-mail address (EMAIL) with
// its TYPE labels; values are unescaped. Writing escapes every value, folds
// long lines, and appends a card to the file's bytes, which stay as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VCardValue {
  std::string value;
  std::vector<std::string> types;  // lower case ("home", "work", "cell", ...)
};

struct VCard {
  std::string familyName;
  std::string givenName;
  std::vector<VCardValue> telephones;
  std::vector<VCardValue> emails;
};

class VCardFile {
 public:
  // Every card of the text, in order; cards without END or BEGIN are skipped.
  static std::vector<VCard> parse(std::string_view text);
  // One card as vCard 3.0 text, lines ending in CRLF.
  static std::string write(const VCard& card);
  // The text with `card` appended (a line break added first when the text
  // does not end in one).
  static std::string append(std::string_view text, const VCard& card);

  // Value escaping of the format: backslash, comma, semicolon and line breaks.
  static std::string escape(std::string_view value);
  static std::string unescape(std::string_view value);
};
