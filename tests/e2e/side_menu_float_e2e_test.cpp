// The side menu and the floating button menu in the real app: appshell runs on
// a private X server with `is_left_menu` and `isFloatMenu` on and a local site.
// Real clicks (xdotool) on the floating button open its panel, an outside click
// closes it, a click on the bar's menu button opens the side menu; captures of
// the X display show each state, and the app's own screenshot at the end shows
// the same configured rows as the display.
#include <cairo.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

constexpr int kScale = 2;                    // iphone8: 375 x 667 points, 2 pixels a point
constexpr std::uint32_t kBar = 0x2e7d32;     // NavBarBgColor of the bundled configuration
constexpr std::uint32_t kMenuBg = 0x204060;  // LeftBGImage
constexpr std::uint32_t kRowA = 0x00c0c0;    // icon of the first row
constexpr std::uint32_t kRowB = 0xe0c000;    // icon of the second row
constexpr std::uint32_t kItem = 0xd000d0;    // image of the panel's item
constexpr std::uint32_t kFloat = 0xff7a00;   // the floating button's image (the bundle's float_bt)

using testsupport::readFile;

void writeSolidPng(const std::string& path, int width, int height, std::uint32_t rgb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// A capture of the display as a PNG.
void savePng(const e2e::XCapture& cap, const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cap.width, cap.height);
  cairo_surface_flush(s);
  for (int y = 0; y < cap.height; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                &cap.rgb[std::size_t(y) * cap.width], std::size_t(cap.width) * 4);
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int sh : {16, 8, 0})
    if (std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)) > 6) return false;
  return true;
}

Value dict(std::initializer_list<std::pair<const char*, const char*>> keys) {
  Value d = Value::dictionary();
  for (auto [k, v] : keys) d[k] = v;
  return d;
}

// A point of the phone window (in points) as a pixel of the screen.
struct Spot {
  double x, y;
  int px() const { return static_cast<int>(x * kScale); }
  int py() const { return static_cast<int>(y * kScale); }
};

TEST(SideMenuAndFloatingMenu, RealClicksOpenThePanelAndTheMenuWithItsRows) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  e2e::LocalServer site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body style='margin:0;background:#b03060;height:2000px'></body></html>",
                  "text/html; charset=utf-8");
  });
  site.start();

  testsupport::TempDir tmp;
  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  writeSolidPng(bundle + "/e2e_menu_bg@2x.png", 750, 1334, kMenuBg);
  writeSolidPng(bundle + "/e2e_row_a@2x.png", 48, 48, kRowA);
  writeSolidPng(bundle + "/e2e_row_b@2x.png", 48, 48, kRowB);
  writeSolidPng(bundle + "/e2e_item@2x.png", 80, 80, kItem);
  std::optional<Value> config = Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  ASSERT_TRUE(config);
  Value& c = *config;
  c["MainUrl"] = site.url("/");
  c["is_bottom_menu"] = "0";
  c["is_left_menu"] = "1";
  c["Slidertype"] = "0";
  c["NavBarLeftBtnFunction"] = "9";
  c["LeftBGImage"] = "e2e_menu_bg";
  c["leftMenuTextColor"] = "FFFFFF";
  c["is_left_menu_top_image"] = "1";
  Value rows = Value::array();
  const std::string rowUrl = site.url("/a");
  rows.push_back(dict({{"menuText", "首页"}, {"menuImage", "e2e_row_a"}, {"menuUrl", rowUrl.c_str()}}));
  rows.push_back(dict({{"menuText", "关于"}, {"menuImage", "e2e_row_b"}, {"menuType", "2"}}));
  c["leftMenu"] = rows;
  c["isFloatMenu"] = "1";
  Value items = Value::array();
  items.push_back(
      dict({{"floatMenuItemTitle", "刷新"}, {"floatMenuItemImage", "e2e_item"}, {"floatMenuItemFunction", "7"}}));
  c["floatMenuList"] = items;
  std::optional<std::string> text = SettingCipher::encrypt(c.toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  ASSERT_TRUE(text);
  testsupport::writeText(bundle + "/Setting.txt", *text);

  const std::string shot = tmp.file("shot.png");
  const pid_t app =
      x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
               "--build-setting", "reachability_host=127.0.0.1", "--screenshot", shot, "--exit-after", "35"},
              tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);

  // Waits (up to a generous time) until a capture of the display passes `test`.
  std::optional<e2e::XCapture> last;
  auto waitFor = [&](const std::function<bool(const e2e::XCapture&)>& test) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      last = x.capture();
      if (last && last->width >= 750 && test(*last)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (last) savePng(*last, "side_menu_float_e2e_last.png");  // for the failure's reader
    return false;
  };
  auto is = [](const e2e::XCapture& cap, Spot s, std::uint32_t rgb) { return near(cap.at(s.px(), s.py()), rgb); };

  // The page's bar, the floating button resting at the left edge (5, 100, 50 x 50).
  // (The web page itself is not looked at: which web widget lies on top is the
  // window's business.)
  const Spot bar{200, 40}, button{30, 125};
  const bool started = waitFor([&](const e2e::XCapture& cap) { return is(cap, bar, kBar) && is(cap, button, kFloat); });
  if (!started) {
    kill(app, SIGTERM);
    x.wait(app, 10);
  }
  ASSERT_TRUE(started) << "the bar and the floating button never showed: " << readFile(tmp.file("stderr.txt"));

  // A click on the floating button: the panel with its one item in the middle of the screen.
  ASSERT_TRUE(x.click(button.px(), button.py()));
  const Spot item{55 + 5 + 30, (667 - 73) / 2.0 + 10 + 1.2 + 20};
  EXPECT_TRUE(waitFor([&](const e2e::XCapture& cap) { return is(cap, item, kItem); }))
      << "the panel did not open on a real click of the floating button; the item spot shows " << std::hex
      << (last ? last->at(item.px(), item.py()) : 0);
  // A click beside the panel closes it.
  ASSERT_TRUE(x.click(Spot{200, 600}.px(), Spot{200, 600}.py()));
  EXPECT_TRUE(waitFor([&](const e2e::XCapture& cap) { return !is(cap, item, kItem) && is(cap, button, kFloat); }));

  // A click on the bar's menu button (function code 9) opens the side menu: its
  // background, the header's app icon and the two configured rows' icons
  // beside the shrunken page (its bar, scaled about the centre, starts at
  // 0.66 x 375 = 247.5 and (667 - 517) / 2 = 75).
  ASSERT_TRUE(x.click(Spot{22, 42}.px(), Spot{22, 42}.py()));
  const Spot menuBg{150, 600}, icon{103.5, 71}, rowA{32, 142 + 20 + 25.5}, rowB{32, 142 + 20 + 51 + 25.5};
  const Spot shrunkBar{330, 90};
  const std::pair<Spot, std::uint32_t> menuSpots[] = {
      {menuBg, kMenuBg}, {icon, 0x2d6cdf}, {rowA, kRowA}, {rowB, kRowB}, {shrunkBar, kBar}};
  EXPECT_TRUE(waitFor([&](const e2e::XCapture& cap) {
    for (auto [spot, rgb] : menuSpots)
      if (!is(cap, spot, rgb)) return false;
    return true;
  })) << "the menu with its header and rows did not show";
  const std::optional<e2e::XCapture> menuCapture = last;

  // The about row presents the about page over everything; its back button
  // brings back the menu beside the shrunken page, drawn by its web widget again.
  ASSERT_TRUE(x.click(rowB.px(), rowB.py()));
  EXPECT_TRUE(waitFor([&](const e2e::XCapture& cap) { return !is(cap, menuBg, kMenuBg) && !is(cap, shrunkBar, kBar); }))
      << "no about page";
  ASSERT_TRUE(x.click(Spot{22, 42}.px(), Spot{22, 42}.py()));
  const Spot shrunkPage{330, 333};
  EXPECT_TRUE(waitFor([&](const e2e::XCapture& cap) {
    return is(cap, menuBg, kMenuBg) && is(cap, shrunkPage, 0xb03060);
  })) << "page not back: "
      << std::hex << (last ? last->at(shrunkPage.px(), shrunkPage.py()) : 0) << " bar "
      << (last ? last->at(shrunkBar.px(), shrunkBar.py()) : 0);

  // The app's own screenshot at the end shows what the display showed.
  ASSERT_EQ(x.wait(app, 40), 0) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(menuCapture);
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  auto shotAt = [&](Spot s) {
    const unsigned char* row = cairo_image_surface_get_data(png) + s.py() * cairo_image_surface_get_stride(png);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * s.px(), 4);
    return argb & 0xffffff;
  };
  for (auto [spot, rgb] : menuSpots) {
    EXPECT_TRUE(near(shotAt(spot), rgb)) << spot.x << "," << spot.y << ": " << std::hex << shotAt(spot);
    EXPECT_TRUE(near(shotAt(spot), menuCapture->at(spot.px(), spot.py()))) << spot.x << "," << spot.y;
  }
  cairo_surface_destroy(png);
}

}  // namespace
