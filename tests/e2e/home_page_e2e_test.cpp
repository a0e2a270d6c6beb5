// The native home page in the real app: appshell runs on a private X display
// with a first tab whose address matches the home pattern; the site serves the
// page's JSON (a banner, a grid of icons and a four-picture mosaic) and the
// pictures. A capture of the display shows the bar, the banner, the icons, the
// grey gap between sections and the mosaic; a real click on an icon opens its
// link (the site sees the request). A second run with the site gone shows the
// page from its cached copy.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

constexpr std::uint32_t kBar = 0x2060c0;
constexpr std::uint32_t kBanner = 0xe04020;
constexpr std::uint32_t kIcons[] = {0x20a040, 0x8030c0, 0xd0a000, 0x008080};
constexpr std::uint32_t kMosaic = 0x603010;
constexpr std::uint32_t kGrey = 0xf5f5f5;
constexpr std::uint32_t kClicked = 0x4080ff;

TEST(HomePageEndToEnd, TheSitesBlocksShowAndAnIconOpensItsLinkAndTheCacheShowsWithoutTheSite) {
  e2e::XDisplay x(800, 1000);
  ASSERT_TRUE(x.ok()) << "no private X server";

  auto site = std::make_unique<e2e::LocalServer>();
  auto png = [&](const std::string& path, std::uint32_t colour, int side) {
    const std::string bytes = testsupport::encodedImage("png", side, side, colour << 8 | 0xffu);
    site->server().Get(path,
                       [bytes](const httplib::Request&, httplib::Response& r) { r.set_content(bytes, "image/png"); });
  };
  png("/banner.png", kBanner, 64);
  for (int i = 0; i < 4; ++i) png("/icon" + std::to_string(i) + ".png", kIcons[i], 40);
  png("/mosaic.png", kMosaic, 64);
  site->server().Get("/clicked", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body style='margin:0;background:#4080ff;height:2000px'></body></html>",
                  "text/html; charset=utf-8");
  });
  site->server().Get("/web", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body></body></html>", "text/html; charset=utf-8");
  });
  // The JSON names the site's own addresses, so it is built once the port is known.
  std::string json;
  site->server().Get("/api",
                     [&json](const httplib::Request&, httplib::Response& r) { r.set_content(json, "text/html"); });
  site->start();
  std::string icons, mosaic;
  for (int i = 0; i < 4; ++i)
    icons += std::string(i ? "," : "") + R"({"imgurl":")" + site->url("/icon" + std::to_string(i) + ".png") +
             R"(","title":"","height":40,"width":40,"link":")" + site->url("/clicked?i=" + std::to_string(i)) + R"("})";
  for (int i = 0; i < 4; ++i)
    mosaic += std::string(i ? "," : "") + R"({"imgurl":")" + site->url("/mosaic.png") + R"("})";
  json = R"({"all_data":[{"type":"banner","height":150,"list":[{"imgurl":")" + site->url("/banner.png") +
         R"("}]},{"type":"gongge","num":4,"list":[)" + icons + R"(]},{"type":"img4","list":[)" + mosaic + "]}]}";
  auto requested = [&](const std::string& path) {
    for (const std::string& p : site->paths())
      if (p == path) return true;
    return false;
  };

  testsupport::TempDir tmp;
  const std::string homeTab = site->url("/home/5");
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](Value& c) {
    Value tabs = Value::array();
    for (const std::string& url : {homeTab, site->url("/web")}) tabs.push_back(e2e::tabItem("Tab", url));
    e2e::setTabBar(c, tabs, "0xffffff");
    c["nativeMainMatchUrl"] = site->url("/home/*");
    c["nativeMainApiUrl"] = site->url("/api?p=*");
    c["isNativeMainNav"] = "1";
    c["nativeMainNavColor"] = "0x2060c0";
    c["nativeMainNavTitleName"] = "Home";
    c["nativeMainNavTitleColor"] = "ffffff";
  });
  ASSERT_FALSE(bundle.empty());

  auto launch = [&](const char* err) {
    return x.spawn({"env", "GDK_SCALE=1", APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device",
                    "iphone8", "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "50"},
                   tmp.file(err));
  };
  const pid_t app = launch("stderr1.txt");
  ASSERT_GT(app, 0);
  auto stop = [&](pid_t pid) {
    kill(pid, SIGTERM);
    x.wait(pid, 10);
  };

  // Window points (one pixel each): the bar is 64 high; the banner fills 150
  // below it; a 10-point grey gap; the icons of 93 x 80 (pictures 40 x 40 whose
  // centre is 8 above the item's); a gap; the mosaic's first picture.
  auto iconX = [](int i) { return 93 * i + 46; };
  constexpr int kBarY = 30, kBannerY = 64 + 75, kGapY = 64 + 155, kIconY = 64 + 160 + 32, kMosaicY = 64 + 250 + 30;
  std::optional<e2e::XCapture> shot;
  const bool shown = e2e::Site::waitUntil(
      [&] {
        shot = x.capture();
        if (!shot || shot->width < 375) return false;
        bool ok = shot->at(5, kBarY) == kBar && shot->at(187, kBannerY) == kBanner && shot->at(187, kGapY) == kGrey &&
                  shot->at(90, kMosaicY) == kMosaic;
        for (int i = 0; i < 4; ++i) ok = ok && shot->at(iconX(i), kIconY) == kIcons[i];
        return ok;
      },
      40);
  if (!shown) stop(app);
  ASSERT_TRUE(shot) << "no capture of the display";
  ASSERT_TRUE(shown) << std::hex << "bar " << shot->at(5, kBarY) << " banner " << shot->at(187, kBannerY) << " gap "
                     << shot->at(187, kGapY) << " icon " << shot->at(iconX(0), kIconY) << " mosaic "
                     << shot->at(90, kMosaicY) << "\n"
                     << e2e::readFile(tmp.file("stderr1.txt"));
  EXPECT_TRUE(requested("/api")) << "the home address was asked for";

  // A real click on the second icon opens its link as a web page.
  ASSERT_TRUE(x.click(iconX(1), kIconY));
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return requested("/clicked"); }, 30)) << "the icon's link was asked for";
  EXPECT_TRUE(e2e::Site::waitUntil(
      [&] {
        shot = x.capture();
        return shot && shot->at(187, 400) == kClicked;
      },
      30))
      << "the link's page shows";
  stop(app);

  // Without the site, the next run shows the cached page.
  site.reset();
  const pid_t again = launch("stderr2.txt");
  ASSERT_GT(again, 0);
  const bool cached = e2e::Site::waitUntil(
      [&] {
        shot = x.capture();
        return shot && shot->width >= 375 && shot->at(5, kBarY) == kBar && shot->at(187, kGapY) == kGrey &&
               shot->at(90, kMosaicY) != kGrey && shot->at(iconX(2), kIconY) != kGrey;
      },
      40);
  EXPECT_TRUE(cached) << std::hex << "gap " << shot->at(187, kGapY) << " mosaic " << shot->at(90, kMosaicY) << "\n"
                      << e2e::readFile(tmp.file("stderr2.txt"));
  stop(again);
}

}  // namespace
