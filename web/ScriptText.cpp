/*
 * Makes outside text fit to stand in a script. scriptStringLiteral walks the input once: ASCII is
 * copied or escaped byte by byte, and at higher bytes validSequenceLength says how much to copy or
 * to replace. isPlainDottedName alters nothing and only accepts or rejects a name.
 */
#include "web/ScriptText.h"

#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendUnicodeEscape(std::string& out, unsigned unit) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not
// one; `invalidLength` then gets the length of the maximal invalid subpart (at
// least 1), so that each broken sequence turns into a single U+FFFD.
std::size_t validSequenceLength(std::string_view text, std::size_t i, std::size_t& invalidLength) {
  // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as negative.
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b0 = byte(i);
  std::size_t need;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms, so they fall to the last branch together with stray
  // continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    invalidLength = 1;
    return 0;
  }
  // Stops at the first byte that does not fit. For E2 82 41 it stops with k at 2, so two bytes
  // become one U+FFFD and 41 is then read as a plain "A".
  std::size_t k = 1;
  for (; k < need; ++k) {
    if (i + k >= text.size()) break;
    const std::uint8_t b = byte(i + k);
    const std::uint8_t min = k == 1 ? lo : 0x80;
    const std::uint8_t max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) break;
  }
  if (k == need) return need;
  invalidLength = k;
  return 0;
}

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }

bool isNamePart(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

std::string scriptStringLiteral(std::string_view text) {
  std::string out;
  // Room for the two quotes and some escapes; this is only a guess, and the string grows if more
  // are needed.
  out.reserve(text.size() + text.size() / 8 + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '<':
        case '>':
          appendUnicodeEscape(out, c);
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            appendUnicodeEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    std::size_t invalid = 0;
    const std::size_t n = validSequenceLength(text, i, invalid);
    if (n == 0) {
      appendUnicodeEscape(out, 0xFFFD);
      // The invalid length is at least 1, so the loop moves on even through broken input.
      i += invalid;
      continue;
    }
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR: E2 80 A8 / E2 80 A9.
    if (n == 3 && c == 0xE2 && static_cast<std::uint8_t>(text[i + 1]) == 0x80 &&
        (static_cast<std::uint8_t>(text[i + 2]) == 0xA8 || static_cast<std::uint8_t>(text[i + 2]) == 0xA9)) {
      appendUnicodeEscape(out, static_cast<std::uint8_t>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  out += '"';
  return out;
}

bool isPlainDottedName(std::string_view name) {
  if (name.empty()) return false;
  // True wherever a new part must begin. "a..b" fails because the second dot cannot start a part,
  // and "a." fails at the end because the flag is still set.
  bool atPartStart = true;
  for (char c : name) {
    if (atPartStart) {
      if (!isNameStart(c)) return false;
      atPartStart = false;
    } else if (c == '.') {
      atPartStart = true;
    } else if (!isNamePart(c)) {
      return false;
    }
  }
  return !atPartStart;
}
