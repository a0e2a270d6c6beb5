/*
 * Text helpers for matching and cutting links, percent-encoding, MD5 digests, and small text files
 * in the documents folder. The link helpers take a pattern with stars and, depending on where the
 * stars stand, compare, count characters or build a regular expression. Decoding and file reading
 * both end in isValidUtf8(), so they return valid UTF-8 or nothing.
 */
#include "base/StringExtras.h"

#include <openssl/evp.h>

#include <vector>

#include "base/RegularExpression.h"
#include "platform/foundation/AppFolders.h"

namespace {

// Byte offset of the character at `index` (counted in characters), or nothing
// when the text is shorter.
std::optional<std::size_t> byteOffsetOfCharacter(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  // Each turn passes one lead byte and the continuation bytes (10xxxxxx) after it: in "é1" index 1
  // is offset 2. An index equal to the character count gives the end of the text, not nothing.
  for (std::size_t n = 0; n < index; ++n) {
    if (pos >= s.size()) return std::nullopt;
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

std::size_t characterCount(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Gives one part more than there are stars, empty ones included: "a*b*" gives "a", "b" and "". The
// result is never empty, so back() on it is valid.
std::vector<std::string_view> splitAtStars(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t pos; (pos = s.find('*', start)) != std::string_view::npos; start = pos + 1)
    parts.push_back(s.substr(start, pos - start));
  parts.push_back(s.substr(start));
  return parts;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A pattern without a star must equal the link byte for byte. With one, the whole pattern is a
// regular expression searched without regard to case, so the star repeats what precedes it: "ab*"
// is found in "xa".
bool StringExtras::getRegExpressResult(std::string_view link, std::string_view regExp) {
  if (regExp.find('*') == std::string_view::npos) return link == regExp;
  return RegularExpression(regExp, RegularExpression::Case::Insensitive).search(link);
}

std::string StringExtras::jiequRegExpressResult(std::string_view link, std::string_view regExp) {
  if (link.empty() || regExp.empty()) return {};
  // The first star being the last character means that it is the only one.
  std::size_t star = regExp.find('*');
  if (star != std::string_view::npos && star == regExp.size() - 1) {
    // Positions only: the link and the pattern's prefix are not compared.
    auto from = byteOffsetOfCharacter(link, characterCount(regExp.substr(0, star)));
    // "abc*" on "xyz123" skips three characters and gives "123". A link of three characters or
    // fewer gives an empty text.
    return from ? std::string(link.substr(*from)) : std::string();
  }
  // The parts act as regular-expression syntax, unescaped; only the last two count.
  auto parts = splitAtStars(regExp);
  std::string expression;
  // "a=*&" becomes "(?<=a=).*.(?=&)", which takes "12" from "x?a=12&b". The run is greedy and
  // reaches to the last "&" on the line, and the final dot demands at least one character.
  if (parts.size() >= 2) expression = "(?<=" + std::string(parts[parts.size() - 2]) + ").*.";
  // Without a star this lookahead stands alone; it consumes nothing, so even a match returns an
  // empty text.
  expression += "(?=" + std::string(parts.back()) + ")";
  auto match = RegularExpression(expression).firstMatch(link);
  if (!match) return {};
  return std::string(link.substr(match->begin, match->end - match->begin));
}

// Works byte by byte, so "é" becomes "%C3%A9". "%" is not in the allowed set and turns into "%25",
// so encoding a text twice changes it again; "#" is encoded as well.
std::string StringExtras::URLEncodedString(std::string_view text) {
  static constexpr std::string_view kAllowedPunctuation = "!$&'()*+,-./:;=?@_~";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum || (c < 0x80 && kAllowedPunctuation.find(ch) != std::string_view::npos)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// Only percent sequences are decoded; a "+" stays a plus. One malformed sequence rejects the whole
// text.
std::optional<std::string> StringExtras::URLDecodedString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two more bytes must follow the "%": "%41" passes, "%4" does not.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Well-formed sequences can still decode to part of a character, as "%C3" alone does.
  if (!StringExtras::isValidUtf8(out)) return std::nullopt;
  return out;
}

// Writes the 16 digest bytes as 32 lowercase hex digits, high half first; a failed digest gives an
// empty text.
std::string StringExtras::md5String(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr)) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

void StringExtras::writeString(std::string_view text, std::string_view toFile) {
  // Written whole through a temporary file, so a reader never meets half a list.
  plat::writeFileAtomically(plat::AppFolders::documents() + std::string(toFile), text);
}

// An unreadable file and one that is not UTF-8 look the same to the caller. The name is joined to
// the folder path as it stands, just as in writeString().
std::optional<std::string> StringExtras::readStringFromFile(std::string_view name) {
  auto text = plat::readFile(plat::AppFolders::documents() + std::string(name));
  if (!text || !StringExtras::isValidUtf8(*text)) return std::nullopt;
  return text;
}

// The lead byte sets the length and its payload bits, and each continuation byte adds six more.
// Zero bytes and the empty text are valid.
bool StringExtras::isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A character cut off at the end of the text is rejected before its missing bytes are read.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by sequence length and rejects overlong forms: C0 80 decodes to 0, below the
    // 0x80 that two bytes require. Surrogate halves and values above 0x10FFFF are no characters
    // either.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}
