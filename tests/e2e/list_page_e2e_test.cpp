// The native list page in the real app: appshell runs on a private X display
// with a first tab whose address matches the list pattern; the site serves
// pages of picture rows (red pictures on page 1, green on page 2, page 3
// empty). A real drag of the list to its end asks for page 2 and the capture
// shows its rows below the first page's; dragging on to the end asks for page
// 3, and the footer below the rows shows its black "no more" text. A wheel
// notch over the rows moves them as far as a page would move, and at the
// list's end asks for the next page too.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace e2e;

constexpr std::uint32_t kFirst = 0xd02020, kSecond = 0x20a040;

std::string squarePng(std::uint32_t rgb) {
  plat::Image::Frame f;
  f.width = f.height = 50;
  f.pixels.assign(static_cast<std::size_t>(50 * 50), 0xff000000u | rgb);
  return plat::Image::fromFrames({f})->pngData();
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 8) return false;
  return true;
}

// The app on its list tab, showing the first page's rows.
class ListPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    for (auto [path, colour] : {std::pair{"/first.png", kFirst}, std::pair{"/second.png", kSecond}}) {
      const std::string bytes = squarePng(colour);
      site.server().Get(path,
                        [bytes](const httplib::Request&, httplib::Response& r) { r.set_content(bytes, "image/png"); });
    }
    site.server().Get("/list", [this](const httplib::Request& req, httplib::Response& r) {
      const std::string p = req.get_param_value("p");
      std::string list;
      if (p == "1" || p == "2")
        for (int i = 0; i < 4; ++i)
          list += std::string(i ? "," : "") + R"({"imgurl":")" + site.url(p == "1" ? "/first.png" : "/second.png") +
                  R"(","titles":[{"text":"row )" + p + "-" + std::to_string(i) + R"(","textsize":14}]})";
      r.set_content(R"({"all_data":{"type":"piclistimgleft_subright","list":[)" + list + "]}}", "text/html");
    });
    site.server().Get("/web", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<!DOCTYPE html><html><body></body></html>", "text/html; charset=utf-8");
    });
    site.start();
    const std::string listTab = site.url("/list-tab/3");
    const std::string bundle = makeBundle(tmp.path(), [&](plat::Value& c) {
      setBottomTabs(c, {listTab, site.url("/web")});
      c["nativeListMatchUrl"] = site.url("/list-tab/*");
      c["nativeListApiUrl"] = site.url("/list?cat=*");
      c["nativeListApiParam"] = "p";
      c["isNativeListNav"] = "1";
      c["nativeListNavColor"] = "0x2060c0";
      c["nativeListNavTitleName"] = "List";
    });
    ASSERT_FALSE(bundle.empty());
    app = display.spawn({"env", "GDK_SCALE=1", APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"),
                         "--device", "iphone8", "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "60"},
                        tmp.file("stderr.txt"));
    ASSERT_GT(app, 0);
    // Window points (the window stands at the display's origin, one pixel a
    // point): the bar is 64 high, the tab bar 49; rows of 130 with gaps of 10
    // start at the list's top, each with its 100-point picture 10 in.
    const bool first = Site::waitUntil(
        [&] { return take() && near(pixel(65, 64 + 60), kFirst) && near(pixel(65, 64 + 3 * 140 + 60), kFirst); }, 40);
    ASSERT_TRUE(first) << (shot.width ? pixel(65, 64 + 60) : 0) << "\n" << errors();
    EXPECT_TRUE(asked("cat=3&p=1"));
    EXPECT_FALSE(asked("cat=3&p=2")) << "nothing asks for more before the list is moved";
  }
  void TearDown() override {
    if (app <= 0) return;
    kill(app, SIGTERM);
    display.wait(app, 10);
  }
  bool asked(const std::string& query) {
    for (const auto& r : site.requests())
      if (r.path == "/list" && r.query == query) return true;
    return false;
  }
  std::string errors() { return readFile(tmp.file("stderr.txt")); }
  // A fresh capture of the display in `shot`.
  bool take() {
    std::optional<XCapture> captured = display.capture();
    if (!captured || captured->width < 375 || captured->height < 667) return false;
    shot = *captured;
    return true;
  }
  std::uint32_t pixel(int x, int y) const { return shot.at(x, y); }

  XDisplay display{800, 1000};
  testsupport::LocalHttpServer site;
  testsupport::TempDir tmp;
  pid_t app = -1;
  XCapture shot;
};

TEST_F(ListPageEndToEnd, DraggingTheListToItsEndLoadsTheNextPageAndShowsItsRows) {
  constexpr int wx = 0, wy = 0;
  // Dragged up to its end (the list is 40 points taller than its view, with
  // the footer), it asks for page 2, whose first row shows below the fourth.
  ASSERT_TRUE(display.drag(wx + 250, wy + 550, wx + 250, wy + 150, 16));
  EXPECT_TRUE(Site::waitUntil([&] { return asked("cat=3&p=2"); }, 30)) << errors();
  // The view stands at offset 40: row 4's picture starts at 570 - 40 + 64.
  const bool second = Site::waitUntil(
      [&] {
        if (!take()) return false;
        return near(pixel(65, 600), kSecond) && near(pixel(65, 64 + 60 - 40), kFirst);
      },
      30);
  EXPECT_TRUE(second) << std::hex << pixel(65, 600) << "\n" << errors();

  // On to the end of page 2: page 3 is empty, and the footer says so in black
  // under the last row.
  ASSERT_TRUE(display.drag(wx + 250, wy + 550, wx + 250, wy + 100, 16));
  EXPECT_TRUE(Site::waitUntil([&] { return asked("cat=3&p=3"); }, 30)) << errors();
  const bool noMore = Site::waitUntil(
      [&] {
        if (!take()) return false;
        int dark = 0;
        for (int y = 667 - 49 - 44; y < 667 - 49; ++y)
          for (int x = 100; x < 275; ++x)
            if (((pixel(x, y) >> 16) & 0xff) < 0x50 && ((pixel(x, y) >> 8) & 0xff) < 0x50 &&
                (pixel(x, y) & 0xff) < 0x50)
              ++dark;
        return near(pixel(65, 667 - 49 - 44 - 130 + 60), kSecond) && dark > 40;
      },
      30);
  EXPECT_TRUE(noMore) << std::hex << pixel(65, 667 - 49 - 44 - 130 + 60) << "\n" << errors();
  EXPECT_FALSE(asked("cat=3&p=4"));
}

TEST_F(ListPageEndToEnd, TheWheelScrollsTheListAndAtItsEndLoadsTheNextPage) {
  // One notch down over the rows: the list moves up by the engine's 40 points,
  // to its end, where the footer asks for page 2 once the turn has come to rest.
  ASSERT_TRUE(display.run({"xdotool", "mousemove", "250", "400", "click", "5"}));
  // The fourth row's picture, at 494 to 594, stands at 454 to 554.
  EXPECT_TRUE(
      Site::waitUntil([&] { return take() && near(pixel(65, 460), kFirst) && !near(pixel(65, 580), kFirst); }, 20))
      << "the list did not move up by 40 points\n"
      << errors();
  EXPECT_TRUE(Site::waitUntil([&] { return asked("cat=3&p=2"); }, 30)) << errors();
  const bool second = Site::waitUntil([&] { return take() && near(pixel(65, 600), kSecond); }, 30);
  EXPECT_TRUE(second) << std::hex << pixel(65, 600) << "\n" << errors();
}

}  // namespace
