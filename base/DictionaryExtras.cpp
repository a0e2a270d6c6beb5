/*
 * Reads, cleans and stores dictionaries. Typed look-ups go through objectForKey_zrq, and
 * stringForKey_zrq builds on it. Writing and reading share one path rule under Documents, so a
 * name given to writeDic finds the same file in readDicFromFile. A dictionary that may hold nulls
 * needs withoutNulls before writeDic, which otherwise leaves the disk untouched.
 */
#include "base/DictionaryExtras.h"

#include "platform/foundation/AppFolders.h"

namespace {

// Searches depth first and stops at the first null found. Dictionary keys are ignored; only their
// values count.
bool holdsNull(const plat::Value& v) {
  if (v.isNull()) return true;
  if (v.isArray())
    for (const auto& e : v.asArray())
      if (holdsNull(e)) return true;
  if (v.isDictionary())
    for (const auto& [k, e] : v.asDictionary())
      if (holdsNull(e)) return true;
  return false;
}

std::string documentsPath(std::string_view name) {
  std::string path = plat::AppFolders::documents();
  // "a.plist" and "/a.plist" lead to the same file. An empty name gives the folder path with a
  // trailing slash.
  if (name.empty() || name.front() != '/') path += '/';
  return path + std::string(name);
}

}  // namespace

plat::Value DictionaryExtras::deleteNull(const plat::Value& dictionary) {
  plat::Value out = plat::Value::dictionary();
  // Nested nulls are copied as they are, so writeDic can still refuse the result.
  for (const auto& [key, value] : dictionary.asDictionary()) out[key] = value.isNull() ? plat::Value("") : value;
  return out;
}

std::optional<plat::Value> DictionaryExtras::objectForKey_zrq(const plat::Value& dictionary, std::string_view key,
                                                              std::optional<plat::Value::Type> withValueClass) {
  using Type = plat::Value::Type;
  if (!withValueClass || !dictionary.contains(key)) return std::nullopt;
  const plat::Value& value = dictionary[key];
  // Asking for Array on {"a": 5} gives [5]. This precedes the type comparison, which would turn
  // the bare 5 away.
  if (*withValueClass == Type::Array && !value.isArray()) return plat::Value(plat::Value::Array{value});
  bool numberAsked = *withValueClass == Type::Integer || *withValueClass == Type::Real;
  // A number comes back in its stored kind: asking for Integer does not round a stored real.
  if (value.type() == *withValueClass || (numberAsked && value.isNumber())) return value;
  return std::nullopt;
}

std::string DictionaryExtras::stringForKey_zrq(const plat::Value& dictionary, std::string_view key) {
  auto value = objectForKey_zrq(dictionary, key, plat::Value::Type::String);
  return value ? value->asString() : std::string();
}

plat::Value DictionaryExtras::withoutNulls(const plat::Value& value) {
  if (value.isDictionary()) {
    plat::Value out = plat::Value::dictionary();
    // Containers emptied by the removal stay: {"a": null, "b": [1, null, {"c": null}]} becomes
    // {"b": [1, {}]}. A null passed in directly is returned unchanged by the last line.
    for (const auto& [key, v] : value.asDictionary())
      if (!v.isNull()) out[key] = withoutNulls(v);
    return out;
  }
  if (value.isArray()) {
    plat::Value out = plat::Value::array();
    for (const plat::Value& v : value.asArray())
      if (!v.isNull()) out.push_back(withoutNulls(v));
    return out;
  }
  return value;
}

void DictionaryExtras::writeDic(const plat::Value& dictionary, std::string_view toFile) {
  if (!dictionary.isDictionary() || holdsNull(dictionary)) return;
  std::string xml = dictionary.toXmlPlist();
  if (!xml.empty()) plat::writeFileAtomically(documentsPath(toFile), xml);
}

std::optional<plat::Value> DictionaryExtras::readDicFromFile(std::string_view name) {
  auto bytes = plat::readFile(documentsPath(name));
  if (!bytes) return std::nullopt;
  auto value = plat::Value::fromPlist(*bytes);
  if (!value || !value->isDictionary()) return std::nullopt;
  return value;
}
