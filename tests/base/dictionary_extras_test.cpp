/*
 * Covers helpers that read replies defensively: replacing nulls, fetching a key only when its
 * value has the wanted kind, fetching non-empty text, and keeping a dictionary as a property list
 * file. The lookups share one sample reply with a value of each kind, including null. The file
 * tests run in an app fixture and write to its documents folder, where a refused write must leave
 * the earlier file intact.
 */
#include <gtest/gtest.h>

#include "base/DictionaryExtras.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;
using Type = plat::Value::Type;

// Dereferencing the optional relies on the literal being valid JSON.
Value reply() {
  return *Value::fromJson(R"({"title":"红包","url":"","id":7,"rate":0.5,"list":[1],"info":{"a":1},"gone":null})");
}

// A null becomes empty text and its key stays, so the size is still 3. Anything but a dictionary
// gives an empty dictionary.
TEST(DictionaryExtras, DeleteNullReplacesTopLevelNulls) {
  Value d = *Value::fromJson(R"({"a":null,"b":"x","c":{"d":null}})");
  Value cleaned = DictionaryExtras::deleteNull(d);
  EXPECT_EQ(cleaned["a"], Value(""));
  EXPECT_EQ(cleaned["b"], Value("x"));
  EXPECT_TRUE(cleaned["c"]["d"].isNull());  // top level only
  EXPECT_EQ(cleaned.size(), 3u);
  EXPECT_EQ(DictionaryExtras::deleteNull(Value("text")), Value::dictionary());
}

// Asking for Array wraps a value that is no array in a one-element array, even a null: "title"
// gives ["红包"] and "gone" gives [null]. A missing key still gives nothing, and so does a lookup
// without a kind. Integer and Real both accept any number and return it unconverted, so "rate"
// stays 0.5.
TEST(DictionaryExtras, ObjectForKeyOfAKind) {
  struct Case {
    const char* key;
    std::optional<Type> kind;
    std::optional<Value> expected;
  };
  const Case cases[] = {
      {"title", Type::String, Value("红包")},
      {"id", Type::String, std::nullopt},
      {"id", Type::Integer, Value(7)},
      {"rate", Type::Integer, Value(0.5)},  // any number answers a number
      {"id", Type::Real, Value(7)},
      {"info", Type::Dictionary, *Value::fromJson(R"({"a":1})")},
      {"list", Type::Array, *Value::fromJson("[1]")},
      {"title", Type::Array, Value(Value::Array{Value("红包")})},
      {"gone", Type::Array, Value(Value::Array{Value()})},
      {"gone", Type::String, std::nullopt},
      {"missing", Type::Array, std::nullopt},
      {"title", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DictionaryExtras::objectForKey_zrq(reply(), c.key, c.kind), c.expected) << c.key;
  EXPECT_EQ(DictionaryExtras::objectForKey_zrq(Value("no dictionary"), "title", Type::String), std::nullopt);
}

// Empty text, a number, null, a missing key and a list all give "", so a caller cannot tell them
// apart by the result.
TEST(DictionaryExtras, StringForKeyIsNonEmptyTextOrEmpty) {
  EXPECT_EQ(DictionaryExtras::stringForKey_zrq(reply(), "title"), "红包");
  for (const char* key : {"url", "id", "gone", "missing", "list"})
    EXPECT_EQ(DictionaryExtras::stringForKey_zrq(reply(), key), "") << key;
}

class DictionaryFiles : public testsupport::AppTest {};

TEST_F(DictionaryFiles, RoundTripAndNoWriteOfWhatAPropertyListCannotHold) {
  EXPECT_FALSE(DictionaryExtras::readDicFromFile("mainData.plist"));
  Value data = *Value::fromJson(R"({"all_data":{"items":[{"name":"a","price":1.5}]},"code":200})");
  DictionaryExtras::writeDic(data, "mainData.plist");
  EXPECT_TRUE(plat::fileExists(plat::AppFolders::documents() + "/mainData.plist"));
  // Equality covers the nested list and the real number 1.5, so types survive the trip through the
  // file.
  EXPECT_EQ(DictionaryExtras::readDicFromFile("mainData.plist"), data);

  // A reply holding a null (at any depth) or no dictionary leaves the older file.
  DictionaryExtras::writeDic(*Value::fromJson(R"({"all_data":{"items":[null]}})"), "mainData.plist");
  // The read that follows checks both refused writes at once, since either one would have replaced
  // the file.
  DictionaryExtras::writeDic(Value("text"), "mainData.plist");
  EXPECT_EQ(DictionaryExtras::readDicFromFile("mainData.plist"), data);

  testsupport::writeText(plat::AppFolders::documents() + "/broken.plist", "not a plist");
  EXPECT_FALSE(DictionaryExtras::readDicFromFile("broken.plist"));
  // This is a valid property list, but its root is an array, so reading it as a dictionary gives
  // nothing.
  testsupport::writeText(plat::AppFolders::documents() + "/array.plist", Value(Value::Array{Value(1)}).toXmlPlist());
  EXPECT_FALSE(DictionaryExtras::readDicFromFile("array.plist"));
}

}  // namespace
