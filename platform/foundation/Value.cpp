#include "platform/foundation/Value.h"

#include <plist/plist.h>

#include <locale.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"

namespace plat {

namespace {

// Deeper nesting than this is refused: no real configuration or page reply comes
// near it, and it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = Value::kMaxNesting;
// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr double kPlistEpochOffset = 978307200.0;

const std::string kEmptyString;
const Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;

struct PlistDeleter {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// libplist keeps a date as a double of seconds since 2001 but hands it out, and
// takes it in, only as 32-bit seconds: everything before 1932-12-13 or after
// 2069-01-19 comes out as 1932-12-13. Its binary form carries the double
// unchanged (marker 0x33, eight big-endian bytes), so a date is read and made
// through a one-object binary property list of its own.
constexpr std::size_t kDateObjectAt = 8;  // after "bplist00"

bool exactDate(plist_t node, double& since2001) {
  PlistPtr copy(plist_copy(node));
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(static_cast<plist_t>(copy.get()), &bin, &len);
  const bool ok = bin && len >= kDateObjectAt + 9 && static_cast<unsigned char>(bin[kDateObjectAt]) == 0x33;
  if (ok) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(bin[kDateObjectAt + 1 + i]);
    std::memcpy(&since2001, &bits, sizeof since2001);
  }
  plist_to_bin_free(bin);
  return ok;
}

plist_t dateNode(double since2001) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &since2001, sizeof bits);
  std::string bin = "bplist00";
  bin += static_cast<char>(0x33);
  for (int shift = 56; shift >= 0; shift -= 8) bin += static_cast<char>((bits >> shift) & 0xFF);
  bin += static_cast<char>(kDateObjectAt);  // the offset table: one object
  // The trailer: six unused bytes, offset and reference sizes of one byte, one
  // object, the top object 0, the offset table after the object.
  bin.append(6, '\0');
  bin += static_cast<char>(1);
  bin += static_cast<char>(1);
  const auto big64 = [&bin](std::uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) bin += static_cast<char>((v >> shift) & 0xFF);
  };
  big64(1);
  big64(0);
  big64(kDateObjectAt + 9);
  plist_t node = nullptr;
  plist_from_bin(bin.data(), static_cast<uint32_t>(bin.size()), &node);
  return node;
}

bool fromNode(plist_t node, int depth, Value& out, std::string& error) {
  if (depth > kMaxDepth) {
    error = "property list nested too deeply";
    return false;
  }
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return true;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      out = Value(static_cast<std::int64_t>(u));
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t len = 0;
      const char* s = plist_get_string_ptr(node, &len);
      out = Value(std::string(s ? s : "", s ? len : 0));
      return true;
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      const char* d = plist_get_data_ptr(node, &len);
      out = Value(d ? Bytes(d, d + len) : Bytes{});
      return true;
    }
    case PLIST_DATE: {
      double since2001 = 0;
      if (!exactDate(node, since2001)) {
        error = "unreadable date in property list";
        return false;
      }
      out = Value(Date{kPlistEpochOffset + since2001});
      return true;
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      out = Value(static_cast<std::int64_t>(u));
      return true;
    }
    case PLIST_ARRAY: {
      Value::Array arr;
      uint32_t n = plist_array_get_size(node);
      arr.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        plist_t item = plist_array_get_item(node, i);
        if (!item) {
          error = "broken array in property list";
          return false;
        }
        Value v;
        if (!fromNode(item, depth + 1, v, error)) return false;
        arr.push_back(std::move(v));
      }
      out = Value(std::move(arr));
      return true;
    }
    case PLIST_DICT: {
      // Collected first and sorted once: a file's keys may come in any order.
      Value::Dictionary::container_type entries;
      entries.reserve(plist_dict_get_size(node));
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      if (!it) {
        error = "broken dictionary in property list";
        return false;
      }
      bool ok = true;
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          free(key);
          break;
        }
        Value v;
        if (!fromNode(item, depth + 1, v, error)) {
          free(key);
          ok = false;
          break;
        }
        entries.emplace_back(toValidText(key ? std::string(key) : std::string()), std::move(v));
        free(key);
      }
      free(it);
      if (!ok) return false;
      // Of keys made equal by the text repair, the last stays.
      out = Value(Value::Dictionary::fromUnsorted(std::move(entries)));
      return true;
    }
    default:
      // The property-list null marker, and anything libplist cannot name.
      out = Value();
      return true;
  }
}

// The dates a property list holds: the years 0001 to 9999 of the XML form's
// text, the same in the binary form; no NaN or infinity.
constexpr double kFirstDate = -62135596800.0;   // 0001-01-01T00:00:00Z
constexpr double kEndOfDates = 253402300800.0;  // 10000-01-01T00:00:00Z

bool storableDate(double secondsSince1970) {
  return std::isfinite(secondsSince1970) && secondsSince1970 >= kFirstDate && secondsSince1970 < kEndOfDates;
}

// Nothing when the value holds what a property list cannot (a date out of range).
// The XML form holds whole seconds: a date is written as its second (rounded
// down, as the text of any earlier or later moment would not be its own).
plist_t toNode(const Value& v, bool xml) {
  switch (v.type()) {
    case Value::Type::Null:
      // Property lists have no null in XML; an empty string keeps the key visible.
      return plist_new_string("");
    case Value::Type::String:
      return plist_new_string(v.asString().c_str());
    case Value::Type::Integer:
      return plist_new_uint(static_cast<uint64_t>(v.asInteger()));
    case Value::Type::Real:
      return plist_new_real(v.asReal());
    case Value::Type::Boolean:
      return plist_new_bool(v.asBool() ? 1 : 0);
    case Value::Type::Date: {
      const double seconds = v.asDate().secondsSince1970;
      if (!storableDate(seconds)) return nullptr;
      return dateNode((xml ? std::floor(seconds) : seconds) - kPlistEpochOffset);
    }
    case Value::Type::Data: {
      const Bytes& b = v.asData();
      return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case Value::Type::Array: {
      PlistPtr a(plist_new_array());
      for (const Value& item : v.asArray()) {
        plist_t n = toNode(item, xml);
        if (!n) return nullptr;
        plist_array_append_item(static_cast<plist_t>(a.get()), n);
      }
      return static_cast<plist_t>(a.release());
    }
    case Value::Type::Dictionary: {
      PlistPtr d(plist_new_dict());
      for (const auto& [key, item] : v.asDictionary()) {
        plist_t n = toNode(item, xml);
        if (!n) return nullptr;
        plist_dict_set_item(static_cast<plist_t>(d.get()), toValidText(key).c_str(), n);
      }
      return static_cast<plist_t>(d.release());
    }
  }
  return plist_new_string("");
}

// Big-endian unsigned integer of n bytes.
bool readBigEndian(std::string_view b, std::size_t at, std::size_t n, std::uint64_t& out) {
  if (n == 0 || n > 8 || at > b.size() || b.size() - at < n) return false;
  out = 0;
  for (std::size_t i = 0; i < n; ++i) out = (out << 8) | static_cast<unsigned char>(b[at + i]);
  return true;
}

// libplist aborts the process on a dictionary key whose text holds NUL once decoded
// (it asserts the key's length against strlen). Binary property lists can carry
// such text in their ASCII and UTF-16 string objects, so those are checked before
// libplist sees the bytes: no NUL, and UTF-16 surrogates only in pairs.
bool binaryStringsDecodable(std::string_view b) {
  if (b.size() < 8 + 32) return false;
  std::size_t t = b.size() - 32;
  std::size_t offsetSize = static_cast<unsigned char>(b[t + 6]);
  std::uint64_t count = 0, tableAt = 0;
  if (!readBigEndian(b, t + 8, 8, count) || !readBigEndian(b, t + 24, 8, tableAt)) return false;
  if (offsetSize == 0 || offsetSize > 8 || tableAt > t || count > (t - tableAt) / offsetSize) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t at = 0;
    if (!readBigEndian(b, tableAt + i * offsetSize, offsetSize, at) || at < 8 || at >= t) return false;
    unsigned char marker = static_cast<unsigned char>(b[at]);
    unsigned kind = marker >> 4;
    if (kind != 0x5 && kind != 0x6) continue;
    std::uint64_t length = marker & 0x0F;
    std::size_t start = at + 1;
    if (length == 0x0F) {
      if (start >= t) return false;
      unsigned char intMarker = static_cast<unsigned char>(b[start]);
      if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
      std::size_t n = std::size_t{1} << (intMarker & 0x0F);
      if (!readBigEndian(b, start + 1, n, length)) return false;
      start += 1 + n;
    }
    std::uint64_t bytes = kind == 0x5 ? length : length * 2;
    if (length > t || start > t || bytes > t - start) return false;
    if (kind == 0x5) {
      if (std::memchr(b.data() + start, '\0', static_cast<std::size_t>(bytes))) return false;
      continue;
    }
    for (std::uint64_t k = 0; k < length; ++k) {
      std::uint64_t unit = 0;
      readBigEndian(b, start + 2 * k, 2, unit);
      if (unit == 0) return false;
      if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint64_t low = 0;
        if (k + 1 >= length || !readBigEndian(b, start + 2 * (k + 1), 2, low) || low < 0xDC00 || low > 0xDFFF)
          return false;
        ++k;
      }
    }
  }
  return true;
}

// Nesting depth of an XML property list, counted before libplist parses it so a
// hostile file cannot recurse the parser into the ground.
bool xmlDepthWithinLimit(std::string_view xml) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < xml.size(); ++i) {
    if (xml[i] != '<') continue;
    bool closing = xml[i + 1] == '/';
    std::string_view rest = xml.substr(i + (closing ? 2 : 1));
    bool container = rest.starts_with("array") || rest.starts_with("dict");
    if (!container) continue;
    std::size_t close = xml.find('>', i);
    bool selfClosing = close != std::string_view::npos && close > 0 && xml[close - 1] == '/';
    if (closing) {
      --depth;
    } else if (!selfClosing) {
      if (++depth > kMaxDepth) return false;
    }
  }
  return true;
}

// The text of a date in the XML form: "YYYY-MM-DDTHH:MM:SSZ", a real day and time
// of the years 0001 to 9999.
bool isXmlDateText(std::string_view t) {
  if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t[19] != 'Z')
    return false;
  const auto number = [&t](std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  int year, month, day, hour, minute, second;
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
      !number(14, 2, minute) || !number(17, 2, second))
    return false;
  if (year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// libplist 2.2 takes any text in a <date> element (a word reads as 1970-01-01, a
// 13th month as a day of the next year), so each one is checked before it parses
// the file. Comments and character data hold no elements.
bool xmlDatesWellFormed(std::string_view xml) {
  constexpr auto npos = std::string_view::npos;
  for (std::size_t at = 0; (at = xml.find('<', at)) != npos;) {
    const std::string_view rest = xml.substr(at);
    if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[")) {
      const std::size_t end = xml.find(rest[1] == '!' && rest[2] == '-' ? "-->" : "]]>", at + 4);
      if (end == npos) return true;  // unterminated: the parser refuses the file
      at = end + 3;
      continue;
    }
    if (!rest.starts_with("<date") || rest.size() < 6 ||
        (rest[5] != '>' && rest[5] != '/' && !std::isspace(static_cast<unsigned char>(rest[5])))) {
      ++at;
      continue;
    }
    const std::size_t open = xml.find('>', at);
    if (open == npos || xml[open - 1] == '/') return false;  // no text at all
    const std::size_t close = xml.find("</date>", open);
    if (close == npos || !isXmlDateText(xml.substr(open + 1, close - open - 1))) return false;
    at = close + 7;
  }
  return true;
}

// libplist writes a year below 1000 with fewer than four digits ("1-01-01T..."),
// which is no date text of the format: the digits are filled up.
std::string paddedXmlDates(std::string xml) {
  for (std::size_t at = 0; (at = xml.find("<date>", at)) != std::string::npos;) {
    at += 6;
    std::size_t digits = 0;
    while (at + digits < xml.size() && std::isdigit(static_cast<unsigned char>(xml[at + digits]))) ++digits;
    if (digits < 4) xml.insert(at, 4 - digits, '0');
  }
  return xml;
}

std::string isoDate(double secondsSince1970) {
  std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(tm.tm_year) + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

nlohmann::json toJsonNode(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      return nullptr;
    case Value::Type::String:
      return v.asString();
    case Value::Type::Integer:
      return v.asInteger();
    case Value::Type::Real:
      return std::isfinite(v.asReal()) ? nlohmann::json(v.asReal()) : nlohmann::json(nullptr);
    case Value::Type::Boolean:
      return v.asBool();
    case Value::Type::Date:
      if (!storableDate(v.asDate().secondsSince1970)) return nullptr;
      return isoDate(v.asDate().secondsSince1970);
    case Value::Type::Data:
      return base64::encode(v.asData());
    case Value::Type::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (const Value& item : v.asArray()) a.push_back(toJsonNode(item));
      return a;
    }
    case Value::Type::Dictionary: {
      nlohmann::json o = nlohmann::json::object();
      for (const auto& [key, item] : v.asDictionary()) o[toValidText(key)] = toJsonNode(item);
      return o;
    }
  }
  return nullptr;
}

Value fromJsonNode(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return Value();
    case nlohmann::json::value_t::boolean:
      return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Value(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
      return Value(static_cast<std::int64_t>(u));
    }
    case nlohmann::json::value_t::number_float:
      return Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return Value(j.get<std::string>());
    case nlohmann::json::value_t::binary: {
      const auto& b = j.get_binary();
      return Value(Bytes(b.begin(), b.end()));
    }
    case nlohmann::json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& item : j) a.push_back(fromJsonNode(item));
      return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      Value::Dictionary d;
      for (auto it = j.begin(); it != j.end(); ++it)
        d.insert_or_assign(toValidText(it.key()), fromJsonNode(it.value()));
      return Value(std::move(d));
    }
  }
  return Value();
}

}  // namespace

std::size_t asciiPrefix(std::string_view s) {
  // Eight bytes at a time: long texts are mostly ASCII.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool isUtf8(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      i += asciiPrefix(s.substr(i));
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

namespace {
// ASCII without NUL: such text is valid as it stands. Keys are short, so
// they are read a word at a time (two overlapping ones below eight bytes).
bool plainAscii(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const auto bad = [](auto w, auto ones, auto high) { return ((w - ones) & ~w & high) | (w & high); };
  const char* const p = s.data();
  const std::size_t n = s.size();
  if (n >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      if (bad(w, kOnes, kHigh)) return false;
    }
    std::memcpy(&w, p + n - 8, 8);
    return !bad(w, kOnes, kHigh);
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return !bad(a, std::uint32_t(kOnes), std::uint32_t(kHigh)) && !bad(b, std::uint32_t(kOnes), std::uint32_t(kHigh));
  }
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) - 1u >= 0x7Fu) return false;
  return true;
}
}  // namespace

bool isValidText(std::string_view s) { return s.find('\0') == std::string_view::npos && isUtf8(s); }

std::string toValidText(std::string s) {
  if (isValidText(s)) return s;
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0, n = s.size();
  while (i < n) {
    // A whole valid sequence is kept; each byte that starts none is replaced.
    std::size_t len = 1;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xC2 && c <= 0xDF)
      len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
      len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
      len = 4;
    if (len <= n - i && isValidText(std::string_view(s).substr(i, len))) {
      out.append(s, i, len);
      i += len;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

Value::Value(Dictionary d) {
  bool clean = true;
  for (const auto& entry : d) clean = clean && isValidText(entry.first);
  if (clean) {
    v_ = std::move(d);
    return;
  }
  // Repaired keys may fall out of order or together: of equal ones the last stays.
  Dictionary::container_type fixed;
  fixed.reserve(d.size());
  for (auto& [key, item] : d) fixed.emplace_back(toValidText(std::move(key)), std::move(item));
  v_ = Dictionary::fromUnsorted(std::move(fixed));
}

namespace {
constinit const Value kNull;
}  // namespace

const Value& Value::null() { return kNull; }

const std::string& Value::asString() const {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  return kEmptyString;
}

std::int64_t Value::asInteger() const {
  if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
  if (auto p = std::get_if<double>(&v_)) {
    if (!std::isfinite(*p)) return 0;
    if (*p >= 9.2e18) return INT64_MAX;
    if (*p <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(*p);
  }
  if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
  return 0;
}

double Value::asReal() const {
  if (auto p = std::get_if<double>(&v_)) return *p;
  if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
  if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
  return 0;
}

bool Value::asBool() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  return false;
}

Date Value::asDate() const {
  if (auto p = std::get_if<Date>(&v_)) return *p;
  return {};
}

const Bytes& Value::asData() const {
  if (auto p = std::get_if<Bytes>(&v_)) return *p;
  return kEmptyBytes;
}

const Value::Array& Value::asArray() const {
  if (auto p = std::get_if<Array>(&v_)) return *p;
  return kEmptyArray;
}

const Value::Dictionary& Value::asDictionary() const {
  if (auto p = std::get_if<Dictionary>(&v_)) return *p;
  return kEmptyDictionary;
}

Value::Array& Value::mutableArray() {
  if (!isArray()) v_ = Array{};
  return std::get<Array>(v_);
}

Value::Dictionary& Value::mutableDictionary() {
  if (!isDictionary()) v_ = Dictionary{};
  return std::get<Dictionary>(v_);
}

const Value& Value::operator[](std::string_view key) const {
  if (auto p = std::get_if<Dictionary>(&v_)) {
    auto it = p->find(key);
    if (it != p->end()) return it->second;
    // Keys were made valid text when they went in: a key that is none can only
    // be found the same way. (Most keys are short ASCII names.)
    if (!plainAscii(key) && !isValidText(key)) return (*this)[std::string_view(toValidText(std::string(key)))];
  }
  return null();
}

Value& Value::operator[](std::string_view key) {
  if (!isValidText(key)) return (*this)[std::string_view(toValidText(std::string(key)))];
  return mutableDictionary().try_emplace(key).first->second;
}

bool Value::contains(std::string_view key) const {
  if (!isValidText(key)) return contains(toValidText(std::string(key)));
  if (auto p = std::get_if<Dictionary>(&v_)) return p->find(key) != p->end();
  return false;
}

const Value& Value::at(std::size_t index) const {
  if (auto p = std::get_if<Array>(&v_)) {
    if (index < p->size()) return (*p)[index];
  }
  return null();
}

std::size_t Value::size() const {
  if (auto p = std::get_if<Array>(&v_)) return p->size();
  if (auto p = std::get_if<Dictionary>(&v_)) return p->size();
  return 0;
}

void Value::erase(std::string_view key) {
  if (!isValidText(key)) return erase(toValidText(std::string(key)));
  if (auto p = std::get_if<Dictionary>(&v_)) {
    auto it = p->find(key);
    if (it != p->end()) p->erase(it);
  }
}

std::optional<Value> Value::fromPlist(std::string_view bytes, std::string* error) {
  std::string err;
  auto fail = [&](std::string why) -> std::optional<Value> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("empty property list");
  if (bytes.size() > 0x7fffffffu) return fail("property list too large");
  bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
  if (!binary) {
    std::size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first == std::string_view::npos || bytes[first] != '<') return fail("not a property list");
    if (!xmlDepthWithinLimit(bytes)) return fail("property list nested too deeply");
    if (!xmlDatesWellFormed(bytes)) return fail("a date in the property list is no date of the format");
  }
  if (binary && !binaryStringsDecodable(bytes)) return fail("broken binary property list");
  plist_t root = nullptr;
  if (binary)
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  else
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return fail(binary ? "broken binary property list" : "broken XML property list");
  PlistPtr guard(root);
  Value out;
  if (!fromNode(root, 0, out, err)) return fail(err);
  return out;
}

bool Value::isStorable() const {
  switch (type()) {
    case Type::Date:
      return storableDate(asDate().secondsSince1970);
    case Type::Array:
      for (const Value& item : asArray())
        if (!item.isStorable()) return false;
      return true;
    case Type::Dictionary:
      for (const auto& [key, item] : asDictionary())
        if (!item.isStorable()) return false;
      return true;
    default:
      return true;
  }
}

std::vector<std::string> Value::removeUnstorable(const std::string& path) {
  std::vector<std::string> removed;
  if (auto* array = std::get_if<Array>(&v_)) {
    std::size_t index = 0;
    for (auto it = array->begin(); it != array->end(); ++index) {
      const std::string at = path + "[" + std::to_string(index) + "]";
      if (it->isDate() && !it->isStorable()) {
        removed.push_back(at);
        it = array->erase(it);
        continue;
      }
      for (std::string& inner : it->removeUnstorable(at)) removed.push_back(std::move(inner));
      ++it;
    }
  } else if (auto* dict = std::get_if<Dictionary>(&v_)) {
    for (auto it = dict->begin(); it != dict->end();) {
      const std::string at = path.empty() ? it->first : path + "." + it->first;
      if (it->second.isDate() && !it->second.isStorable()) {
        removed.push_back(at);
        it = dict->erase(it);
        continue;
      }
      for (std::string& inner : it->second.removeUnstorable(at)) removed.push_back(std::move(inner));
      ++it;
    }
  }
  return removed;
}

std::string Value::toXmlPlist() const {
  PlistPtr node(toNode(*this, true));
  if (!node) return {};
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(static_cast<plist_t>(node.get()), &xml, &len);
  std::string out(xml ? xml : "", xml ? len : 0);
  plist_to_xml_free(xml);
  return paddedXmlDates(std::move(out));
}

std::string Value::toBinaryPlist() const {
  PlistPtr node(toNode(*this, false));
  if (!node) return {};
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(static_cast<plist_t>(node.get()), &bin, &len);
  std::string out(bin ? bin : "", bin ? len : 0);
  plist_to_bin_free(bin);
  return out;
}

// Values made of texts already known to be valid, without checking them again.
struct ValueOfValidText {
  // Makes `v` the empty text and answers it, to be filled with valid text.
  static std::string& text(Value& v) { return v.v_.emplace<std::string>(); }
  static void dictionary(Value& v, Value::Dictionary d) { v.v_ = std::move(d); }
};

namespace {

// The stacks a reader keeps the open arrays' elements and the open objects'
// entries on. Each thread keeps its stacks from one text to the next, so that
// reading does not allocate them again (and the freed heap is not returned to
// the system and faulted back in on every reply), up to a size.
struct JsonStacks {
  std::vector<Value> items;
  Value::Dictionary::container_type entries;
  std::vector<std::uint32_t> order;
  bool busy = false;

  // Empties the stacks, and frees those a large text made large.
  void done() {
    const auto empty = [](auto& stack) {
      constexpr std::size_t kKeptBytes = std::size_t(1) << 20;
      if (stack.capacity() * sizeof(stack[0]) > kKeptBytes)
        std::remove_reference_t<decltype(stack)>().swap(stack);
      else
        stack.clear();
    };
    empty(items);
    empty(entries);
    empty(order);
    busy = false;
  }
};

// A JSON text (RFC 8259, as JSON.parse reads it, after an optional UTF-8 byte
// order mark) read straight into a value in one pass. Runs of plain text in
// strings are found eight bytes at a time and copied whole, since page
// messages and replies carry long texts. Whole numbers are integers when they
// fit in 64 bits, other numbers reals; of duplicate keys the last one read wins.
class JsonReader {
 public:
  enum class Status { Ok, Invalid, TooDeep };
  JsonReader(std::string_view text, JsonSurrogates surrogates, JsonStacks& stacks)
      : p_(text.data()),
        end_(text.data() + text.size()),
        surrogates_(surrogates),
        items_(stacks.items),
        entries_(stacks.entries),
        order_(stacks.order) {}

  Status read(Value& out) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    if (!value(out, 0)) return status_;
    skipSpace();
    return p_ == end_ ? Status::Ok : Status::Invalid;
  }

 private:
  bool fail(Status s = Status::Invalid) {
    status_ = s;
    return false;
  }
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // `depth`: the arrays and objects this value is inside.
  bool value(Value& out, int depth) {
    if (p_ == end_) return fail();
    switch (*p_) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"': {
        std::string& s = ValueOfValidText::text(out);
        if (!string(s)) return false;
        if (nul_) s = toValidText(std::move(s));
        return true;
      }
      case 't':
        if (!literal("true")) return fail();
        out = Value(true);
        return true;
      case 'f':
        if (!literal("false")) return fail();
        out = Value(false);
        return true;
      case 'n':
        if (!literal("null")) return fail();
        out = Value();
        return true;
      default:
        return number(out);
    }
  }

  // The elements of the open arrays wait on one stack (items_), and the
  // entries of the open objects on another (entries_), so that each array and
  // dictionary is allocated once, at its size.
  bool array(Value& out, int depth) {
    if (depth > kMaxDepth) return fail(Status::TooDeep);
    ++p_;
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      out = Value(Value::Array{});
      return true;
    }
    const std::size_t base = items_.size();
    for (;;) {
      skipSpace();
      if (container()) {
        Value item;  // its own elements or entries may move the stacks
        if (!value(item, depth + 1)) return false;
        items_.push_back(std::move(item));
      } else if (!value(items_.emplace_back(), depth + 1)) {
        return false;
      }
      skipSpace();
      if (p_ == end_) return fail();
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return fail();
      ++p_;
      const auto first = items_.begin() + static_cast<std::ptrdiff_t>(base);
      Value::Array items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
      items_.erase(first, items_.end());
      out = Value(std::move(items));
      return true;
    }
  }

  bool object(Value& out, int depth) {
    if (depth > kMaxDepth) return fail(Status::TooDeep);
    ++p_;
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      ValueOfValidText::dictionary(out, {});
      return true;
    }
    const std::size_t base = entries_.size();
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return fail();
      std::string& key = entries_.emplace_back().first;
      if (!string(key)) return fail();
      if (nul_) key = toValidText(std::move(key));
      skipSpace();
      if (p_ == end_ || *p_ != ':') return fail();
      ++p_;
      skipSpace();
      if (container()) {
        const std::size_t at = entries_.size() - 1;
        Value item;  // its own elements or entries may move the stacks
        if (!value(item, depth + 1)) return false;
        entries_[at].second = std::move(item);
      } else if (!value(entries_.back().second, depth + 1)) {
        return false;
      }
      skipSpace();
      if (p_ == end_) return fail();
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return fail();
      ++p_;
      ValueOfValidText::dictionary(out, takeEntries(base));
      return true;
    }
  }

  // Whether an array or object starts here.
  bool container() const { return p_ != end_ && (*p_ == '{' || *p_ == '['); }

  // The entries of entries_ from `base` on, taken off the stack as a
  // dictionary: in key order, and of equal keys the one read last. An index
  // is sorted rather than the entries, so each entry moves once.
  Value::Dictionary takeEntries(std::size_t base) {
    const std::size_t n = entries_.size() - base;
    const auto key = [this, base](std::uint32_t i) -> const std::string& { return entries_[base + i].first; };
    const auto before = [&key](std::uint32_t a, std::uint32_t b) { return KeyOrder{}(key(a), key(b)); };
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    if (n <= kSortedByInsertion) {
      // Stable: an index passes only those of greater keys.
      for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t at = order_[i];
        std::size_t j = i;
        for (; j > 0 && before(at, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = at;
      }
    } else if (!std::is_sorted(order_.begin(), order_.end(), before)) {
      std::stable_sort(order_.begin(), order_.end(), before);
    }
    Value::Dictionary::container_type sorted;
    sorted.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
      if (k + 1 == n || before(order_[k], order_[k + 1])) sorted.push_back(std::move(entries_[base + order_[k]]));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(base), entries_.end());
    return Value::Dictionary::fromSortedUnique(std::move(sorted));
  }
  static constexpr std::size_t kSortedByInsertion = 16;

  // The bytes a string's plain run stops at: a quote, a backslash, a control
  // character or one that is not ASCII.
  static constexpr auto kStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c) stops[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return stops;
  }();

  // The high bit of each of the eight bytes that is one of those; of the bits
  // above the lowest one, some may be set for bytes that are none.
  static std::uint64_t special(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto zeroByte = [&](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    return ((w - kOnes * 0x20) & ~w & kHigh) | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\')) | (w & kHigh);
  }

  int hex4() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= c - '0';
      else if (c >= 'a' && c <= 'f')
        v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v |= c - 'A' + 10;
      else
        return -1;
    }
    p_ += 4;
    return v;
  }

  static void appendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // After a backslash and "u": one escaped code point, or a pair of them.
  bool unicodeEscape(std::string& s) {
    const int unit = hex4();
    if (unit < 0) return fail();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
        const char* at = p_;
        p_ += 2;
        const int low = hex4();
        if (low < 0) return fail();
        if (low >= 0xDC00 && low <= 0xDFFF) {
          appendUtf8(s, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                            (static_cast<std::uint32_t>(low) - 0xDC00));
          return true;
        }
        p_ = at;  // the next escape stands on its own
      }
      if (surrogates_ == JsonSurrogates::Refuse) return fail();
      appendUtf8(s, 0xFFFD);
      return true;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (surrogates_ == JsonSurrogates::Refuse) return fail();
      appendUtf8(s, 0xFFFD);
      return true;
    }
    if (unit == 0) nul_ = true;
    appendUtf8(s, static_cast<std::uint32_t>(unit));
    return true;
  }

  // One UTF-8 sequence of a string, checked and copied.
  bool utf8Sequence(std::string& s) {
    const auto c = static_cast<unsigned char>(*p_);
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return fail();
    }
    if (static_cast<std::size_t>(end_ - p_) < len) return fail();
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(p_[k]);
      if (k == 1 ? (cc < lo || cc > hi) : (cc & 0xC0) != 0x80) return fail();
    }
    s.append(p_, len);
    p_ += len;
    return true;
  }

  // Sets nul_ when the string holds an escaped NUL.
  bool string(std::string& s) {
    ++p_;  // the opening quote
    nul_ = false;
    for (;;) {
      const char* run = p_;
      for (std::uint64_t w; end_ - p_ >= 8; p_ += 8) {
        std::memcpy(&w, p_, 8);
        if (const std::uint64_t stops = special(w)) {
          // The lowest set bit marks the first stop: in memory order on a
          // little-endian machine.
          if constexpr (std::endian::native == std::endian::little) p_ += std::countr_zero(stops) / 8;
          break;
        }
      }
      while (p_ != end_ && !kStops[static_cast<unsigned char>(*p_)]) ++p_;
      s.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return fail();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c >= 0x80) {
        if (!utf8Sequence(s)) return false;
        continue;
      }
      if (c != '\\') return fail();  // a control character
      if (++p_ == end_) return fail();
      switch (*p_++) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u':
          if (!unicodeEscape(s)) return false;
          break;
        default:
          return fail();
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(Value& out) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !digit(*p_)) return fail();
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && digit(*p_)) ++p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      if (++p_ == end_ || !digit(*p_)) return fail();
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return fail();
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (whole) {
      if (*start == '-') {
        std::int64_t i = 0;
        if (std::from_chars(start, p_, i).ec == std::errc()) {
          out = Value(i);
          return true;
        }
      } else {
        std::uint64_t u = 0;
        if (std::from_chars(start, p_, u).ec == std::errc()) {
          if (u <= static_cast<std::uint64_t>(INT64_MAX))
            out = Value(static_cast<std::int64_t>(u));
          else
            out = Value(static_cast<double>(u));
          return true;
        }
      }
    }
    // Reals, and whole numbers past 64 bits, as the C library reads them
    // (rounded to nearest, too small ones to zero); one too large for a real
    // is refused.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string token(start, p_);
    const double d = strtod_l(token.c_str(), nullptr, c);
    if (!std::isfinite(d)) return fail();
    out = Value(d);
    return true;
  }

  const char* p_;
  const char* end_;
  JsonSurrogates surrogates_;
  Status status_ = Status::Invalid;
  bool nul_ = false;  // the last string read held an escaped NUL
  std::vector<Value>& items_;
  Value::Dictionary::container_type& entries_;
  std::vector<std::uint32_t>& order_;
};

}  // namespace

std::optional<Value> Value::fromJson(std::string_view text, std::string* error, JsonSurrogates surrogates) {
  thread_local JsonStacks kept;
  JsonStacks own;
  JsonStacks& stacks = kept.busy ? own : kept;
  stacks.busy = true;
  Value out;
  const JsonReader::Status status = JsonReader(text, surrogates, stacks).read(out);
  stacks.done();
  switch (status) {
    case JsonReader::Status::Ok:
      return out;
    case JsonReader::Status::TooDeep:
      if (error) *error = "JSON nested too deeply";
      return std::nullopt;
    default:
      if (error) *error = "not valid JSON";
      return std::nullopt;
  }
}

std::string Value::toJson() const {
  return toJsonNode(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Value::toPrettyJson() const {
  return toJsonNode(*this).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace plat
