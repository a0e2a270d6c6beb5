// The tab bar in the real app: appshell runs on a private X display with a
// configuration of four web tabs from a local site that also serves the tabs'
// two images. A capture of the display shows the bar in its configured colour
// with the first tab's icon in its selected image; a real pointer click
// (xdotool) on the second tab moves the selected image there and shows that
// tab's page. Every step waits for what the display shows, not for a time.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

// A 24 x 24 square of one colour, as PNG bytes.
constexpr std::uint32_t kBar = 0xffcc00;       // TabbarBgColor
constexpr std::uint32_t kNormal = 0x808080;    // every tab's normal image
constexpr std::uint32_t kSelected = 0xe04000;  // every tab's selected image
constexpr std::uint32_t kPages[] = {0xb03060, 0x2d6cdf, 0x30a050, 0x6040a0};

TEST(TabBarEndToEnd, FourTabsShowTheBarAndAClickOnTheSecondTabShowsItsPage) {
  e2e::XDisplay x(800, 1000);
  ASSERT_TRUE(x.ok()) << "no private X server";

  // The site: one page a tab, each its own colour, and the tabs' two images.
  e2e::LocalServer site;
  for (int i = 0; i < 4; ++i) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", kPages[i]);
    const std::string page = "<!DOCTYPE html><html><body style='margin:0;background:#" + std::string(colour) +
                             ";height:2000px'></body></html>";
    site.server().Get("/tab" + std::to_string(i), [page](const httplib::Request&, httplib::Response& res) {
      res.set_content(page, "text/html; charset=utf-8");
    });
  }
  for (auto [path, colour] : {std::pair{"/normal.png", kNormal}, std::pair{"/selected.png", kSelected}}) {
    const std::string png = testsupport::encodedImage("png", 24, 24, colour << 8 | 0xffu);
    site.server().Get(path, [png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
  }
  site.start();
  auto requested = [&site](const std::string& path) {
    for (const std::string& p : site.paths())
      if (p == path) return true;
    return false;
  };

  testsupport::TempDir tmp;
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](Value& c) {
    Value tabs = Value::array();
    for (int i = 0; i < 4; ++i) {
      Value t = e2e::tabItem("Tab " + std::to_string(i), site.url("/tab" + std::to_string(i)));
      t["btn_default_pic"] = site.url("/normal.png");
      t["btn_selected_pic"] = site.url("/selected.png");
      tabs.push_back(t);
    }
    e2e::setTabBar(c, tabs, "0xffcc00");
    c["TabBarLineColor"] = "999999";
    c["tabbar_text_defaultcolor"] = "333333";
    c["tabbar_text_selectedcolor"] = "e04000";
  });
  ASSERT_FALSE(bundle.empty());

  // The app at one pixel a point, ended by the test (or, at the latest, by itself).
  const std::string errFile = tmp.file("stderr.txt");
  const pid_t app =
      x.spawn({"env", "GDK_SCALE=1", APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device",
               "iphone8", "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "58"},
              errFile);
  ASSERT_GT(app, 0);
  auto stopEarly = [&] {
    kill(app, SIGTERM);
    x.wait(app, 10);
  };

  // Window points: the bar is the last 49 of 667; the icons sit in its upper part.
  auto iconX = [](int tab) { return static_cast<int>(375.0 / 4 * tab + 375.0 / 8); };
  constexpr int kIconY = 618 + 14, kBarY = 621;
  std::optional<e2e::XCapture> before;
  const bool shown = e2e::Site::waitUntil(
      [&] {
        before = x.capture();
        return before && before->width >= 375 && before->at(4, kBarY) == kBar &&
               before->at(iconX(0), kIconY) == kSelected && before->at(iconX(1), kIconY) == kNormal &&
               before->at(187, 300) == kPages[0];
      },
      30);
  if (!shown) stopEarly();
  ASSERT_TRUE(before) << "no capture of the display";
  ASSERT_TRUE(shown) << "the bar never showed with its images over the first tab's page: " << std::hex
                     << before->at(4, kBarY) << " " << before->at(iconX(0), kIconY) << " " << before->at(187, 300)
                     << "\n"
                     << e2e::readFile(errFile);
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return requested("/tab0"); }, 30))
      << "the first tab's page loads at start; asked for: " << [&] {
           std::string all;
           for (const std::string& p : site.paths()) all += p + " ";
           return all;
         }();

  // A real click on the second tab, where no web view lies (the pages end above the bar).
  ASSERT_TRUE(x.click(140, 640));
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return requested("/tab1"); }, 30)) << "the second tab's page is asked for";
  std::optional<e2e::XCapture> after;
  const bool switched = e2e::Site::waitUntil(
      [&] {
        after = x.capture();
        return after && after->at(iconX(1), kIconY) == kSelected && after->at(187, 300) == kPages[1];
      },
      30);
  ASSERT_TRUE(after);
  EXPECT_TRUE(switched) << "second icon " << std::hex << after->at(iconX(1), kIconY) << ", page " << after->at(187, 300)
                        << "\n"
                        << e2e::readFile(errFile);
  EXPECT_EQ(after->at(187, 300), kPages[1]) << "the display shows the second tab's page";
  EXPECT_EQ(after->at(iconX(0), kIconY), kNormal) << "the first tab is not selected any more";
  EXPECT_EQ(after->at(4, kBarY), kBar);

  stopEarly();
}

}  // namespace
