// Property lists and JSON from arbitrary bytes: refused or read, never a crash;
// and what the app then writes, in any of the three forms, reads back equal.
#include <cmath>

#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzApp.h"

namespace {

using plat::Value;

// What a property list can hold of a value: it has no null, which is written as
// the empty text, and XML keeps dates to the second (binary keeps fractions).
Value asPlistHolds(const Value& v, bool xml) {
  switch (v.type()) {
    case Value::Type::Null:
      return Value("");
    case Value::Type::Date:
      return xml ? Value(plat::Date{std::floor(v.asDate().secondsSince1970)}) : v;
    case Value::Type::Array: {
      Value::Array a;
      for (const Value& item : v.asArray()) a.push_back(asPlistHolds(item, xml));
      return Value(std::move(a));
    }
    case Value::Type::Dictionary: {
      Value::Dictionary d;
      for (const auto& [k, item] : v.asDictionary()) d.emplace(k, asPlistHolds(item, xml));
      return Value(std::move(d));
    }
    default:
      return v;
  }
}

bool holdsNonFinite(const Value& v) {
  if (v.isReal()) return !std::isfinite(v.asReal());
  for (const Value& item : v.asArray())
    if (holdsNonFinite(item)) return true;
  for (const auto& entry : v.asDictionary())
    if (holdsNonFinite(entry.second)) return true;
  return false;
}

void checkWritten(const Value& v, std::string_view input) {
  const std::string binary = v.toBinaryPlist();
  if (!binary.empty()) {
    auto back = Value::fromPlist(binary);
    fuzz::require(back && *back == asPlistHolds(v, false), "binary property list reads back equal", input);
  }
  const std::string xml = v.toXmlPlist();
  fuzz::require(xml.empty() == binary.empty(), "XML and binary writers refuse the same values", input);
  if (!xml.empty()) {
    auto back = Value::fromPlist(xml);
    fuzz::require(back && *back == asPlistHolds(v, true), "XML property list reads back equal", input);
  }
  if (!holdsNonFinite(v)) {
    auto json = Value::fromJson(v.toJson());
    fuzz::require(json.has_value(), "JSON the app writes parses", input);
    fuzz::require(Value::fromJson(json->toJson()) == json, "JSON reads back equal", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text(data, size);
  if (auto plist = Value::fromPlist(input)) checkWritten(*plist, input);
  if (auto json = Value::fromJson(input)) checkWritten(*json, input);
  return 0;
}
