#include "platform/foundation/Value.h"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"

namespace plat {

namespace {

// Deeper nesting than this is refused: no real configuration or page reply comes
// near it, and it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;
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
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      out = Value(Date{kPlistEpochOffset + sec + usec / 1e6});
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
      Value::Dictionary dict;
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
        dict.insert_or_assign(key ? std::string(key) : std::string(), std::move(v));
        free(key);
      }
      free(it);
      if (!ok) return false;
      out = Value(std::move(dict));
      return true;
    }
    default:
      // The property-list null marker, and anything libplist cannot name.
      out = Value();
      return true;
  }
}

plist_t toNode(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      // Property lists have no null in XML; an empty string keeps the key visible.
      return plist_new_string("");
    case Value::Type::String:
      return plist_new_string(v.asString().c_str());
    case Value::Type::Integer: {
      plist_t n = plist_new_uint(static_cast<uint64_t>(v.asInteger()));
      return n;
    }
    case Value::Type::Real:
      return plist_new_real(v.asReal());
    case Value::Type::Boolean:
      return plist_new_bool(v.asBool() ? 1 : 0);
    case Value::Type::Date: {
      double rel = v.asDate().secondsSince1970 - kPlistEpochOffset;
      double whole = std::floor(rel);
      return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((rel - whole) * 1e6)));
    }
    case Value::Type::Data: {
      const Bytes& b = v.asData();
      return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case Value::Type::Array: {
      plist_t a = plist_new_array();
      for (const Value& item : v.asArray()) plist_array_append_item(a, toNode(item));
      return a;
    }
    case Value::Type::Dictionary: {
      plist_t d = plist_new_dict();
      for (const auto& [key, item] : v.asDictionary()) plist_dict_set_item(d, key.c_str(), toNode(item));
      return d;
    }
  }
  return plist_new_string("");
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

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string isoDate(double secondsSince1970) {
  std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

nlohmann::json toJsonNode(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      return nullptr;
    case Value::Type::String: {
      const std::string& s = v.asString();
      if (validUtf8(s)) return s;
      // Bytes that are not UTF-8 cannot travel in JSON; keep what can be shown.
      std::string fixed;
      for (unsigned char c : s) fixed += c < 0x80 ? static_cast<char>(c) : '?';
      return fixed;
    }
    case Value::Type::Integer:
      return v.asInteger();
    case Value::Type::Real:
      return std::isfinite(v.asReal()) ? nlohmann::json(v.asReal()) : nlohmann::json(nullptr);
    case Value::Type::Boolean:
      return v.asBool();
    case Value::Type::Date:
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
      for (const auto& [key, item] : v.asDictionary()) o[key] = toJsonNode(item);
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
      for (auto it = j.begin(); it != j.end(); ++it) d.insert_or_assign(it.key(), fromJsonNode(it.value()));
      return Value(std::move(d));
    }
  }
  return Value();
}

}  // namespace

const Value& Value::null() {
  static const Value n;
  return n;
}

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
  }
  return null();
}

Value& Value::operator[](std::string_view key) {
  Dictionary& d = mutableDictionary();
  auto it = d.find(key);
  if (it != d.end()) return it->second;
  return d.emplace(std::string(key), Value()).first->second;
}

bool Value::contains(std::string_view key) const {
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
  }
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

std::string Value::toXmlPlist() const {
  PlistPtr node(toNode(*this));
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(static_cast<plist_t>(node.get()), &xml, &len);
  std::string out(xml ? xml : "", xml ? len : 0);
  plist_to_xml_free(xml);
  return out;
}

std::string Value::toBinaryPlist() const {
  PlistPtr node(toNode(*this));
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(static_cast<plist_t>(node.get()), &bin, &len);
  std::string out(bin ? bin : "", bin ? len : 0);
  plist_to_bin_free(bin);
  return out;
}

std::optional<Value> Value::fromJson(std::string_view text, std::string* error) {
  // The callback refuses nesting beyond the limit while parsing.
  int depth = 0;
  bool tooDeep = false;
  auto cb = [&](int d, nlohmann::json::parse_event_t ev, nlohmann::json&) {
    if (ev == nlohmann::json::parse_event_t::object_start || ev == nlohmann::json::parse_event_t::array_start) {
      depth = d;
      if (d > kMaxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), cb, /*allow_exceptions=*/false);
  (void)depth;
  if (tooDeep) {
    if (error) *error = "JSON nested too deeply";
    return std::nullopt;
  }
  if (j.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  return fromJsonNode(j);
}

std::string Value::toJson() const {
  return toJsonNode(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace plat
