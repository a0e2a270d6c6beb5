/*
 * Converts loosely typed configuration values to switches, numbers and text by branching on the
 * stored type. Text goes through hand-written parsers that skip white space, take an optional sign
 * and stop at the first character that does not fit, so trailing text is ignored and nothing is
 * reported as an error. enumText is the common text form: isEqual and formatted build on it and
 * treat null apart, because enumText alone cannot tell null from empty text.
 */
#include "base/ConfigValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view s, std::size_t i = 0) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}

// Whole numbers print without a fraction or exponent, so 3.0 gives "3" and equals the text "3" in
// isEqual. The 1e15 bound keeps the cast well inside the 64-bit range; other values take the
// shortest text that reads back the same, such as "0.5".
std::string numberText(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
    return std::to_string(static_cast<std::int64_t>(d));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::int64_t textInteger(std::string_view s) {
  std::size_t i = skipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate as a negative number so that the minimum fits; saturate on overflow.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t acc = 0;
  bool overflow = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    int d = s[i] - '0';
    // Tests for overflow before the step, since signed overflow is undefined. Division truncates
    // toward zero: with acc at -922337203685477580, the digit 8 still fits and gives exactly the
    // minimum, while for 9 the limit is -922337203685477579 and the number overflows.
    if (acc < (kMin + d) / 10) {
      overflow = true;
      continue;
    }
    acc = acc * 10 - d;
  }
  if (overflow) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
  if (negative) return acc;
  // The minimum has no positive counterpart, so "9223372036854775808" without a minus sign
  // saturates to the maximum.
  return acc == kMin ? std::numeric_limits<std::int64_t>::max() : -acc;
}

double textReal(std::string_view s) {
  std::size_t i = skipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Only the decimal form: digits, an optional fraction, an optional exponent.
  std::size_t start = i, digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while "."
  // alone reads 0.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // The exponent is taken only when a digit follows, so "2e" and "2e+" read as 2.
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  double d = 0;
  // The range starts after the sign because from_chars accepts no leading plus. It also ignores
  // the locale, so the point is the decimal sign everywhere.
  auto r = std::from_chars(s.data() + start, s.data() + i, d, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small gives 0 (as a C reader does).
    std::size_t e = std::string_view(s.data() + start, i - start).find_first_of("eE");
    bool tiny = e != std::string_view::npos && s[start + e + 1] == '-';
    d = tiny ? 0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -d : d;
}

}  // namespace

bool ConfigValue::isOn(const plat::Value& v) {
  switch (v.type()) {
    case plat::Value::Type::Boolean:
      return v.asBool();
    case plat::Value::Type::Integer:
      return v.asInteger() != 0;
    case plat::Value::Type::Real:
      return v.asReal() != 0;
    case plat::Value::Type::String: {
      std::string_view s = v.asString();
      std::size_t i = skipSpace(s);
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      while (i < s.size() && s[i] == '0') ++i;
      // Text that ends here held only zeros, a sign or nothing: "00" and "-" are off. "007" is on
      // through its 7, but "0.5" is off, because the point is what follows the zeros.
      if (i >= s.size()) return false;
      char c = s[i];
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
      return false;
  }
}

std::int64_t ConfigValue::integer(const plat::Value& v) {
  switch (v.type()) {
    case plat::Value::Type::String:
      return textInteger(v.asString());
    case plat::Value::Type::Real: {
      double d = v.asReal();
      // NaN needs its own test, as it fails both comparisons below. Those bounds lie just inside
      // the 64-bit range (about 9.223e18), because casting a double outside it is undefined.
      if (std::isnan(d)) return 0;
      if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    case plat::Value::Type::Integer:
    case plat::Value::Type::Boolean:
      return v.asInteger();
    default:
      return 0;
  }
}

double ConfigValue::real(const plat::Value& v) {
  switch (v.type()) {
    case plat::Value::Type::String:
      return textReal(v.asString());
    case plat::Value::Type::Integer:
    case plat::Value::Type::Real:
    case plat::Value::Type::Boolean:
      return v.asReal();
    default:
      return 0;
  }
}

std::string ConfigValue::enumText(const plat::Value& v) {
  switch (v.type()) {
    case plat::Value::Type::String:
      return v.asString();
    case plat::Value::Type::Integer:
      return std::to_string(v.asInteger());
    case plat::Value::Type::Real:
      return numberText(v.asReal());
    case plat::Value::Type::Boolean:
      return v.asBool() ? "1" : "0";
    default:
      return {};
  }
}

bool ConfigValue::isEqual(const plat::Value& v, std::string_view text) {
  switch (v.type()) {
    case plat::Value::Type::String:
    case plat::Value::Type::Integer:
    case plat::Value::Type::Real:
    case plat::Value::Type::Boolean:
      // Types compare through their text, so the integer 1, the real 1.0 and true all equal "1".
      return enumText(v) == text;
    default:
      return false;
  }
}

std::string ConfigValue::formatted(const plat::Value& v) {
  // Null must be caught first, since enumText would turn it into empty text.
  if (v.isNull()) return "(null)";
  if (v.isArray() || v.isDictionary()) return v.toJson();
  return enumText(v);
}

bool ConfigValue::isPlaceholder(const plat::Value& v, std::string_view key) {
  if (!v.isString()) return false;
  const std::string& s = v.asString();
  // The length test comes first and rules out empty text, for which front() is undefined. For the
  // key "Title" only "_Title" matches.
  return s.size() == key.size() + 1 && s.front() == '_' && std::string_view(s).substr(1) == key;
}
