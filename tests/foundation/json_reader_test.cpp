// The JSON reader against nlohmann's parser, the reader it replaced: the same
// texts are read, to the same values, and the same are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/foundation/Value.h"

namespace {

using plat::Value;

// What nlohmann's parser makes of a text, in the rules the app reads JSON by.
std::optional<Value> reference(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  struct Convert {
    static Value of(const nlohmann::json& j) {
      switch (j.type()) {
        case nlohmann::json::value_t::boolean:
          return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
          return Value(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
          const auto u = j.get<std::uint64_t>();
          return u > static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<double>(u))
                                                           : Value(static_cast<std::int64_t>(u));
        }
        case nlohmann::json::value_t::number_float:
          return Value(j.get<double>());
        case nlohmann::json::value_t::string:
          return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
          Value::Array a;
          for (const auto& item : j) a.push_back(of(item));
          return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
          Value::Dictionary d;
          for (auto it = j.begin(); it != j.end(); ++it)
            d.insert_or_assign(plat::toValidText(it.key()), of(it.value()));
          return Value(std::move(d));
        }
        default:
          return Value();
      }
    }
  };
  return Convert::of(j);
}

void expectSameAsReference(const std::string& text) {
  const std::optional<Value> ours = Value::fromJson(text), theirs = reference(text);
  ASSERT_EQ(ours.has_value(), theirs.has_value()) << "text: " << text;
  if (ours) EXPECT_EQ(*ours, *theirs) << "text: " << text;
}

TEST(JsonReader, ReadsAndRefusesAsTheReferenceParser) {
  const char* const cases[] = {
      // values and white space
      "0",
      "-0",
      "12",
      "-12",
      " \t\r\n[ 1 , 2 ]\n",
      "true",
      "false",
      "null",
      "\"\"",
      "{}",
      "[]",
      R"({"a":{"b":[1,{"c":null}]},"d":"e"})",
      "\xEF\xBB\xBF{\"bom\":1}",
      // numbers: integers to 64 bits, past them reals, reals by the C library's rounding
      "9223372036854775807",
      "9223372036854775808",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "1.0",
      "-0.0",
      "0.1",
      "1e2",
      "1E+2",
      "1e-2",
      "2.5e-308",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "0.30000000000000004",
      // numbers JSON refuses
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "NaN",
      "Infinity",
      "--1",
      "1.5.2",
      // strings: escapes, pairs, NUL, every kind of UTF-8 and what is none
      R"("\"\\\/\b\f\n\r\t")",
      R"("\u0041\u00e9\u4e2d\uD83D\uDE00")",
      R"("a\u0000b")",
      "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"",
      "\"\x7F\"",
      "\"\x01\"",
      "\"a\nb\"",
      "\"\xC0\xAF\"",
      "\"\xE0\x80\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"",
      "\"\x80\"",
      "\"\xC3\"",
      "\"\xE4\xB8\"",
      R"("\x")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\ud800")",
      R"("\udc00")",
      R"("\ud800\u0041")",
      R"("\ud800\ud800\udc00")",
      "\"abc",
      "\"abcdefghijklmnopqrstuvwxyz",
      // structure
      "[1,]",
      "[,1]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{1:2}",
      "{\"a\":1 \"b\":2}",
      "[1 2]",
      "",
      " ",
      "[",
      "]",
      "{} x",
      "truex",
      "nul",
      "tru",
      "[true false]",
      R"({"a":1,"a":2})",
      "{\"\xFF\":1}",
      R"({"\u0000":1})",
      "//c\n1",
  };
  for (const char* text : cases) expectSameAsReference(text);
  // Plain runs of every length around the eight-byte steps, ended by each kind of byte.
  for (std::size_t n = 0; n < 20; ++n)
    for (const char* end : {"\"", "\\n\"", "\xC3\xA9\"", "\x01\"", "\xFF\"", "\\u00e9\""})
      expectSameAsReference("\"" + std::string(n, 'x') + end);
}

TEST(JsonReader, RandomTextsReadAsByTheReferenceParser) {
  // Texts put together from JSON's pieces, broken ones among them.
  const char* const pieces[] = {"[",
                                "]",
                                "{",
                                "}",
                                ",",
                                ":",
                                "\"k\"",
                                "\"v\\u00e9\"",
                                "1",
                                "-2.5e3",
                                "true",
                                "null",
                                " ",
                                "\"\xE4\xB8\xAD\"",
                                "\"\\ud83d\\ude00\"",
                                "0",
                                "\"",
                                "\\"};
  std::mt19937 random(51);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int n = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < n; ++k) text += pieces[random() % std::size(pieces)];
    expectSameAsReference(text);
  }
}

TEST(JsonReader, LoneSurrogatesRefusedOrReplaced) {
  // Refused by default, as before; on request each lone one reads as U+FFFD,
  // a proper pair still as its code point.
  const std::pair<const char*, const char*> cases[] = {
      {R"("a\ud800b")",
       "a\xEF\xBF\xBD"
       "b"},
      {R"("\udc00")", "\xEF\xBF\xBD"},
      {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {R"("\ud800\u0041")",
       "\xEF\xBF\xBD"
       "A"},
      {R"("\udbff")", "\xEF\xBF\xBD"},
  };
  for (const auto& [text, read] : cases) {
    EXPECT_FALSE(Value::fromJson(text)) << text;
    auto v = Value::fromJson(text, nullptr, plat::JsonSurrogates::Replace);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->asString(), read) << text;
  }
  EXPECT_FALSE(Value::fromJson(R"("\ud800\u12")", nullptr, plat::JsonSurrogates::Replace));
}

TEST(JsonReader, RefusesTooDeepNestingWithItsReason) {
  std::string error;
  EXPECT_FALSE(Value::fromJson(std::string(300, '[') + "x", &error));
  EXPECT_EQ(error, "JSON nested too deeply");
  EXPECT_FALSE(Value::fromJson("[1,x]", &error));
  EXPECT_EQ(error, "not valid JSON");
  // Refused at the depth it goes too deep, even with the object form.
  std::string objects;
  for (int i = 0; i < 258; ++i) objects += "{\"a\":";
  EXPECT_FALSE(Value::fromJson(objects + "1" + std::string(258, '}'), &error));
  EXPECT_EQ(error, "JSON nested too deeply");
}

}  // namespace
