/*
 * Checks how a page address is matched to a preset, how the preset list is read from the bundle,
 * and which orientation and bar defaults follow from presets and app settings. The matching and
 * orientation cases work on values built in memory, while the list and frame cases write files
 * through the fixture and then ask PagePreset. A test that changes the settings a second time
 * starts a new run before it asks again. The last test watches the notification that carries the
 * tab bar colour.
 */
#include <gtest/gtest.h>

#include "frames/PagePreset.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/base/ConfigFixture.h"

using plat::Value;

namespace {

// NavBarShow also serves as a label: every entry in the matching test has a different one, so the
// value read back tells which entry was found.
Value preset(const char* url, const char* navBarShow) {
  Value p = Value::dictionary();
  p["Url"] = url;
  p["NavBarShow"] = navBarShow;
  return p;
}

}  // namespace

class PagePresetTest : public ConfigTest {};

// The first address fits the first two entries, so the search from the front gives "1" and the one
// from the back "0". The second address shows the literal "?": read as an operator it would make
// the "p" optional, the first entry would fit "pid=3", and the result would be "1" instead of "0".
TEST_F(PagePresetTest, MatchingTheWholeAddressFirstAndLast) {
  Value list = Value::array();
  list.push_back(preset("http://a.test/p?id=.*", "1"));  // "?" is literal
  list.push_back(preset("http://a.test/p.*", "0"));
  list.push_back(preset("http://a.test/ x.html", "2"));  // blanks are ignored
  list.push_back(preset("http://a.test/[bad", "3"));     // no valid expression: matches nothing
  list.push_back(Value("http://a.test/.*"));             // no dictionary
  struct {
    const char* address;
    const char* first;  // NavBarShow of the first match, "" for none
    const char* last;
  } cases[] = {
      {"http://a.test/p?id=3", "1", "0"},
      {"http://a.test/pid=3", "0", "0"},
      {"http://a.test/x.html", "2", "2"},
      {"http://a.test/x.html#top", "", ""},  // the match must cover the whole address
      {"see http://a.test/x.html", "", ""},
      {"HTTP://A.TEST/X.HTML", "", ""},  // letter case counts
      {"http://a.test/[bad", "", ""},
      {"", "", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.address);
    const Value* f = PagePreset::firstMatch(list, c.address);
    const Value* l = PagePreset::lastMatch(list, c.address);
    // A null result is turned into "". No entry in the list has an empty NavBarShow, so "" can
    // only mean that nothing matched.
    EXPECT_EQ(f ? f->operator[]("NavBarShow").asString() : "", c.first);
    EXPECT_EQ(l ? l->operator[]("NavBarShow").asString() : "", c.last);
  }
  // Blanks go at both ends and inside the address, and "?" gets a backslash, which the C++ literal
  // writes as two.
  EXPECT_EQ(PagePreset::urlExpression(preset(" http://a.test/s? q=1 ", "")), "http://a.test/s\\?q=1");
  EXPECT_EQ(PagePreset::firstMatch(Value(), "http://a.test/x.html"), nullptr);
}

// Every step overwrites the same file and reads it again without a new run, so
// readPreloadSetting() has to go back to the file on each call. A reader that kept its first
// result would fail here.
TEST_F(PagePresetTest, ReadingTheBundleList) {
  // Missing: no presets.
  EXPECT_EQ(PagePreset::readPreloadSetting(), Value::array());
  // Not a property list, or not a list: no presets.
  testsupport::writeText(bundle_ + "/PreloadSetting.plist", "not a plist");
  EXPECT_EQ(PagePreset::readPreloadSetting(), Value::array());
  // This one is a well-formed property list, but its root is a dictionary, so the check is on the
  // type of the root and not only on parsing.
  testsupport::writeText(bundle_ + "/PreloadSetting.plist", Value::dictionary().toXmlPlist());
  EXPECT_EQ(PagePreset::readPreloadSetting(), Value::array());
  // Entries that are no dictionaries are left out; binary lists read as well.
  Value list = Value::array();
  list.push_back(preset("http://a.test/.*", "1"));
  list.push_back(Value(5));
  testsupport::writeText(bundle_ + "/PreloadSetting.plist", list.toBinaryPlist());
  Value read = PagePreset::readPreloadSetting();
  // Two entries were written, and the number 5 was dropped without losing its neighbour.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.at(0)["NavBarShow"], Value("1"));

  // The shipped demo set.
  auto shipped = plat::Bundle(testsupport::sourceDir() + "/resources").contentsOfResource("PreloadSetting", "plist");
  ASSERT_TRUE(shipped);
  testsupport::writeText(bundle_ + "/PreloadSetting.plist", *shipped);
  Value demo = PagePreset::readPreloadSetting();
  ASSERT_EQ(demo.size(), 3u);
  const Value* video = PagePreset::firstMatch(demo, "http://127.0.0.1:47811/video/intro.mp4");
  // A missing match is a null pointer, so the test stops here before the next line dereferences
  // it.
  ASSERT_TRUE(video);
  EXPECT_EQ(PagePreset::controlOrientation(*video), 2);
  EXPECT_TRUE(PagePreset::firstMatch(demo, "http://127.0.0.1:47811/search.html?q=shoes"));
  EXPECT_FALSE(PagePreset::firstMatch(demo, "http://127.0.0.1:47811/search.htmlXq=shoes"));  // "?" is literal
  EXPECT_FALSE(PagePreset::firstMatch(demo, "http://127.0.0.1:47811/"));
}

TEST_F(PagePresetTest, OrientationOfAPresetAndOfPagesWithout) {
  Value p = Value::dictionary();
  // A value needs both keys: isControlOrientation as the switch and ControlOrientation as the
  // number. An empty text gives no value, while the number 0 gives 0, so callers must test for
  // presence and not for zero.
  EXPECT_EQ(PagePreset::controlOrientation(p), std::nullopt);
  p["isControlOrientation"] = "1";
  p["ControlOrientation"] = "";
  EXPECT_EQ(PagePreset::controlOrientation(p), std::nullopt);
  p["ControlOrientation"] = "3";
  EXPECT_EQ(PagePreset::controlOrientation(p), 3);
  p["ControlOrientation"] = 0;  // a number where text is expected
  EXPECT_EQ(PagePreset::controlOrientation(p), 0);
  p["isControlOrientation"] = "0";
  EXPECT_EQ(PagePreset::controlOrientation(p), std::nullopt);

  using O = plat::Orientation;
  // A given text wins over the second argument: "1" stays 1 even with LandscapeLeft. Without a
  // text, both landscape sides and upside down give 0, while Portrait and Unknown give no value.
  EXPECT_EQ(PagePreset::defaultOrientation(std::string("3"), O::Portrait), 3);
  EXPECT_EQ(PagePreset::defaultOrientation(std::string("1"), O::LandscapeLeft), 1);
  EXPECT_EQ(PagePreset::defaultOrientation(std::nullopt, O::LandscapeLeft), 0);
  EXPECT_EQ(PagePreset::defaultOrientation(std::nullopt, O::LandscapeRight), 0);
  EXPECT_EQ(PagePreset::defaultOrientation(std::nullopt, O::PortraitUpsideDown), 0);
  EXPECT_EQ(PagePreset::defaultOrientation(std::nullopt, O::Portrait), std::nullopt);
  EXPECT_EQ(PagePreset::defaultOrientation(std::nullopt, O::Unknown), std::nullopt);
}

TEST_F(PagePresetTest, FrameDefaultsFollowTheAppsBars) {
  Value d = Value::dictionary();
  d["is_nav_menu"] = "1";
  d["is_bottom_menu"] = "0";
  writeSetting(d);
  // Both calls pass the same arguments, so the different results come from the settings alone. A
  // bar that the app has switched off gets no value, which is not the same as false.
  auto f = PagePreset::frameDefaults(false, true);
  EXPECT_EQ(f.navBarHidden, true);
  EXPECT_EQ(f.tabBarHidden, std::nullopt);
  d["is_nav_menu"] = "0";
  d["is_bottom_menu"] = "1";
  Value tabs = Value::array();
  tabs.push_back(Value::dictionary());  // a tab bar needs its items
  d["Tabbar"] = tabs;
  writeSetting(d);
  // Begins a new run so that the second settings are the ones consulted.
  newRun();
  f = PagePreset::frameDefaults(false, true);
  EXPECT_EQ(f.navBarHidden, std::nullopt);
  EXPECT_EQ(f.tabBarHidden, false);
}

TEST_F(PagePresetTest, TabbarColorCarriesItsValuesAsUserInfoOnly) {
  std::vector<plat::Notification> seen;
  auto& nc = plat::NotificationCenter::defaultCenter();
  nc.addObserver(this, "tabbarcolor", [&](const plat::Notification& n) { seen.push_back(n); });
  PagePreset::postTabbarColor(Value("f7f7f7"), 0.5);
  // The observer is removed before the first ASSERT. A failing ASSERT leaves the test at once, and
  // the shared centre would then keep a callback that refers to the local list.
  nc.removeObserver(this);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].object.isNull());
  EXPECT_EQ(seen[0].userInfo["color"], Value("f7f7f7"));
  // The alpha travels as text with six decimals, so 0.5 arrives as "0.500000".
  EXPECT_EQ(seen[0].userInfo["alpha"], Value("0.500000"));
  EXPECT_EQ(seen[0].userInfo["forever"], Value("0"));
}
