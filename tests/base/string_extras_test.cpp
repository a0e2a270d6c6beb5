#include <gtest/gtest.h>

#include <filesystem>

#include "base/RegularExpression.h"
#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TestSupport.h"

namespace {

struct PatternCase {
  const char* pattern;
  const char* link;
  bool matches;
  const char* parameter;
};

TEST(StringExtras, NativeUrlPatternMatchAndParameter) {
  const PatternCase cases[] = {
      // A prefix and a final "*": the regular expression finds the prefix followed
      // by zero or more "/", and the parameter is the rest after the prefix.
      {"https://shop.example/goods/*", "https://shop.example/goods/12", true, "12"},
      {"https://shop.example/goods/*", "https://shop.example/goods", true, ""},
      // Upper-case host: matching ignores case, the final-"*" cut counts positions only.
      {"https://shop.example/goods/*", "HTTPS://SHOP.EXAMPLE/goods/12", true, "12"},
      // The final-"*" cut does not compare the prefix at all.
      {"https://shop.example/goods/*", "https://other.exampl/goods/1234", false, "1234"},
      // "." is any character.
      {"https://shop.example/goods/*", "https://shopXexample/goods/7", true, "7"},
      // The match is searched anywhere in the link.
      {"shop.example/goods/*", "https://shop.example/goods/7", true, "e/goods/7"},
      // "?" makes the character before it optional and matches no literal "?".
      {"https://shop.example/list?id=*", "https://shop.example/list?id=5", false, "5"},
      {"https://shop.example/list?id=*", "https://shop.example/listid=5", true, ""},
      // Prefix, "*" and suffix: "*" repeats the "/" before it, so the link does not
      // match, but the parameter between prefix and suffix is extracted.
      {"https://shop.example/p/*/detail", "https://shop.example/p/42/detail", false, "42"},
      {"https://shop.example/p/*/detail", "https://shop.example/p/detail", true, ""},
      // The extraction is case-sensitive.
      {"https://shop.example/p/*/detail", "https://SHOP.example/p/42/detail", false, ""},
      // From after the first prefix to before the last suffix; only the last two parts count.
      {"x=*&", "x=1&y=2&", false, "1&y=2"},
      {"a*b*c", "a1b2c", true, "2"},
      {"*/detail", "https://shop.example/p/9/detail", false, "https://shop.example/p/9"},
      // Without "*": exact, case-sensitive equality and never a parameter.
      {"https://shop.example/home", "https://shop.example/home", true, ""},
      {"https://shop.example/home", "https://SHOP.example/home", false, ""},
      {"https://shop.example/home", "https://shop.example/home/", false, ""},
      // Characters, not bytes, are counted.
      {"https://shop.example/商/*", "https://shop.example/商/品12", true, "品12"},
      {"https://shop.example/*", "https://shop.example/商品", true, "商品"},
      // A link shorter than the prefix.
      {"https://shop.example/goods/*", "https://shop", false, ""},
      // Broken patterns match nothing and extract nothing.
      {"https://shop.example/(goods/*", "https://shop.example/(goods/1", false, "1"},
      {"a(b*c", "a(bxc", false, ""},
      {"[*", "[", false, ""},
      {"", "", true, ""},
      {"x*", "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " | " + c.link);
    EXPECT_EQ(StringExtras::getRegExpressResult(c.link, c.pattern), c.matches);
    EXPECT_EQ(StringExtras::jiequRegExpressResult(c.link, c.pattern), c.parameter);
  }
}

TEST(StringExtras, LinksOfAMegabyte) {
  const std::string value(1 << 20, 'a');
  // Real long links are still decided correctly.
  EXPECT_TRUE(StringExtras::getRegExpressResult("https://shop.example/goods/" + value, "https://shop.example/goods/*"));
  EXPECT_EQ(StringExtras::jiequRegExpressResult("https://shop.example/p/" + value + "/detail",
                                                "https://shop.example/p/*/detail"),
            value);
  EXPECT_FALSE(StringExtras::getRegExpressResult(value, "https://shop.example/goods/*"));
}

TEST(StringExtras, CatastrophicPatternsRunOutOfStepsInsteadOfTime) {
  const std::string link(1 << 20, 'a');
  // Exponential backtracking at the first position, quadratic work over all
  // start positions (PCRE2's own per-position limit would not stop that), and
  // the look-behind form that the extraction builds.
  for (const char* pattern : {"(a|a)*\\d", "[ab]a*\\d", "(?<=a).*.(?=\\d)"}) {
    SCOPED_TRACE(pattern);
    RegularExpression::Outcome outcome{};
    EXPECT_FALSE(RegularExpression(pattern).firstMatch(link, &outcome));
    EXPECT_EQ(outcome, RegularExpression::Outcome::LimitReached);
  }
  EXPECT_FALSE(StringExtras::getRegExpressResult(link, "[ab]a*\\d"));
  EXPECT_EQ(StringExtras::jiequRegExpressResult(link, "a*\\d"), "");
}

TEST(RegularExpression, OutcomesAndWholeMatch) {
  RegularExpression::Outcome outcome{};
  EXPECT_FALSE(RegularExpression("(").isValid());
  EXPECT_FALSE(RegularExpression("(").firstMatch("(", &outcome));
  EXPECT_EQ(outcome, RegularExpression::Outcome::InvalidPattern);
  EXPECT_FALSE(
      RegularExpression("a").firstMatch("\xff"
                                        "a",
                                        &outcome));
  EXPECT_EQ(outcome, RegularExpression::Outcome::BadSubject);
  auto m = RegularExpression("b+").firstMatch("abbc", &outcome);
  ASSERT_TRUE(m);
  EXPECT_EQ(outcome, RegularExpression::Outcome::Matched);
  EXPECT_EQ(m->begin, 1u);
  EXPECT_EQ(m->end, 3u);
  EXPECT_TRUE(RegularExpression("https://a\\.example/.*").matchesWhole("https://a.example/x"));
  EXPECT_FALSE(RegularExpression("https://a\\.example/").matchesWhole("https://a.example/x"));
  EXPECT_FALSE(RegularExpression("A").search("a"));
  EXPECT_TRUE(RegularExpression("É", RegularExpression::Case::Insensitive).search("é"));
}

TEST(StringExtras, PercentEncoding) {
  const std::pair<const char*, const char*> encoded[] = {
      {"a b&c=d/e?f", "a%20b&c=d/e?f"},
      {"myapp://", "myapp://"},
      {"100%#[]{}\"<>\\|^`", "100%25%23%5B%5D%7B%7D%22%3C%3E%5C%7C%5E%60"},
      {"é中", "%C3%A9%E4%B8%AD"},
      {"!$'()*+,-.:;@_~", "!$'()*+,-.:;@_~"},
      {"", ""},
  };
  for (auto [text, expected] : encoded) {
    EXPECT_EQ(StringExtras::URLEncodedString(text), expected) << text;
    EXPECT_EQ(StringExtras::URLDecodedString(expected), std::optional<std::string>(text)) << expected;
  }
  EXPECT_EQ(StringExtras::URLDecodedString("a+b%2bc"), "a+b+c");
  EXPECT_EQ(StringExtras::URLDecodedString("%e4%b8%ad"), "中");
  for (const char* bad : {"%", "%4", "%zz", "a%G0", "%FF", "%C3"})
    EXPECT_FALSE(StringExtras::URLDecodedString(bad)) << bad;
}

TEST(StringExtras, Md5OfKnownTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (auto [text, digest] : cases) EXPECT_EQ(StringExtras::md5String(text), digest) << text;
}

class StringFiles : public testsupport::AppTest {};

TEST_F(StringFiles, WriteReplacesTheWholeTextAndReadsItBack) {
  EXPECT_FALSE(StringExtras::readStringFromFile("/easylist.txt"));
  StringExtras::writeString("a long first list\nwith two lines", "/easylist.txt");
  EXPECT_TRUE(std::filesystem::exists(plat::AppFolders::documents() + "/easylist.txt"));
  StringExtras::writeString("short", "/easylist.txt");
  EXPECT_EQ(StringExtras::readStringFromFile("/easylist.txt"), "short");
  StringExtras::writeString("", "/empty.txt");
  EXPECT_EQ(StringExtras::readStringFromFile("/empty.txt"), "");
  testsupport::writeText(plat::AppFolders::documents() + "/binary.txt", "\xff\xfe");
  EXPECT_FALSE(StringExtras::readStringFromFile("/binary.txt"));
}

}  // namespace
