/*
 * Reads fields of a JSON reply whose "code" may arrive as text or as a number. Each reader checks
 * the kind first, and a missing or unexpected one falls back to false, zero or an empty text.
 */
#include "base/ServerReply.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

bool ServerReply::isSuccess() const {
  const plat::Value& c = reply_["code"];
  if (c.isString()) return c.asString() == "200";
  if (c.isInteger()) return c.asInteger() == 200;
  if (c.isReal()) return c.asReal() == 200.0;
  return false;
}

std::string ServerReply::code() const {
  const plat::Value& c = reply_["code"];
  if (c.isString()) return c.asString();
  if (c.isInteger()) return std::to_string(c.asInteger());
  if (c.isReal()) {
    double v = c.asReal();
    // Whole values print as integers, so 200.0 gives "200" and 1234567.0 avoids the exponent of
    // %g. The bound keeps the cast within range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
      return std::to_string(static_cast<std::int64_t>(v));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  if (c.isBool()) return c.asBool() ? "1" : "0";
  return {};
}

std::int64_t ServerReply::codeInteger() const {
  const plat::Value& c = reply_["code"];
  // "200abc" gives 200 and "abc" gives 0; a text beyond the range is clamped to its nearest limit.
  if (c.isString()) return std::strtoll(c.asString().c_str(), nullptr, 10);
  if (c.isNumber() || c.isBool()) return c.asInteger();
  return 0;
}

std::string ServerReply::msg() const { return text("msg"); }

std::string ServerReply::text(std::string_view key) const {
  const plat::Value& v = reply_[key];
  return v.isString() ? v.asString() : std::string();
}
