/*
 * Turns hexadecimal text into colours in two separate ways. colorWithHexColourText parses a
 * leading number from the raw bytes and gives a colour for whatever it gets, while
 * colorWithHexString_alpha normalises the text first and then insists on six characters. The
 * second works on UTF-16 units because its length tests decide the result, and a byte count would
 * differ for non-ASCII text.
 */
#include "base/ColorExtras.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Gives -1 for a character that is no digit. A negative char from a non-ASCII byte converts to a
// huge char32_t, so it falls through to -1 as well.
int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// UTF-16 units of a UTF-8 text, as the phone's texts count and index them; a
// malformed byte reads as U+FFFD.
std::vector<char32_t> utf16Units(std::string_view s) {
  std::vector<char32_t> out;
  auto push = [&](char32_t cp) {
    if (cp > 0xFFFF) {
      // Above U+FFFF a character takes two units: U+1F600 leaves 0xF600 after the subtraction,
      // which gives 0xD83D and 0xDE00.
      out.push_back(0xD800 + ((cp - 0x10000) >> 10));
      out.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out.push_back(cp);
    }
  };
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the sequence length; 0 marks a byte that cannot start one.
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      push(0xFFFD);
      // Only one byte is skipped, so a valid character right after a broken lead byte is still
      // read.
      ++i;
    } else {
      push(cp);
      i += len;
    }
  }
  return out;
}

bool isWhiteSpaceOrLineBreak(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

plat::Color ColorExtras::colorWithHexColourText(const plat::Value& text, double alpha) {
  const std::string& s = text.asString();
  if (s.empty()) return plat::Color::clear();
  // Read as an unsigned base-16 number from the start, as C's strtoul does.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) i += 2;
  std::uint32_t value = 0;  // only the low 24 bits count, so wrapping loses nothing
  for (; i < s.size() && hexDigit(s[i]) >= 0; ++i) value = value * 16 + static_cast<std::uint32_t>(hexDigit(s[i]));
  // Negation wraps as in unsigned arithmetic: "-1" becomes 0xFFFFFFFF, whose low 24 bits are
  // white.
  if (negative) value = 0u - value;
  // The division is done in float and then widened, so a component can differ in its last digits
  // from the double division in colorWithHexString_alpha. "FF8000" gives 255, 128 and 0 before the
  // division.
  auto component = [&](int shift) { return static_cast<double>(static_cast<float>((value >> shift) & 0xFF) / 255.0f); };
  return {component(16), component(8), component(0), alpha};
}

std::optional<plat::Color> ColorExtras::colorWithHexString_alpha(const plat::Value& text, double alpha) {
  std::vector<char32_t> s = utf16Units(text.asString());
  std::size_t begin = 0, end = s.size();
  while (begin < end && isWhiteSpaceOrLineBreak(s[begin])) ++begin;
  while (end > begin && isWhiteSpaceOrLineBreak(s[end - 1])) --end;
  s = std::vector<char32_t>(s.begin() + static_cast<std::ptrdiff_t>(begin),
                            s.begin() + static_cast<std::ptrdiff_t>(end));
  // Upper case comes before the prefix test, which then needs to look for "0X" only.
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  // The length is tested before any prefix is dropped: "#FFF" is clear, but "0xFFFF" passes here
  // and then gives nothing, as four characters remain. It also keeps the subtraction below from
  // wrapping, since at most three characters are dropped.
  if (s.size() <= 5) return plat::Color::clear();
  std::size_t from = 0;
  if (s.size() >= 2 && s[0] == '0' && s[1] == 'X') from = 2;
  if (from < s.size() && s[from] == '#') ++from;
  if (s.size() - from != 6) return std::nullopt;
  auto pair = [&](std::size_t k) {
    int hi = hexDigit(s[from + k]), lo = hexDigit(s[from + k + 1]);
    // One bad digit zeroes its whole pair: "G1" reads 0, not 1.
    return hi < 0 || lo < 0 ? 0.0 : (hi * 16 + lo) / 255.0;
  };
  return plat::Color{pair(0), pair(2), pair(4), alpha};
}

plat::Value ColorExtras::getRGBDictionary(plat::Color color) {
  plat::Value d = plat::Value::dictionary();
  d["R"] = color.r;
  d["G"] = color.g;
  d["B"] = color.b;
  d["A"] = color.a;
  return d;
}
