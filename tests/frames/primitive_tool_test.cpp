/*
 * Checks how a link is trimmed, which native page it opens, which tab shows it, and which page
 * codes may form a resource name. The page patterns come from the settings, so patterns() writes
 * them and begins a new run before the lookups. One test goes through start-up instead, where
 * Appenter fills the shared PrimitiveTool with the patterns. TearDown() empties that shared state
 * again.
 */
#include <gtest/gtest.h>

#include "frames/FramesStartup.h"
#include "frames/PrimitiveTool.h"
#include "frames/ResourceName.h"
#include "shell/Appenter.h"
#include "tests/base/ConfigFixture.h"

using plat::Value;

class PrimitiveToolTest : public ConfigTest {
 protected:
  void TearDown() override {
    // The shared tool, the hooks and the frames entry outlive a test. Without this, the patterns
    // and hooks of the start-up test would still be there for the next one. The base class is torn
    // down last.
    PrimitiveTool::shareInstance().reset();
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    ConfigTest::TearDown();
  }
  // A null argument leaves the key out of the settings, while "" writes an empty pattern. The
  // difference matters at start-up, where an empty pattern is skipped but an absent one still
  // takes an entry.
  void patterns(const char* main, const char* list, const char* member, const char* linkage) {
    Value d = Value::dictionary();
    if (main) d["nativeMainMatchUrl"] = main;
    if (list) d["nativeListMatchUrl"] = list;
    if (member) d["nativeMemberMatchUrl"] = member;
    if (linkage) d["nativeLinkageMatchUrl"] = linkage;
    writeSetting(d);
    newRun();
  }
};

// Only one final "/" is removed. An empty link gives no value, but "/" gives an empty text, so the
// two results must be told apart.
TEST_F(PrimitiveToolTest, LinkTrimming) {
  EXPECT_EQ(PrimitiveTool::stringInterceptLink(""), std::nullopt);
  EXPECT_EQ(PrimitiveTool::stringInterceptLink("http://s.test/a/"), "http://s.test/a");
  EXPECT_EQ(PrimitiveTool::stringInterceptLink("http://s.test/a//"), "http://s.test/a/");
  EXPECT_EQ(PrimitiveTool::stringInterceptLink("http://s.test/a"), "http://s.test/a");
  EXPECT_EQ(PrimitiveTool::stringInterceptLink("/"), "");
}

TEST_F(PrimitiveToolTest, WhichNativePageALinkOpens) {
  patterns("http://s.test/home/", "http://s.test/list/*", nullptr, "http://s.test/cat/*");
  using K = NativePageKind;
  struct {
    const char* link;
    std::optional<K> kind;
    const char* param;
  } cases[] = {
      {"http://s.test/home", K::Main, ""},         // the pattern's final "/" is trimmed as well
      {"http://s.test/home/", K::Main, ""},        // one final "/" of the link is trimmed
      {"http://s.test/home//", std::nullopt, ""},  // one "/" is left, no longer equal
      {"http://s.test/home?x=1", std::nullopt, ""},
      {"http://S.test/home", std::nullopt, ""},  // without "*" letter case counts
      {"http://s.test/list/42", K::List, "42"},
      {"HTTP://S.TEST/LIST/42", K::List, "42"},        // with "*" it does not
      {"see http://s.test/list/7", K::List, "ist/7"},  // searched anywhere; the parameter counts from the start
      {"http://s.test/cat/5", K::Linkage, "5"},        // the category page, after the three others
      {"http://s.test/member/1", std::nullopt, ""},    // an absent pattern never matches
      {"", std::nullopt, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(PrimitiveTool::classOfPrimitiveWithLink(c.link), c.kind);
    auto route = PrimitiveTool::routeOfLink(c.link);
    // Both lookups must agree on whether the link has a page. The assertion also guards the reads
    // of route below.
    ASSERT_EQ(route.has_value(), c.kind.has_value());
    if (route) {
      EXPECT_EQ(route->param, c.param);
      EXPECT_EQ(route->pattern, GetPlist::enumText(PrimitiveTool::patternKey(route->kind)));
    }
  }
}

TEST_F(PrimitiveToolTest, TheFirstMatchingPageWins) {
  patterns("http://both.test/x*", "http://both.test/x/*", "http://both.test/x/m*", "http://both.test/x/*");
  EXPECT_EQ(PrimitiveTool::classOfPrimitiveWithLink("http://both.test/x/1"), NativePageKind::Main);
  patterns("", "http://both.test/x/*", "http://both.test/x/m*", "");
  // The link fits both the list and the member pattern, and the list is asked first. The empty
  // main pattern does not catch it.
  EXPECT_EQ(PrimitiveTool::classOfPrimitiveWithLink("http://both.test/x/m1"), NativePageKind::List);
}

TEST_F(PrimitiveToolTest, WhichTabShowsALink) {
  const std::vector<std::string> tabs = {"http://s.test/a", "http://s.test/B", "http://s.test/b", "http://s.test/b"};
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("http://s.test/a", &tabs), 0);
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("http://s.test/b/", &tabs), 2);  // case counts; the first equal one
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("http://s.test/c", &tabs), PrimitiveTool::kNoTab);
  // The bare 999 pins the value of kNoTab itself, so changing the constant fails here even though
  // the line above would still pass.
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("", &tabs), 999);
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("http://s.test/a", nullptr), 999);  // no tab bar
  const std::vector<std::string> none;
  EXPECT_EQ(PrimitiveTool::numOfPrimitiveWithLink("http://s.test/a", &none), 999);
}

TEST_F(PrimitiveToolTest, StartUpRegistersThePatternsInOrder) {
  Value d = Value::dictionary();
  d["nativeMainMatchUrl"] = "http://s.test/home/";
  d["nativeListMatchUrl"] = "";  // empty: skipped
  d["nativeLinkageMatchUrl"] = "http://s.test/cat/*";
  writeSetting(d);
  // Installed before readPrimitive() runs; TearDown() takes the hooks and the frames entry out
  // again.
  FramesStartup::install();
  Appenter app;
  app.readPrimitive();
  // An absent pattern is registered as "(null)", which matches no real link.
  EXPECT_EQ(PrimitiveTool::shareInstance().primitiveMuArray(),
            (std::vector<std::string>{"http://s.test/home", "(null)", "http://s.test/cat/*"}));
}

// The accepted codes consist of letters, digits, "_" and "-". An empty code, or one with a slash,
// dot, blank, percent sign, line break or non-ASCII bytes, gives no name, so a code cannot lead to
// a path outside the plain resource names.
TEST(ResourceNameTest, PageCodesInResourceNames) {
  EXPECT_EQ(ResourceName::navButtonImage("7"), "7navBtn");
  EXPECT_EQ(ResourceName::navButtonImage("share_1-b"), "share_1-bnavBtn");
  for (const char* bad : {"", "../Setting", "a/b", "7.png", "a b", "%2e%2e", "\xe4\xb8\xad", "a\nb"})
    EXPECT_EQ(ResourceName::navButtonImage(bad), std::nullopt) << bad;
}
