// The real window of appshell, seen and touched as a user does: on an X server
// of the test's own, the display is captured and clicked through (XTEST), and
// the local site reports what reached it.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>

#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/RealWindow.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

// The iphone8 profile: 375 x 667 points at 2 pixels a point.
constexpr int kScale = 2, kWidth = 750, kHeight = 1334;

constexpr std::uint32_t kLink = 0xe0a020, kButton = 0x1f9d55, kSecond = 0x6a1b9a, kSecondButton = 0x0277bd;

// The bundled demo site's page, with a large link and colours that a capture
// finds, reporting clicks and its own load to the server.
std::string demoPage(const std::string& linkTarget) {
  std::string page = readFile(testsupport::sourceDir() + "/resources/demo-site/index.html");
  const std::string hooks =
      "<style>#build{background:#1f9d55;padding:24px 40px}"
      "#go{display:block;background:#e0a020;color:#000;height:120px;margin:16px}</style>"
      "<a id='go' href='" +
      linkTarget +
      "'>Next</a>"
      "<script>document.addEventListener('click',function(e){var t=e.target.closest('[id]');"
      "fetch('/saw?'+(t?t.id:'none'));},true);"
      "window.addEventListener('load',function(){fetch('/shown');});</script>";
  page.insert(page.rfind("</body>"), hooks);
  return page;
}

constexpr const char* kSecondPage =
    "<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width'></head>"
    "<body style='margin:0;background:#6a1b9a;height:100vh'>"
    "<button id='second' style='margin:80px 40px;width:200px;height:100px;border:0;background:#0277bd'"
    " onclick=\"fetch('/saw?second')\">second</button>"
    "<script>window.addEventListener('load',function(){fetch('/shown-second');});</script></body></html>";

// A page that raises an alert with one of the system's own Chinese texts, once
// it has been drawn (the engine draws nothing while its alert is up).
constexpr const char* kAlertPage =
    "<!DOCTYPE html><html><body style='margin:0;background:#20407f;height:100vh'><script>"
    "window.addEventListener('load',function(){fetch('/shown');setTimeout(function(){alert('网络请求失败');},600);});"
    "</script></body></html>";

// A page that starts a video with sound and no user gesture.
constexpr const char* kVideoPage =
    "<!DOCTYPE html><html><body style='margin:0'><video id='v' src='/clip.webm' playsinline></video><script>"
    "var v=document.getElementById('v');v.muted=false;v.volume=1;"
    "v.addEventListener('playing',function(){fetch('/playing');});"
    "v.play().catch(function(e){fetch('/refused?'+e.name);});fetch('/shown');</script></body></html>";

// A short WebM clip (VP8 video, Vorbis sound) made with GStreamer.
std::string makeClip(const std::string& path) {
  const bool made = testsupport::runPipelineToEnd(
      "videotestsrc num-buffers=60 ! video/x-raw,width=160,height=120,framerate=30/1 ! vp8enc ! webmmux name=mux ! "
      "filesink location=" +
      path + " audiotestsrc num-buffers=90 ! audioconvert ! vorbisenc ! mux.");
  EXPECT_TRUE(made) << "the clip was not made";
  return made ? readFile(path) : std::string();
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override { serve(site_); }

  // The site's pages and the addresses its pages report to.
  void serve(testsupport::LocalHttpServer& site) {
    site.server().Get("/", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(demoPage(linkTarget_), "text/html; charset=utf-8");
    });
    site.server().Get("/second", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kSecondPage, "text/html; charset=utf-8");
    });
    site.server().Get("/alert", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kAlertPage, "text/html; charset=utf-8");
    });
    site.server().Get("/video", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kVideoPage, "text/html; charset=utf-8");
    });
    site.server().Get("/clip.webm",
                      [this](const httplib::Request&, httplib::Response& r) { r.set_content(clip_, "video/webm"); });
    for (const char* path : {"/saw", "/shown", "/shown-second", "/playing", "/refused"})
      site.server().Get(path, [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
  }

  void start(std::map<std::string, std::string> overrides, std::vector<std::string> extra = {}) {
    if (!started_) site_.start();
    started_ = true;
    ASSERT_TRUE(display_.ok()) << "no Xvfb";
    if (!overrides.count("MainUrl")) overrides["MainUrl"] = site_.url("/");
    // Each run its own bundle; the data root stays, as an installed app's does.
    const std::string dir = tmp_.file("run" + std::to_string(++runs_));
    std::filesystem::create_directories(dir);
    const std::string bundle = makeBundle(dir, [&](plat::Value& config) {
      for (const auto& [key, value] : overrides) config[key] = value;
      if (edit_) edit_(config);
    });
    ASSERT_FALSE(bundle.empty());
    if (alterBundle_) alterBundle_(bundle);
    // As a user may name it: relative to the working folder.
    const std::string named = relativeBundle_ ? std::filesystem::relative(bundle).string() : bundle;
    std::vector<std::string> args{"--bundle", named,     "--data-dir",      tmp_.file("data"),
                                  "--device", "iphone8", "--build-setting", "reachability_host=127.0.0.1"};
    args.insert(args.end(), extra.begin(), extra.end());
    app_.reset();  // one app at a time on the display
    app_ = std::make_unique<AppshellProcess>(display_, kScale, args, dir + "/stderr.txt");
    ASSERT_TRUE(eventually([&] { return (window_ = findWindow(display_, kWidth, kHeight)).has_value(); }))
        << "no window";
  }

  bool requested(const std::string& path, const std::string& query = "") { return requested(site_, path, query); }
  static bool requested(testsupport::LocalHttpServer& site, const std::string& path, const std::string& query = "") {
    for (const auto& r : site.requests())
      if (r.path == path && (query.empty() || r.query.rfind(query, 0) == 0)) return true;
    return false;
  }
  // The window's part of the display.
  Picture window() { return capture(display_).crop(window_->x, window_->y, window_->width, window_->height); }
  // The window once captures over half a second agree (nothing moves any more).
  Picture settledWindow() {
    Picture last = window(), now;
    auto since = std::chrono::steady_clock::now();
    eventually([&] {
      now = window();
      if (now.pixels != last.pixels) {
        last = now;
        since = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(500);
    });
    return now;
  }
  // The colour's box on the window, below its top `fromY` pixels.
  std::optional<Box> waitForColour(std::uint32_t rgb, int tolerance = 6, int minimum = 50, int fromY = 0) {
    std::optional<Box> box;
    eventually([&] {
      box = findColour(window().crop(0, fromY, kWidth, kHeight - fromY), rgb, tolerance, minimum);
      if (box) box->y += fromY;
      return box.has_value();
    });
    return box;
  }
  void clickAt(const Box& b) { EXPECT_TRUE(display_.click(window_->x + b.centerX(), window_->y + b.centerY())); }

  testsupport::TempDir tmp_;
  testsupport::LocalHttpServer site_;
  XDisplay display_{800, 1400};
  std::unique_ptr<AppshellProcess> app_;
  std::optional<Box> window_;
  std::string linkTarget_ = "/second";
  // Changes the bundle of the next start after it is made.
  std::function<void(const std::string& bundle)> alterBundle_;
  std::string clip_;
  // Further changes of the configuration (its lists), and a bundle named by a relative path.
  std::function<void(plat::Value&)> edit_;
  bool relativeBundle_ = false;
  bool started_ = false;
  int runs_ = 0;
};

TEST_F(RealWindow, ClicksReachTheSiteAndTheScreenshotIsWhatTheDisplayShows) {
  const std::string shot = tmp_.file("shot.png");
  start({}, {"--screenshot", shot, "--exit-after", "20"});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); })) << "the site's page never loaded";
  // Clicks reach the site (no failure page lies over it).
  std::optional<Box> button = waitForColour(kButton);
  ASSERT_TRUE(button) << "the page's button is not on the display";
  clickAt(*button);
  EXPECT_TRUE(eventually([&] { return requested("/saw", "build"); })) << "the page saw no click on its button";

  std::optional<Box> link = waitForColour(kLink);
  ASSERT_TRUE(link);
  clickAt(*link);
  EXPECT_TRUE(eventually([&] { return requested("/second"); })) << "the link's page was not requested";
  ASSERT_TRUE(eventually([&] { return requested("/shown-second"); }));
  ASSERT_TRUE(waitForColour(kSecond));
  Picture shown = settledWindow();

  ASSERT_EQ(app_->wait(40), 0) << app_->errors();
  std::optional<Picture> saved = Picture::fromPng(shot);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->width, kWidth);
  ASSERT_EQ(saved->height, kHeight);
  EXPECT_EQ(differingCells(*saved, shown, 25, 8), std::vector<std::string>{})
      << "the screenshot differs from the display in these cells";
}

TEST_F(RealWindow, AfterAFailureTheFailurePageReloadsAndTheSiteIsOnTopAgain) {
  const int port = testsupport::LocalHttpServer::unusedPort();
  const std::map<std::string, std::string> config{{"MainUrl", "http://127.0.0.1:" + std::to_string(port) + "/"}};
  // The first run after installation retries silently; the failure page is
  // what later runs show.
  start(config, {"--exit-after", "0.5"});
  ASSERT_EQ(app_->wait(30), 0) << app_->errors();
  start(config);

  // The failure page (its own grey, a white button) below the bars.
  ASSERT_TRUE(waitForColour(0xf5f5f5, 0, 100000)) << "no failure page";
  std::optional<Box> reload = waitForColour(0xffffff, 0, 2000, 200);
  ASSERT_TRUE(reload) << "no reload button";
  testsupport::LocalHttpServer site(port);
  serve(site);
  site.start();
  clickAt(*reload);
  ASSERT_TRUE(eventually([&] { return requested(site, "/shown"); })) << "the reload did not reach the site";
  // The site is on top again: it shows and its button takes the click.
  std::optional<Box> button = waitForColour(kButton);
  ASSERT_TRUE(button);
  clickAt(*button);
  EXPECT_TRUE(eventually([&] { return requested(site, "/saw", "build"); }));
}

TEST_F(RealWindow, ABundleNamedByARelativePathShowsItsFailurePage) {
  relativeBundle_ = true;
  ASSERT_FALSE(std::filesystem::path(std::filesystem::relative(tmp_.file(""))).is_absolute());
  const int port = testsupport::LocalHttpServer::unusedPort();
  const std::map<std::string, std::string> config{{"MainUrl", "http://127.0.0.1:" + std::to_string(port) + "/"}};
  start(config, {"--exit-after", "0.5"});  // the first run after installation retries silently
  ASSERT_EQ(app_->wait(30), 0) << app_->errors();
  start(config);
  // The bundle's failure page, its own grey with its white reload button, below the bar.
  EXPECT_TRUE(waitForColour(0xf5f5f5, 0, 100000)) << "no failure page\n" << app_->errors();
  EXPECT_TRUE(waitForColour(0xffffff, 0, 2000, 200)) << "no reload button";
  EXPECT_EQ(app_->errors().find("refused"), std::string::npos) << app_->errors();
}

TEST_F(RealWindow, ClicksReachAWindowStackedOverTheFirst) {
  start({{"open_new_window", "1"}});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  std::optional<Box> link = waitForColour(kLink);
  ASSERT_TRUE(link);
  clickAt(*link);
  ASSERT_TRUE(eventually([&] { return requested("/shown-second"); })) << "no stacked window";
  // Once it has slid in, the stacked page covers the first one and takes the clicks.
  std::optional<Box> button;
  ASSERT_TRUE(eventually([&] {
    Picture w = window();
    button = findColour(w, kSecondButton);
    return button && !findColour(w, kLink);
  }));
  clickAt(*button);
  EXPECT_TRUE(eventually([&] { return requested("/saw", "second"); })) << "the stacked page saw no click";
  EXPECT_FALSE(requested("/saw", "build"));
}

TEST_F(RealWindow, AnOpenSideMenuShowsThePageScaled) {
  const std::string shot = tmp_.file("shot.png");
  start({{"is_left_menu", "1"}, {"is_swipe", "2"}, {"Slidertype", "0"}, {"is_bottom_menu", "0"}},
        {"--screenshot", shot, "--exit-after", "12"});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  std::optional<Box> before = waitForColour(kLink);
  ASSERT_TRUE(before);
  // A drag to the right across the page opens the menu.
  const int y = window_->y + 300 * kScale;
  ASSERT_TRUE(drag(display_, window_->x + 40 * kScale, y, window_->x + 300 * kScale, y, 12));
  std::optional<Box> after;
  ASSERT_TRUE(eventually([&] {
    after = findColour(window(), kLink);
    return after && after->x > before->x + 100;
  })) << "the page did not move aside";
  Picture shown = settledWindow();
  after = findColour(shown, kLink);
  ASSERT_TRUE(after);
  // The page is drawn smaller, not laid out again in less room: its fixed-height
  // link shrinks with it.
  const double ratio = static_cast<double>(after->height) / before->height;
  EXPECT_LT(ratio, 0.95);
  EXPECT_GT(ratio, 0.5);

  ASSERT_EQ(app_->wait(40), 0) << app_->errors();
  std::optional<Picture> saved = Picture::fromPng(shot);
  ASSERT_TRUE(saved);
  EXPECT_EQ(differingCells(*saved, shown, 25, 8), std::vector<std::string>{});
}

TEST_F(RealWindow, AnAlertDrawsTheSystemsChineseTextsWithRealGlyphs) {
  // The system font (as the views draw text) has a glyph for every character of
  // the system's own texts: none would be drawn as a missing-glyph box.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  for (const char* text :
       {"确定", "取消", "提醒", "网络请求失败", "网络连接异常", "无法连接到网络，请重新加载", "是否关闭应用"}) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans 17");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text, -1);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << text;
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  start({{"MainUrl", site_.url("/alert")}});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  // The alert's box over the dimmed page, its title in dark ink at the top and
  // its button's title in blue.
  std::optional<Box> box = waitForColour(0xf7f7f7, 1, 5000);
  ASSERT_TRUE(box) << "no alert";
  // Once it has come in, the bar and the page stay around it, dimmed (black at
  // 40 %), not a blank sheet.
  const Picture shown = settledWindow();
  EXPECT_TRUE(nearColour(shown.at(8, 400 * kScale), 0x13264c, 4) && nearColour(shown.at(8, 40 * kScale), 0x1b4b1e, 4))
      << "the page is not shown under the alert: " << std::hex << shown.at(8, 400 * kScale) << " "
      << shown.at(8, 40 * kScale);
  Picture alert = window().crop(box->x, box->y, box->width, box->height);
  int ink = 0;
  for (int y = 0; y < std::min(alert.height, 60 * kScale); ++y)
    for (int x = 0; x < alert.width; ++x)
      if ((alert.at(x, y) & 0xff) < 0x60 && ((alert.at(x, y) >> 8) & 0xff) < 0x60) ++ink;
  EXPECT_GT(ink, 200) << "no title drawn";
  EXPECT_TRUE(findColour(alert, 0x007aff, 60, 20)) << "no button title drawn";
}

TEST_F(RealWindow, AnAlertFadesInOverThePageAndFadesOutWhenItsButtonIsTapped) {
  start({{"MainUrl", site_.url("/alert")}});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  // A point of the page beside the alert: its blue channel goes from the page's
  // (0x7f) to the dimmed page's (0x4c) and back; a reading in between shows the
  // dimming partly drawn. The point is read straight from the server, quick
  // enough for several readings during the fade.
  const auto blue = [&] {
    auto strip = display_.column(window_->x + 8, window_->y + 400 * kScale, 1);
    return strip && !strip->empty() ? static_cast<int>(strip->front() & 0xff) : -1;
  };
  const auto partly = [](int b) { return b > 0x4e && b < 0x7d; };
  // Reads until `done` holds (10 s at most); answers whether a reading on the
  // way was partly drawn.
  const auto watch = [&](const std::function<bool(int)>& done, std::string& seen) {
    bool between = false;
    int last = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const int b = blue();
      if (seen.empty() || b != last) seen += std::to_string(b) + " ";
      last = b;
      between = between || partly(b);
      if (done(b)) break;
    }
    return between;
  };
  std::string in, out;
  EXPECT_TRUE(watch([](int b) { return b >= 0 && b <= 0x50; }, in)) << "no capture of the alert coming in: " << in;
  std::optional<Box> box = waitForColour(0xf7f7f7, 1, 5000);
  ASSERT_TRUE(box) << "no alert";
  settledWindow();
  // Its one button is the box's last 44 points.
  ASSERT_TRUE(display_.click(window_->x + box->centerX(), window_->y + box->y + box->height - 22 * kScale));
  EXPECT_TRUE(watch([](int b) { return b >= 0x7b; }, out)) << "no capture of the alert going: " << out;
  EXPECT_FALSE(findColour(window(), 0xf7f7f7, 1, 5000)) << "the alert stayed";
}

TEST_F(RealWindow, AFreshInstallWhoseConfigurationCannotBeReadSaysSoInTheWindow) {
  // Another build's key: the file decrypts to nothing, and no earlier copy exists.
  alterBundle_ = [](const std::string& bundle) {
    const std::optional<std::string> text =
        SettingCipher::encrypt("<plist><dict><key>MainUrl</key><string>x</string></dict></plist>", "AAAAAAAAAAAAAAAA",
                               plat::BuildSettings::get("setting_iv"));
    ASSERT_TRUE(text);
    testsupport::writeText(bundle + "/Setting.txt", *text);
  };
  start({}, {"--verbose"});
  std::optional<Box> box = waitForColour(0xf7f7f7, 1, 5000);
  ASSERT_TRUE(box) << "the window shows no alert" << app_->errors();
  Picture alert = window().crop(box->x, box->y, box->width, box->height);
  int ink = 0;
  for (int y = 0; y < alert.height; ++y)
    for (int x = 0; x < alert.width; ++x)
      if ((alert.at(x, y) & 0xff) < 0x60 && ((alert.at(x, y) >> 8) & 0xff) < 0x60) ++ink;
  EXPECT_GT(ink, 200) << "no text drawn";
  EXPECT_NE(app_->errors().find("GetPlist: Setting.txt"), std::string::npos) << app_->errors();
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("data/Documents/setting.plist")));
}

TEST_F(RealWindow, AVideoStartsWithSoundAndNoGestureOnlyWhenAutoplayIsOn) {
  clip_ = makeClip(tmp_.file("clip.webm"));
  ASSERT_FALSE(clip_.empty());
  start({{"MainUrl", site_.url("/video")}, {"playMusicauto", "1"}});
  EXPECT_TRUE(eventually([&] { return requested("/playing"); })) << "the video did not play";
  EXPECT_FALSE(requested("/refused"));

  const std::size_t before = site_.requests().size();
  start({{"MainUrl", site_.url("/video")}, {"playMusicauto", "0"}});
  EXPECT_TRUE(eventually([&] { return requested("/refused", "NotAllowedError"); }))
      << "a video with sound started without a gesture";
  auto after = site_.requests();
  EXPECT_TRUE(std::none_of(after.begin() + static_cast<std::ptrdiff_t>(before), after.end(),
                           [](const auto& r) { return r.path == "/playing"; }));
}

// A page of one colour; `tall` makes it long enough to scroll.
std::string colourPage(const char* colour, const char* shown, bool tall, const char* script = "") {
  return std::string(
             "<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width'></head>"
             "<body style='margin:0;background:") +
         colour + ";height:" + (tall ? "4000px" : "100vh") + "'><script>window.addEventListener('load',function(){" +
         script + "fetch('" + shown +
         "');});</script>"
         "</body></html>";
}

TEST_F(RealWindow, PullingThePageDownAtItsTopShowsTheHeaderAndReloadsThePage) {
  std::atomic<int> loads{0};
  site_.server().Get("/pull", [&](const httplib::Request&, httplib::Response& r) {
    // The reload is slow, so that the open header can be seen.
    if (++loads > 1) site_.sleepUnlessStopped(3);
    r.set_content(colourPage("#3366aa", "/shown-pull", false), "text/html; charset=utf-8");
  });
  site_.server().Get("/shown-pull",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
  start({{"MainUrl", site_.url("/pull")}, {"is_Refresh", "1"}});
  ASSERT_TRUE(eventually([&] { return requested("/shown-pull"); }));
  ASSERT_TRUE(waitForColour(0x3366aa, 6, 10000));
  // The header's picture (dark grey dots) is nowhere yet.
  EXPECT_FALSE(findColour(window(), 0x282828, 6, 30));
  // Held pulled down by 200 points: the page has moved down with the pull, the
  // header's picture stands above it.
  const std::string x = std::to_string(window_->x + 187 * kScale);
  ASSERT_TRUE(display_.run({"xdotool", "mousemove", x, std::to_string(window_->y + 150 * kScale), "mousedown", "1"}));
  for (int i = 1; i <= 16; ++i)
    ASSERT_TRUE(display_.run(
        {"xdotool", "mousemove", x, std::to_string(window_->y + (150 + 200 * i / 16) * kScale), "sleep", "0.02"}));
  std::optional<Box> page, held;
  EXPECT_TRUE(eventually([&] {
    Picture w = window();
    page = findColour(w, 0x3366aa, 6, 10000);
    held = findColour(w, 0x282828, 6, 30);
    return page && held && page->y >= (64 + 150) * kScale;
  })) << "the page did not move down with the pull";
  if (page && held) {
    EXPECT_NEAR(page->y, (64 + 200) * kScale, 30 * kScale);
    EXPECT_LE(held->y + held->height, page->y) << "the header lies over the page";
  }
  ASSERT_TRUE(display_.run({"xdotool", "mouseup", "1"}));
  ASSERT_TRUE(eventually([&] { return loads >= 2; })) << "the page was not loaded again";
  // While it reloads the header stays open below the bar (64 points), its picture
  // centred, and the page stands below it.
  std::optional<Box> dots = waitForColour(0x282828, 6, 30, 64 * kScale);
  ASSERT_TRUE(dots) << "no refresh header on the display";
  EXPECT_LT(dots->y + dots->height, (64 + 50) * kScale);
  EXPECT_NEAR(dots->centerX(), 187 * kScale, 25 * kScale);
  const Picture reloading = window();
  page = findColour(reloading, 0x3366aa, 6, 10000);
  ASSERT_TRUE(page) << "no page below the header";
  EXPECT_NEAR(page->y, (64 + 50) * kScale, 2 * kScale) << "the page does not stand below the header";
  // The picture has no ground of its own: amid its dots the header shows what it does beside them.
  const int middle = (64 + 25) * kScale;
  EXPECT_EQ(reloading.at(187 * kScale, middle), reloading.at(20 * kScale, middle));
  // Once the page has loaded again the header closes.
  EXPECT_TRUE(eventually([&] { return site_.requests().size() > 0 && !findColour(window(), 0x282828, 6, 30); }, 30))
      << "the header stayed open";
}

TEST_F(RealWindow, ARightwardPanOnThePageGoesBackInItsHistory) {
  start({{"is_swipe", "1"}});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  std::optional<Box> link = waitForColour(kLink);
  ASSERT_TRUE(link);
  clickAt(*link);
  ASSERT_TRUE(eventually([&] { return requested("/shown-second"); }));
  ASSERT_TRUE(waitForColour(kSecond, 6, 10000));
  const int y = window_->y + 400 * kScale;
  ASSERT_TRUE(drag(display_, window_->x + 30 * kScale, y, window_->x + 330 * kScale, y, 16));
  EXPECT_TRUE(eventually([&] {
    Picture w = window();
    return findColour(w, kLink).has_value() && !findColour(w, kSecond, 6, 10000);
  })) << "the first page did not come back";
}

TEST_F(RealWindow, TheUsersScrollingHidesTheBarButThePagesOwnScrollingDoesNot) {
  site_.server().Get("/long", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(
        colourPage("#b04020", "/shown-long", true,
                   "var n=0,t=setInterval(function(){window.scrollBy(0,60);if(++n==8)clearInterval(t);},40);"),
        "text/html; charset=utf-8");
  });
  site_.server().Get("/shown-long",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
  start({{"MainUrl", site_.url("/long")}, {"SlideHideNavLayout", "1"}});
  ASSERT_TRUE(eventually([&] { return requested("/shown-long"); }));
  ASSERT_TRUE(waitForColour(0xb04020, 6, 10000));
  constexpr std::uint32_t kBar = 0x2e7d32;
  // The bar below the status band, 44 points of it.
  auto barHeight = [&] {
    std::optional<Box> bar = findColour(window().crop(0, 0, kWidth, 100 * kScale), kBar, 8, 200);
    return bar ? bar->height : 0;
  };
  // The page has scrolled itself down in steps: the bar stays.
  settledWindow();
  ASSERT_GE(barHeight(), 60 * kScale) << "the page's own scrolling moved the bar";
  // Wheel turns over the page: the user scrolls it down.
  const std::string x = std::to_string(window_->x + 187 * kScale), y = std::to_string(window_->y + 400 * kScale);
  ASSERT_TRUE(display_.run({"xdotool", "mousemove", x, y, "click", "--repeat", "8", "--delay", "40", "5"}));
  EXPECT_TRUE(eventually([&] { return barHeight() <= 25 * kScale; })) << "the bar did not go";
}

TEST_F(RealWindow, TheCopyrightButtonShowsTheLaunchRedPacketAndOpensIt) {
  std::mutex m;
  std::vector<std::string> types;
  site_.server().Post("/public/adv/index/appcount", [&](const httplib::Request& req, httplib::Response& r) {
    {
      std::lock_guard lock(m);
      types.push_back(req.get_param_value("type"));
    }
    r.set_content(R"({"code":"200","title":"领取红包","url":")" + site_.url("/second") + R"(","redpacket_id":"7"})",
                  "application/json");
  });
  start({{"is_copyrightBtn", "1"}, {"is_bottom_menu", "0"}}, {"--build-setting", "maker_base_url=" + site_.url("")});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(m);
    return !types.empty();
  })) << "no launch red packet was asked for";
  // The button is the strip under the page: its title, in black, appears there.
  std::optional<Box> strip;
  ASSERT_TRUE(eventually([&] {
    Picture w = window();
    Picture bottom = w.crop(0, kHeight - 40 * kScale, kWidth, 40 * kScale);
    strip = findColour(bottom, 0x000000, 40, 40);
    if (strip) strip->y += kHeight - 40 * kScale;
    return strip.has_value();
  })) << "no red-packet title on the display";
  clickAt(*strip);
  EXPECT_TRUE(eventually([&] { return requested("/shown-second"); })) << "the red packet did not open";
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(m);
    return std::find(types.begin(), types.end(), "99") != types.end();
  })) << "the page did not ask for the next red packet";
}

TEST_F(RealWindow, TheTabBarsRedPacketPageHasTheConfiguredBarAndABackButtonThatWorks) {
  site_.server().Post("/public/adv/index/appcount", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(R"({"code":"200","title":"领取红包","url":")" + site_.url("/second") + R"(","redpacket_id":"7"})",
                  "application/json");
  });
  edit_ = [&](plat::Value& config) {
    plat::Value tabs = plat::Value::array();
    tabs.push_back(tabItem("首页", site_.url("/")));
    tabs.push_back(tabItem("其他", site_.url("/alert")));
    setTabBar(config, tabs, "0x3050a0");
  };
  start({{"is_copyrightBtn", "1"}}, {"--build-setting", "maker_base_url=" + site_.url("")});
  ASSERT_TRUE(eventually([&] { return requested("/shown"); }));
  // The strip's title, black on white in the 20 points above the 49-point bar.
  const int stripTop = (667 - 49 - 20) * kScale;
  std::optional<Box> strip;
  ASSERT_TRUE(eventually([&] {
    strip = findColour(window().crop(0, stripTop, kWidth, 20 * kScale), 0x000000, 40, 40);
    if (strip) strip->y += stripTop;
    return strip.has_value();
  })) << "no red-packet title on the strip";
  clickAt(*strip);
  ASSERT_TRUE(eventually([&] { return requested("/shown-second"); })) << "the red packet did not open";
  ASSERT_TRUE(waitForColour(kSecond, 6, 10000));
  // The bar is the configuration's (NavBarBgColor), not a presented page's blue.
  const Picture shown = settledWindow();
  EXPECT_TRUE(nearColour(shown.at(187 * kScale, 40 * kScale), 0x2e7d32, 8))
      << std::hex << shown.at(187 * kScale, 40 * kScale);
  EXPECT_FALSE(findColour(shown, 0x0099ff, 8, 200)) << "a blue bar";
  // Its back button: the bundle's white arrow at the bar's left, which takes the page back.
  const Picture button = shown.crop(0, 20 * kScale, 44 * kScale, 44 * kScale);
  std::optional<Box> arrow = findColour(button, 0xffffff, 30, 40);
  ASSERT_TRUE(arrow) << "no back button to be seen";
  arrow->y += 20 * kScale;
  clickAt(*arrow);
  EXPECT_TRUE(eventually([&] {
    Picture w = window();
    return findColour(w, kLink).has_value() && !findColour(w, kSecond, 6, 10000);
  })) << "the back button did not take the page back";
}

TEST_F(RealWindow, TheWheelScrollsTheSideMenusRowsAndOpensNone) {
  constexpr std::uint32_t kMarkedIcon = 0x00c0c0, kOtherIcon = 0xe0c000;
  edit_ = [&](plat::Value& config) {
    config["is_left_menu"] = "1";
    config["Slidertype"] = "0";
    config["NavBarLeftBtnFunction"] = "9";
    config["leftMenuTextColor"] = "FFFFFF";
    plat::Value rows = plat::Value::array();
    for (int i = 0; i < 30; ++i) {
      plat::Value row = plat::Value::dictionary();
      row["menuText"] = "行" + std::to_string(i);
      row["menuImage"] = i == 5 ? "e2e_marked" : "e2e_other";
      row["menuUrl"] = site_.url("/second");
      rows.push_back(row);
    }
    config["leftMenu"] = rows;
  };
  alterBundle_ = [&](const std::string& bundle) {
    for (auto [name, rgb] : {std::pair{"e2e_marked", kMarkedIcon}, std::pair{"e2e_other", kOtherIcon}})
      Picture{48, 48, std::vector<std::uint32_t>(48 * 48, rgb)}.savePng(bundle + "/" + name + "@2x.png");
  };
  start({});
  ASSERT_TRUE(waitForColour(kLink));
  // The bar's menu button opens the menu; the sixth row's icon shows.
  ASSERT_TRUE(display_.click(window_->x + 22 * kScale, window_->y + 42 * kScale));
  ASSERT_TRUE(waitForColour(kMarkedIcon, 6, 200)) << "the menu did not open";
  std::optional<Box> marked = findColour(settledWindow(), kMarkedIcon, 6, 200);
  ASSERT_TRUE(marked);
  const std::size_t before = site_.requests().size();
  // Three notches down over the rows: they move up by three of the engine's
  // steps (40 points each), and back.
  const std::string x = std::to_string(window_->x + 100 * kScale), y = std::to_string(window_->y + 450 * kScale);
  for (const char* button : {"5", "4"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(display_.run({"xdotool", "mousemove", x, y, "click", "--repeat", "3", "--delay", "60", button}));
    const int expected = marked->y - (button == std::string("5") ? 120 * kScale : 0);
    std::optional<Box> now;
    EXPECT_TRUE(eventually([&] {
      now = findColour(window(), kMarkedIcon, 6, 200);
      return now && std::abs(now->y - expected) <= 2 * kScale;
    })) << "the rows are at "
        << (now ? now->y : -1) << ", not " << expected;
  }
  // No row was opened by it.
  const auto seen = site_.requests();
  for (std::size_t i = before; i < seen.size(); ++i) EXPECT_NE(seen[i].path, "/second");
}

TEST_F(RealWindow, TheCleaningOverlayShowsItsAnimationWhileTheCacheIsCleaned) {
  // Enough cached files that the cleaning lasts a while.
  const std::string caches = tmp_.file("data") + "/Library/Caches/many";
  std::filesystem::create_directories(caches);
  for (int i = 0; i < 20000; ++i) testsupport::writeText(caches + "/" + std::to_string(i), "x");
  start({{"is_clear_cache", "1"}, {"NavBarRightBtnFunction", "3"}});
  ASSERT_TRUE(waitForColour(kLink));
  ASSERT_TRUE(display_.click(window_->x + 353 * kScale, window_->y + 42 * kScale));
  // The panel in the middle of the window, its picture (a broom with yellow bristles) above the text.
  std::optional<Box> broom;
  EXPECT_TRUE(eventually(
      [&] {
        broom = findColour(window(), 0xf9a825, 24, 40);
        return broom.has_value();
      },
      10))
      << "no cleaning picture; " << app_->errors();
  if (broom) {
    EXPECT_NEAR(broom->centerX(), 187 * kScale, 30 * kScale);
    EXPECT_NEAR(broom->centerY(), 333 * kScale, 60 * kScale);
  }
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(caches); }, 90)) << "the cache was not cleaned";
}

}  // namespace
}  // namespace e2e
