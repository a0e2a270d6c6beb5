// The one escaping function: the literal must decode (as JSON, a strict parser)
// to exactly the text given, and must be safe where script text ends up.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

#include "platform/foundation/Value.h"
#include "web/ScriptText.h"

namespace {

std::string decode(const std::string& literal) { return nlohmann::json::parse(literal).get<std::string>(); }

TEST(ScriptStringLiteral, DecodesToTheSameText) {
  const std::string cases[] = {
      "",
      "plain",
      "it's \"quoted\"",
      "back\\slash \\\\ and \\u0041 as text",
      "line\nbreak\r\nand\ttab",
      std::string("nul\0inside", 10),
      "\x01\x1f\x7f controls",
      "separators \xE2\x80\xA8 and \xE2\x80\xA9 inside",
      "</script><script>alert(1)</script><!--",
      "中文 emoji \xF0\x9F\x98\x80 end",
      "{\"code\":1,\"list\":[\"a\",\"b\"]}",
      "'); alert(1); ('",
  };
  for (const std::string& text : cases) {
    const std::string literal = scriptStringLiteral(text);
    EXPECT_EQ(decode(literal), text) << literal;
    // Nothing in the literal may end the script element or a line of script.
    EXPECT_EQ(literal.find("</"), std::string::npos) << literal;
    EXPECT_EQ(literal.find("<!--"), std::string::npos) << literal;
    EXPECT_EQ(literal.find('\n'), std::string::npos) << literal;
    EXPECT_EQ(literal.find('\r'), std::string::npos) << literal;
    EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos) << literal;
    EXPECT_EQ(literal.find("\xE2\x80\xA9"), std::string::npos) << literal;
  }
}

TEST(ScriptStringLiteral, InvalidUtf8BecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string text, expected;
  } cases[] = {
      {"a\xFF"
       "b",
       "a" + fffd + "b"},         // stray byte
      {"\x80\x80", fffd + fffd},  // lone continuation bytes
      {"x\xC3", "x" + fffd},      // cut at the end
      {"\xE2\x82"
       "z",
       fffd + "z"},                                       // cut sequence: one replacement
      {"\xC0\xAF", fffd + fffd},                          // overlong "/"
      {"\xE0\x80\xAF", fffd + fffd + fffd},               // overlong three-byte form
      {"\xED\xA0\x80", fffd + fffd + fffd},               // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},    // above U+10FFFF
      {"\xF0\x9F\x98", fffd},                             // cut four-byte sequence
      {"ok \xE4\xB8\xAD\xFE", "ok \xE4\xB8\xAD" + fffd},  // valid then invalid
  };
  for (const auto& c : cases) {
    const std::string literal = scriptStringLiteral(c.text);
    EXPECT_EQ(decode(literal), c.expected) << literal;
  }
}

// Arbitrary byte strings, biased towards the bytes that matter (quotes,
// backslashes, controls, "<", ">", the first bytes of U+2028 and broken UTF-8).
TEST(ScriptStringLiteral, HoldsForArbitraryBytes) {
  std::mt19937 random(20261226);
  const std::string interesting = std::string("\"\\<>/\n\r\t\x00\x01\x1f\x7f\xe2\x80\xa8\xa9\xc0\xed\xf4\xff", 20);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& b : bytes)
      b = random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(random() % 256);
    const std::string literal = scriptStringLiteral(bytes);
    std::string text;
    ASSERT_NO_THROW(text = decode(literal)) << literal;
    if (plat::isUtf8(bytes)) {
      EXPECT_EQ(text, bytes);
    }
    EXPECT_TRUE(plat::isUtf8(text));
    EXPECT_EQ(literal.find_first_of("<>"), std::string::npos) << literal;
    EXPECT_EQ(literal.find("\xe2\x80\xa8"), std::string::npos);
    EXPECT_EQ(literal.find("\xe2\x80\xa9"), std::string::npos);
  }
}

TEST(PlainDottedName, AcceptsOnlyIdentifierPaths) {
  for (const char* good : {"cb", "qrcodeCallback", "app.answers.scan", "_x", "$", "a1.b_2.$c", "A"}) {
    EXPECT_TRUE(isPlainDottedName(good)) << good;
  }
  for (const char* bad : {"", "1cb", "a..b", ".a", "a.", "a.1b", "cb()", "alert(1)//", "a b", "a;b", "a-b", "a['b']",
                          "a\nb", "中文", "a.b)"}) {
    EXPECT_FALSE(isPlainDottedName(bad)) << bad;
  }
}

}  // namespace
