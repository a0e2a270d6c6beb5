#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <memory>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace plat {

namespace {
std::mutex gStandardMutex;
std::unique_ptr<UserDefaults> gStandard;
}  // namespace

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(gStandardMutex);
  if (!gStandard) {
    std::string id = Bundle::main().identifier();
    gStandard = std::make_unique<UserDefaults>(AppFolders::preferences() + "/" + (id.empty() ? "appshell" : id) + ".plist");
  }
  return *gStandard;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(gStandardMutex);
  gStandard.reset();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
  values_ = Value::dictionary();
  removeStaleTemporaries(path_);
  if (auto text = readFile(path_)) {
    std::string error;
    auto v = Value::fromPlist(*text, &error);
    if (v && v->isDictionary())
      values_ = std::move(*v);
    else
      setAsideUnreadable(path_, "user defaults");
  }
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(m_);
  return values_[key];
}

std::string UserDefaults::stringForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return v.asString();
  if (v.isInteger()) return std::to_string(v.asInteger());
  if (v.isReal()) {
    double d = v.asReal();
    if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }
  if (v.isBool()) return v.asBool() ? "1" : "0";
  return {};
}

bool UserDefaults::boolForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isBool()) return v.asBool();
  if (v.isNumber()) return v.asReal() != 0;
  if (v.isString()) {
    const std::string& s = v.asString();
    return s == "YES" || s == "yes" || s == "true" || s == "TRUE" || (!s.empty() && s[0] >= '1' && s[0] <= '9');
  }
  return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return std::strtoll(v.asString().c_str(), nullptr, 10);
  return v.asInteger();
}

double UserDefaults::doubleForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return std::strtod(v.asString().c_str(), nullptr);
  return v.asReal();
}

bool UserDefaults::hasKey(std::string_view key) const {
  std::lock_guard lock(m_);
  return values_.contains(key);
}

void UserDefaults::setObject(std::string_view key, Value value) {
  std::lock_guard lock(m_);
  if (value.isNull()) {
    values_.erase(key);
  } else if (value.toBinaryPlist().empty()) {
    log("user default not kept: its value cannot be stored");
    return;
  } else {
    values_[key] = std::move(value);
  }
  save();
}

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(m_);
  values_.erase(key);
  save();
}

void UserDefaults::save() {
  std::string error;
  std::string xml = values_.toXmlPlist();
  if (xml.empty()) {
    log("user defaults not saved: a value cannot be stored");
    return;
  }
  if (!writeFileAtomically(path_, xml, 0600, &error)) log("user defaults not saved: " + error);
}

}  // namespace plat
