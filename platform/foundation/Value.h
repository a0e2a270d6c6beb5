// What a property list holds: text, integer, real, boolean, date, data, array,
// dictionary, and a null marker. The configuration, user defaults, notification
// payloads, bridge messages and native-page replies are all Values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/foundation/FlatMap.h"

namespace plat {

using Bytes = std::vector<std::uint8_t>;

// A point in time as seconds since 1970-01-01 UTC (fractions allowed).
struct Date {
  double secondsSince1970 = 0;
  bool operator==(const Date&) const = default;
};

// Every text a Value holds is valid UTF-8 without NUL, so whatever is written as a
// property list or JSON reads back equal: bytes that are not UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included) and NUL become U+FFFD where they
// enter. Binary content belongs in Bytes.
bool isUtf8(std::string_view s);              // strict: NUL allowed, nothing else outside UTF-8
std::size_t asciiPrefix(std::string_view s);  // the number of leading bytes below 0x80
bool isValidText(std::string_view s);
std::string toValidText(std::string s);

// What reading JSON does with an escaped lone surrogate ("\ud800" without its
// pair): refuse the text, or read the text with U+FFFD in its place, as a page's
// JSON.parse followed by the app's reading of the string does.
enum class JsonSurrogates { Refuse, Replace };

// The order of a dictionary's keys: byte by byte, as std::string compares, but
// without a library call for each comparison (keys are short and most differ
// early), and with look-ups by any text; `equal` is the same test for equal keys.
struct KeyOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
  }
  static bool equal(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
};

class Value {
 public:
  enum class Type : std::uint8_t { Null, String, Integer, Real, Boolean, Date, Data, Array, Dictionary };
  using Array = std::vector<Value>;
  // Keys in KeyOrder, each once; iteration and the written forms follow that order.
  using Dictionary = FlatMap<std::string, Value, KeyOrder>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(const char* s) : v_(toValidText(std::string(s ? s : ""))) {}
  Value(std::string s) : v_(toValidText(std::move(s))) {}
  Value(std::string_view s) : v_(toValidText(std::string(s))) {}
  Value(bool b) : v_(b) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Value(T i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(float d) : v_(static_cast<double>(d)) {}
  Value(Date d) : v_(d) {}
  Value(Bytes b) : v_(std::move(b)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Dictionary d);

  static Value array() { return Value(Array{}); }
  static Value dictionary() { return Value(Dictionary{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isString() const { return type() == Type::String; }
  bool isInteger() const { return type() == Type::Integer; }
  bool isReal() const { return type() == Type::Real; }
  bool isNumber() const { return isInteger() || isReal(); }
  bool isBool() const { return type() == Type::Boolean; }
  bool isDate() const { return type() == Type::Date; }
  bool isData() const { return type() == Type::Data; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }

  // Typed reads; a value of another kind gives the empty default.
  const std::string& asString() const;
  std::int64_t asInteger() const;  // integers, reals truncated, booleans as 0/1
  double asReal() const;           // reals, integers, booleans as 0/1
  bool asBool() const;             // booleans only
  Date asDate() const;
  const Bytes& asData() const;
  const Array& asArray() const;
  const Dictionary& asDictionary() const;

  // Mutable access turns a value of another kind into an empty one of this kind.
  Array& mutableArray();
  Dictionary& mutableDictionary();

  // Dictionary look-up: the null value when absent or when this is not a dictionary.
  const Value& operator[](std::string_view key) const;
  // Inserts (turning this into a dictionary when it is not one).
  Value& operator[](std::string_view key);
  bool contains(std::string_view key) const;
  // Array element: the null value when out of range or not an array.
  const Value& at(std::size_t index) const;
  std::size_t size() const;  // elements of an array or dictionary, else 0
  void push_back(Value v) { mutableArray().push_back(std::move(v)); }
  void erase(std::string_view key);

  bool operator==(const Value& other) const { return v_ == other.v_; }

  // Property lists: XML or binary, detected from the bytes. Nothing on any error,
  // with the reason in *error.
  static std::optional<Value> fromPlist(std::string_view bytes, std::string* error = nullptr);
  // Whether a property list holds the value: every date in it lies in the years
  // 0001 to 9999 (NaN and infinity are no dates of either form).
  bool isStorable() const;
  // Removes every date a property list cannot hold, at any depth, and answers
  // where each was ("key", "key.inner", "list[2]"), below `path`.
  std::vector<std::string> removeUnstorable(const std::string& path = {});
  // The empty text when the value cannot be written (see isStorable). A property
  // list is never empty, so callers test for that. The XML form holds whole
  // seconds: a date's fraction is left out there, and kept in the binary form.
  std::string toXmlPlist() const;
  std::string toBinaryPlist() const;

  // JSON. Dates become ISO 8601 text, data becomes Base64 text.
  static std::optional<Value> fromJson(std::string_view text, std::string* error = nullptr,
                                       JsonSurrogates surrogates = JsonSurrogates::Refuse);
  // Nesting deeper than this is refused when values are read from outside.
  static constexpr int kMaxNesting = 256;
  std::string toJson() const;
  // The same, indented by two spaces per level, one member or element a line.
  std::string toPrettyJson() const;

  static const Value& null();

 private:
  friend struct ValueOfValidText;
  std::variant<std::monostate, std::string, std::int64_t, double, bool, Date, Bytes, Array, Dictionary> v_;
};

}  // namespace plat
