/*
 * Fixes the rules by which loosely typed configuration values are read as switches, integers,
 * reals and comparable text. Each conversion has a table that mixes texts, numbers, booleans, null
 * and containers, because the same setting may arrive as any of them. Unusable input gives a
 * neutral result (false, 0 or empty text) rather than an error, so callers need no check of their
 * own.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/ConfigValue.h"

using plat::Value;

// Text is judged by its start: leading whitespace, one sign and zeros are passed over, and the
// next character must be 1-9, y or t in either case. So "00t" is on, while "0.5" stops at the
// point and is off. A number is on when it is not zero, which makes 0.25 on although the text
// "0.5" is off.
TEST(ConfigValue, SwitchTable) {
  struct Case {
    Value v;
    bool on;
  } cases[] = {
      {Value("1"), true},
      {Value("true"), true},
      {Value("YES"), true},
      {Value("y"), true},
      {Value("T"), true},
      {Value("  9"), true},
      {Value("+007"), true},
      {Value("-1"), true},
      {Value("00t"), true},
      {Value("\t\n 1x"), true},
      {Value("0"), false},
      {Value("false"), false},
      {Value(""), false},
      {Value("no"), false},
      {Value("000"), false},
      {Value("-0"), false},
      {Value(" "), false},
      {Value("x1"), false},
      {Value("0.5"), false},
      {Value(1), true},
      {Value(0), false},
      {Value(-3), true},
      {Value(0.25), true},
      {Value(0.0), false},
      {Value(true), true},
      {Value(false), false},
      {Value(), false},
      {Value::array(), false},
      {Value::dictionary(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigValue::isOn(c.v), c.on) << c.v.toJson();
}

// Text gives its leading whole number after whitespace and a sign, and whatever follows is
// ignored: "  -17abc" is -17, and "0x10" stops at x with 0. Values beyond 64 bits clamp to the
// nearest limit instead of wrapping, and fractions are cut towards zero.
TEST(ConfigValue, IntegerTable) {
  struct Case {
    Value v;
    std::int64_t n;
  } cases[] = {
      {Value("42"), 42},
      {Value("  -17abc"), -17},
      {Value("+8"), 8},
      {Value("3.9"), 3},
      {Value("abc"), 0},
      {Value(""), 0},
      {Value("0x10"), 0},
      {Value("- 5"), 0},
      {Value("99999999999999999999"), std::numeric_limits<std::int64_t>::max()},
      {Value("-99999999999999999999"), std::numeric_limits<std::int64_t>::min()},
      {Value("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
      {Value(7), 7},
      {Value(-2.7), -2},
      {Value(1e300), std::numeric_limits<std::int64_t>::max()},
      {Value(true), 1},
      {Value(), 0},
      {Value::array(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigValue::integer(c.v), c.n) << c.v.toJson();
}

// The longest decimal prefix counts, so "1e" falls back to 1 when no exponent digits follow. Words
// such as "inf" and hexadecimal floats read 0, although the C function strtod would accept them.
TEST(ConfigValue, FloatTable) {
  struct Case {
    Value v;
    double d;
  } cases[] = {
      {Value("0.5"), 0.5}, {Value(" -1.25px"), -1.25},
      {Value(".5"), 0.5},  {Value("1e2"), 100},
      {Value("1e"), 1},    {Value("2.5e-1x"), 0.25},
      {Value("abc"), 0},   {Value("."), 0},
      {Value("inf"), 0},   {Value("0x1p3"), 0},
      {Value(""), 0},      {Value(3), 3},
      {Value(0.75), 0.75}, {Value(), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ConfigValue::real(c.v), c.d) << c.v.toJson();
}

// Numbers are first written as their shortest text, so 2.0 matches "2", and false matches "0". The
// comparison is then exact: neither spaces nor leading zeros are dropped.
TEST(ConfigValue, EnumerationComparesAsText) {
  EXPECT_TRUE(ConfigValue::isEqual(Value("1"), "1"));
  EXPECT_TRUE(ConfigValue::isEqual(Value(1), "1"));
  EXPECT_TRUE(ConfigValue::isEqual(Value(2.0), "2"));
  EXPECT_TRUE(ConfigValue::isEqual(Value(1.5), "1.5"));
  EXPECT_TRUE(ConfigValue::isEqual(Value(false), "0"));
  EXPECT_FALSE(ConfigValue::isEqual(Value(" 1"), "1"));
  EXPECT_FALSE(ConfigValue::isEqual(Value("01"), "1"));
  // Absent equals no text, not even the empty one.
  EXPECT_FALSE(ConfigValue::isEqual(Value(), ""));
  EXPECT_TRUE(ConfigValue::isEqual(Value(""), ""));
  EXPECT_FALSE(ConfigValue::isEqual(Value::array(), ""));
}

TEST(ConfigValue, FormattedAndPlaceholder) {
  EXPECT_EQ(ConfigValue::formatted(Value()), "(null)");
  EXPECT_EQ(ConfigValue::formatted(Value("")), "");
  EXPECT_EQ(ConfigValue::formatted(Value(12)), "12");
  // A placeholder is exactly an underscore followed by the key's own name.
  EXPECT_TRUE(ConfigValue::isPlaceholder(Value("_StatusBarColor"), "StatusBarColor"));
  EXPECT_FALSE(ConfigValue::isPlaceholder(Value("StatusBarColor"), "StatusBarColor"));
  EXPECT_FALSE(ConfigValue::isPlaceholder(Value("_StatusBarColour"), "StatusBarColor"));
  EXPECT_FALSE(ConfigValue::isPlaceholder(Value(), "StatusBarColor"));
}

// XML property lists cannot hold the null marker (and this platform's reader refuses
// it in binary ones), so a null reaches readers only from other sources of Values:
// every rule reads it exactly as an absent key.
TEST(ConfigValue, NullReadsLikeAbsent) {
  const Value null;
  EXPECT_FALSE(ConfigValue::isOn(null));
  EXPECT_EQ(ConfigValue::integer(null), 0);
  EXPECT_EQ(ConfigValue::real(null), 0);
  // Null has empty enumText and still does not equal "", so isEqual has to tell null apart before
  // it compares texts.
  EXPECT_EQ(ConfigValue::enumText(null), "");
  EXPECT_FALSE(ConfigValue::isEqual(null, ""));
  EXPECT_FALSE(ConfigValue::isEqual(null, "0"));
}
