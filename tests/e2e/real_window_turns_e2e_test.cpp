// Turning the real window and the status bar, seen and touched as a user does:
// a page that asks for landscape gets the whole landscape window below the
// bars; a landscape-only screen (the video player, a landscape photo browser)
// turns the window back upright when it closes; the page's status-bar call
// moves the bar's height. The page reports its own size to the site, and a
// capture of the display shows where its fixed bottom lies.
#include <cairo.h>
#include <gtest/gtest.h>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/RealWindow.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

// The iphone8 profile at 2 pixels a point: 375 x 667 points upright.
constexpr int kScale = 2, kShort = 375, kLong = 667;
constexpr std::uint32_t kPage = 0x20407f, kFoot = 0xc62828, kTabBar = 0x8e24aa, kNavBar = 0x2e7d32;
// The page's buttons, in a row at its top: each sends one bridge message.
struct PageButton {
  const char* id;
  std::uint32_t colour;
  const char* message;
};
constexpr PageButton kButtons[] = {
    {"turn", 0xe0a020, "{methodName:'setScreenOrientation',orientation:'2'}"},
    {"video", 0x00897b, "{methodName:'playVideo',videoUrl:location.origin+'/clip.webm',title:'clip'}"},
    {"photos", 0x3949ab,
     "{methodName:'OpenImages',imgs:[location.origin+'/p.png',location.origin+'/p.png'],orientation:2}"},
    {"hide", 0x6d4c41, "{methodName:'setStatusBarHidden',hidden:false}"},
    {"show", 0xf06292, "{methodName:'setStatusBarHidden',hidden:true}"},
};

// The page: the buttons, a fixed strip at its bottom, and its size reported on
// load and after every change.
std::string page() {
  std::string p = std::string(
                      "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                      "<meta name='viewport' content='width=device-width'></head>"
                      "<body style='margin:0;background:#20407f;height:100vh'><script>") +
                  kReportScript +
                  "function size(){report('size',innerWidth+'x'+innerHeight);}"
                  "addEventListener('load',size);addEventListener('resize',size);</script>";
  int left = 4;
  for (const PageButton& b : kButtons) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", b.colour);
    p += std::string("<div id='") + b.id + "' style='position:absolute;top:40px;left:" + std::to_string(left) +
         "px;width:60px;height:60px;background:#" + colour + "' onclick=\"ZRQJSBridge(" + b.message + ")\"></div>";
    left += 72;
  }
  return p + "<div style='position:fixed;left:0;right:0;bottom:0;height:30px;background:#c62828'></div></body></html>";
}

std::string solidPng(const testsupport::TempDir& tmp, std::uint32_t rgb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 80);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const std::string path = tmp.file("p.png");
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return readFile(path);
}

class RealWindowTurns : public ::testing::Test {
 protected:
  // The page's upright height is the window's less the bar (64) and the tab bar, if any.
  void start(const std::function<void(plat::Value&)>& edit = {}, int uprightHeight = kLong - 64) {
    ASSERT_TRUE(display_.ok()) << "no Xvfb";
    site_ = std::make_unique<Site>([this](httplib::Server& s) {
      s.Get("/",
            [](const httplib::Request&, httplib::Response& r) { r.set_content(page(), "text/html; charset=utf-8"); });
      s.Get("/clip.webm",
            [this](const httplib::Request&, httplib::Response& r) { r.set_content(clip_, "video/webm"); });
      s.Get("/p.png", [this](const httplib::Request&, httplib::Response& r) { r.set_content(picture_, "image/png"); });
    });
    app_ = startPhoneApp(display_, kScale, tmp_.file("run"), tmp_.file("data"), [&](plat::Value& config) {
      config["MainUrl"] = site_->origin() + "/";
      config["JSControlOrientation"] = "1";
      config["interceptVideo"] = "1";
      if (edit) edit(config);
    });
    ASSERT_TRUE(app_) << "no bundle";
    ASSERT_TRUE(upright()) << "no upright window";
    ASSERT_TRUE(site_->waitForValue("size", size(kShort, uprightHeight), 30))
        << "the page reports " << testing::PrintToString(site_->reportsOf("size"));
  }
  static std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
  // Waits for the window in that orientation; it is then the one clicked and captured.
  bool waitForWindow(int w, int h) {
    return eventually([&] { return (window_ = findWindow(display_, w * kScale, h * kScale)).has_value(); });
  }
  bool upright() { return waitForWindow(kShort, kLong); }
  bool landscape() { return waitForWindow(kLong, kShort); }
  Picture window() { return capture(display_).crop(window_->x, window_->y, window_->width, window_->height); }
  std::optional<Box> waitForColour(std::uint32_t rgb, int minimum = 200) {
    std::optional<Box> box;
    eventually([&] { return (box = findColour(window(), rgb, 8, minimum)).has_value(); });
    return box;
  }
  void press(const char* id) {
    for (const PageButton& b : kButtons)
      if (std::string(b.id) == id) {
        std::optional<Box> box = waitForColour(b.colour, 1000);
        ASSERT_TRUE(box) << "no button " << id << " on the display";
        ASSERT_TRUE(display_.click(window_->x + box->centerX(), window_->y + box->centerY()));
        return;
      }
    FAIL() << "no such button " << id;
  }
  // Where the page's fixed bottom strip lies on the window, in points.
  std::optional<Box> foot() {
    std::optional<Box> box = waitForColour(kFoot, 1000);
    if (box) *box = Box{box->x / kScale, box->y / kScale, box->width / kScale, box->height / kScale};
    return box;
  }
  std::string errors() { return app_ ? app_->errors() : ""; }

  testsupport::TempDir tmp_;
  XDisplay display_{1400, 1400};
  std::unique_ptr<Site> site_;
  std::unique_ptr<AppshellProcess> app_;
  std::optional<Box> window_;
  std::string clip_, picture_;
};

TEST_F(RealWindowTurns, APageTurnedToLandscapeGetsTheLandscapeWindowBelowTheBar) {
  start();
  press("turn");
  ASSERT_TRUE(landscape()) << "the window did not turn";
  // The bar is 44 points high in landscape: the page has the rest.
  EXPECT_TRUE(site_->waitForValue("size", size(kLong, kShort - 44), 30))
      << "the page reports " << testing::PrintToString(site_->reportsOf("size"));
  std::optional<Box> strip = foot();
  ASSERT_TRUE(strip) << "the page's fixed bottom is not on the display";
  EXPECT_NEAR(strip->y + strip->height, kShort, 1);
  EXPECT_NEAR(strip->width, kLong, 1);
}

TEST_F(RealWindowTurns, WithATabBarThePagesFixedBottomLiesOnTheBarAfterTheTurn) {
  start(
      [&](plat::Value& config) {
        plat::Value tabs = plat::Value::array();
        tabs.push_back(tabItem("一", site_->origin() + "/"));
        tabs.push_back(tabItem("二", site_->origin() + "/"));
        setTabBar(config, tabs, "0x8e24aa");
      },
      kLong - 64 - 49);
  press("turn");
  ASSERT_TRUE(landscape()) << "the window did not turn";
  EXPECT_TRUE(site_->waitForValue("size", size(kLong, kShort - 44 - 49), 30))
      << "the page reports " << testing::PrintToString(site_->reportsOf("size"));
  std::optional<Box> bar = waitForColour(kTabBar, 1000);
  ASSERT_TRUE(bar) << "no tab bar on the display";
  std::optional<Box> strip = foot();
  ASSERT_TRUE(strip) << "the page's fixed bottom is not on the display";
  EXPECT_NEAR(strip->y + strip->height, bar->y / kScale, 1) << "the fixed bottom is not just above the tab bar";
  EXPECT_NEAR(bar->y / kScale + bar->height / kScale, kShort, 1);
}

// The two landscape-only screens, each closed by its back control at the top left.
TEST_F(RealWindowTurns, ClosingALandscapeOnlyScreenTurnsTheWindowUprightAgain) {
  ASSERT_TRUE(testsupport::writeTestClip(tmp_.file("clip.webm"), 150, 0x000000));
  clip_ = readFile(tmp_.file("clip.webm"));
  picture_ = solidPng(tmp_, 0x43a047);
  start();
  struct Case {
    const char* button;
    std::uint32_t shown;  // a colour the screen shows
    int backX, backY;     // its back control, in points
  };
  for (const Case& c : {Case{"video", 0x000000, 40, 22}, Case{"photos", 0x43a047, 25, 22}}) {
    SCOPED_TRACE(c.button);
    press(c.button);
    ASSERT_TRUE(landscape()) << "the window did not turn for the screen";
    ASSERT_TRUE(waitForColour(c.shown, 5000)) << "the screen is not on the display";
    ASSERT_TRUE(display_.click(window_->x + c.backX * kScale, window_->y + c.backY * kScale));
    ASSERT_TRUE(upright()) << "the window stayed landscape after the screen closed\n" << errors();
    EXPECT_TRUE(site_->waitForValue("size", size(kShort, kLong - 64), 30)) << "the page is not upright again";
    ASSERT_TRUE(waitForColour(kPage, 20000)) << "the page is not shown again";
    std::optional<Box> strip = foot();
    ASSERT_TRUE(strip);
    EXPECT_NEAR(strip->y + strip->height, kLong, 1);
  }
}

TEST_F(RealWindowTurns, TheStatusBarCallIsInvertedFalseHidesTheBarsBand) {
  start();
  auto barHeight = [&] {
    std::optional<Box> bar = findColour(window().crop(0, 0, kShort * kScale, 100 * kScale), kNavBar, 8, 200);
    return bar ? bar->height / kScale : 0;
  };
  ASSERT_TRUE(eventually([&] { return barHeight() == 64; })) << "the bar is " << barHeight();
  // "hidden" false hides the status bar: the bar loses its 20-point band.
  press("hide");
  EXPECT_TRUE(site_->waitForValue("size", size(kShort, kLong - 44), 30))
      << "the page reports " << testing::PrintToString(site_->reportsOf("size"));
  EXPECT_TRUE(eventually([&] { return barHeight() == 44; })) << "the bar is " << barHeight();
  // "hidden" true shows it again.
  press("show");
  EXPECT_TRUE(eventually([&] { return site_->reportsOf("size").back() == size(kShort, kLong - 64); }))
      << "the page reports " << testing::PrintToString(site_->reportsOf("size"));
  EXPECT_TRUE(eventually([&] { return barHeight() == 64; })) << "the bar is " << barHeight();
}

}  // namespace
}  // namespace e2e
