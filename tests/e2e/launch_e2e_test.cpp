// The launch on the desktop, seen on a private X screen: the start image covers
// the window at launch and leaves after its time, sliding up when so configured;
// a page that never finishes loading raises the slow-load alert, whose reload
// button loads it again; the update alert at launch lies over the start image,
// whose countdown goes on; a bundle that declares only landscape starts in a
// landscape window, and a page that asks for landscape turns the window.
#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace {

using e2e::readFile;
using e2e::XCapture;

constexpr std::uint32_t kStartBackground = 0x1d3557;  // the start image's ground
constexpr std::uint32_t kStartDot = 0xe63946;         // its dot, centred at (187.5, 280) points
constexpr std::uint32_t kBar = 0x2e7d32;              // NavBarBgColor of the bundled configuration

constexpr std::uint32_t kPageColour = 0xb03060;  // the site's page

// A colour under an alert's dimming (black at 40 %).
constexpr std::uint32_t dimmed(std::uint32_t rgb) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= (((rgb >> shift) & 0xff) * 6 / 10) << shift;
  return out;
}

// Colours equal within `tolerance` per channel.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

// Saves a capture as a PNG.
void save(const XCapture& c, const std::string& path) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out) + y * cairo_image_surface_get_stride(out));
    for (int x = 0; x < c.width; ++x) row[x] = c.at(x, y);
  }
  cairo_surface_mark_dirty(out);
  cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
}

// A private display, the site and the app's bundle and data.
class LaunchE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    stopping = true;  // a stalled page lets its server thread go
    if (app > 0) {
      kill(app, SIGTERM);
      display.wait(app, 10);
    }
    site.reset();
  }
  // The app on a site whose "/" is a page in the page colour running `script`;
  // with `stall` its first answer sends the page's start and never finishes.
  // The bundled settings are changed by `settings`; `info` changes Info.plist.
  void startApp(plat::Value settings, std::vector<std::string> extra = {}, bool stall = false,
                const std::function<void(plat::Value&)>& info = {}, const std::string& script = "") {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    site = std::make_unique<e2e::Site>([this, stall, script](httplib::Server& server) {
      server.Get("/", [this, stall, script](const httplib::Request&, httplib::Response& res) {
        const int n = ++pages;
        // Long enough for the engine to show the page before its end arrives.
        const std::string page = "<!DOCTYPE html><html><body style='margin:0;background:#b03060;height:3000px'>" +
                                 (script.empty() ? "" : "<script>" + script + "</script>") + std::string(4096, ' ');
        if (!stall || n > 1) {
          res.set_content(page + "</body></html>", "text/html; charset=utf-8");
          return;
        }
        res.set_chunked_content_provider("text/html; charset=utf-8", [this, page](size_t, httplib::DataSink& sink) {
          sink.write(page.data(), page.size());
          while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          sink.done();
          return true;
        });
      });
      if (moreRoutes) moreRoutes(server);
    });
    const std::string url = site->origin() + "/";
    const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& config) {
      for (const auto& [key, value] : settings.asDictionary()) {
        config[key] = value;
        if (value.isString()) {  // "{origin}" stands for the site's scheme, host and port
          std::string text = value.asString();
          e2e::replaceAll(text, "{origin}", site->origin());
          config[key] = text;
        }
      }
      config["MainUrl"] = url;
    });
    ASSERT_FALSE(bundle.empty());
    if (info) {
      std::optional<plat::Value> plist = plat::Value::fromPlist(readFile(bundle + "/Info.plist"));
      ASSERT_TRUE(plist);
      info(*plist);
      testsupport::writeText(bundle + "/Info.plist", plist->toXmlPlist());
    }
    std::vector<std::string> args = {APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--verbose"};
    if (extra.empty()) extra = {"--exit-after", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    lastArgs = args;
    app = display.spawn(args, tmp.file("stderr.txt"));
  }
  std::string errors() { return readFile(tmp.file("stderr.txt")); }
  // Polls fresh captures until `condition` holds on one (30 s at most).
  std::optional<XCapture> waitForCapture(const std::function<bool(const XCapture&)>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (std::optional<XCapture> c = display.capture(); c && condition(*c)) return c;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // For a failed check: the display as it is now, saved where the message says.
  std::string shownNow(const std::string& name) {
    std::optional<XCapture> c = display.capture();
    if (!c) return "no capture of the display";
    const std::string path = ::testing::TempDir() + "launch_e2e_" + name + ".png";
    save(*c, path);
    return "the display is saved in " + path;
  }

  e2e::XDisplay display{1400, 1000};
  testsupport::TempDir tmp;
  std::atomic<int> pages{0};
  std::atomic<bool> stopping{false};
  std::unique_ptr<e2e::Site> site;
  // The site's splash server announces `pic` (a path of the site) as the ad; the
  // settings put the ad over the start image (2 s) for 4 s.
  // With `link` (a path of the site) the ad links there.
  plat::Value serveSplashAd(const std::string& pic, bool video, const std::string& body, const std::string& type,
                            const std::string& link = "") {
    moreRoutes = [=, this](httplib::Server& server) {
      server.Get(pic, [body, type](const httplib::Request&, httplib::Response& res) { res.set_content(body, type); });
      server.Post("/splash", [=, this](const httplib::Request& req, httplib::Response& res) {
        ++splashRequests;
        const std::string origin = "http://" + req.get_header_value("Host");
        res.set_content(R"({"code":"200","datas":{"ad_type":"1","ad_pic":")" + origin + pic + R"(","ad_url":")" +
                            (link.empty() ? "" : origin + link) + R"(","is_video":")" + (video ? "1" : "0") +
                            R"(","ad_delay_time":"4000"}})",
                        "application/json");
      });
      if (!link.empty())
        server.Get(link, [this](const httplib::Request&, httplib::Response& res) {
          ++linkRequests;
          res.set_content("<html><body style='background:#00ff00'></body></html>", "text/html");
        });
    };
    plat::Value s = plat::Value::dictionary();
    s["is_adve"] = "1";
    s["adveType"] = "0";
    s["isRemoveLaunchImg"] = "1";
    s["startPageTime"] = "2";
    s["HiddeLunchImgProsess"] = "0";
    s["api_adve"] = "{origin}/splash";
    return s;
  }
  std::atomic<int> splashRequests{0};
  std::atomic<int> linkRequests{0};
  // Further routes of the site.
  std::function<void(httplib::Server&)> moreRoutes;
  std::vector<std::string> lastArgs;  // of the last start, to start the app again
  pid_t app = -1;
};

TEST_F(LaunchE2E, TheStartImageShowsAtLaunchAndLeavesAfterItsTime) {
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "1";
  s["startPageTime"] = "3";
  startApp(s);

  // The window is 375 x 667 at the screen's corner.
  auto startImage = [](const XCapture& c) {
    return near(c.at(30, 600), kStartBackground) && near(c.at(187, 280), kStartDot) &&
           near(c.at(30, 30), kStartBackground);
  };
  std::optional<XCapture> first = waitForCapture(startImage);
  ASSERT_TRUE(first) << shownNow("start") << "\n" << errors();
  EXPECT_EQ(first->at(400, 300), 0x000000u) << "nothing beside the window";

  auto gone = [](const XCapture& c) {
    return near(c.at(187, 20), kBar) && !near(c.at(30, 600), kStartBackground) && !near(c.at(187, 280), kStartDot);
  };
  std::optional<XCapture> second = waitForCapture(gone);
  ASSERT_TRUE(second) << "the start image never left; " << shownNow("left");
  EXPECT_EQ(pages.load(), 1);
}

TEST_F(LaunchE2E, TheStartImageSlidesUpOverItsExitTime) {
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "1";
  s["startPageTime"] = "2";
  s["splashAnimator"] = "3";
  startApp(s);
  auto covers = [](const XCapture& c, int y) { return near(c.at(30, y), kStartBackground); };
  ASSERT_TRUE(waitForCapture([&](const XCapture& c) { return covers(c, 30) && covers(c, 600); }))
      << shownNow("slide_start") << "\n"
      << errors();
  // Reads the window's left column from the display as fast as it can while the
  // image leaves: one reading catches it on its way up, its bottom edge between
  // the top and the bottom of the window (a cut shows it whole, then gone).
  bool moving = false, gone = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!gone && std::chrono::steady_clock::now() < end) {
    std::optional<std::vector<std::uint32_t>> c = display.column(30, 0, 667);
    if (!c) continue;
    const bool top = near((*c)[30], kStartBackground), bottom = near((*c)[600], kStartBackground);
    moving = moving || (top && !bottom);
    gone = !top && !bottom;
  }
  ASSERT_TRUE(gone) << "the start image never left; " << shownNow("slide_end");
  EXPECT_TRUE(moving) << "no reading saw the start image partly moved";
}

TEST_F(LaunchE2E, APageThatNeverFinishesRaisesTheSlowLoadAlertWhoseButtonReloads) {
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "0";
  s["TimeoutAlert"] = "1";
  s["progressTimer1"] = "2";
  s["progressTimer2"] = "2";
  startApp(s, {}, true);

  // The alert: a light panel across the middle of the window, the page still
  // there beside it, dimmed.
  auto alert = [](const XCapture& c) {
    return near(c.at(187, 333), 0xf7f7f7, 2) && near(c.at(70, 333), 0xf7f7f7, 2) &&
           near(c.at(20, 333), dimmed(kPageColour));
  };
  // Once it has come in: two captures in a row show it the same.
  std::optional<XCapture> previous;
  std::optional<XCapture> shown = waitForCapture([&](const XCapture& c) {
    const bool settled = alert(c) && previous && previous->rgb == c.rgb;
    previous = c;
    return settled;
  });
  ASSERT_TRUE(shown) << shownNow("alert") << "\n" << errors();
  const int before = pages.load();
  // Its buttons' row begins below the line under the texts; "重新加载" is the right one.
  int line = 333;
  while (line + 1 < 667 && near(shown->at(300, line), 0xf7f7f7)) ++line;
  ASSERT_LT(line, 600);
  ASSERT_TRUE(display.click(187 + 67, line + 22));
  // The alert goes and the page is asked for again.
  auto reloaded = [&](const XCapture& c) { return pages.load() > before && !alert(c); };
  EXPECT_TRUE(waitForCapture(reloaded)) << "the reload button loads the page again; " << shownNow("reload") << "\n"
                                        << errors();
}

TEST_F(LaunchE2E, TheUpdateAlertAtLaunchLeavesTheStartImageAndItsCountdownShownBelowIt) {
  moreRoutes = [](httplib::Server& server) {
    server.Post("/check", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          R"({"code":"200","msg":"有新版本","datas":{"v_no":"999","path":"http://127.0.0.1:9/app","title":"更新"}})",
          "application/json");
    });
  };
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "1";
  s["startPageTime"] = "8";
  s["isShowSkip"] = "1";
  s["CheckVersionURL"] = "{origin}/check";
  // The request helper asks only while the network counts as up: the local host answers.
  startApp(s, {"--exit-after", "60", "--build-setting", "reachability_host=127.0.0.1"});

  // The alert's panel in the middle; around it the start image, dimmed.
  auto alertOverStart = [](const XCapture& c) {
    return near(c.at(187, 333), 0xf7f7f7, 2) && near(c.at(30, 600), dimmed(kStartBackground)) &&
           near(c.at(30, 30), dimmed(kStartBackground));
  };
  std::optional<XCapture> first = waitForCapture(alertOverStart);
  ASSERT_TRUE(first) << shownNow("update") << "\n" << errors();
  // The countdown at the top right goes on under the alert: its number changes.
  auto countdown = [](const XCapture& c) {
    std::vector<std::uint32_t> pixels;
    for (int y = 60; y < 90; ++y)
      for (int x = 305; x < 365; ++x) pixels.push_back(c.at(x, y));
    return pixels;
  };
  std::optional<XCapture> later =
      waitForCapture([&](const XCapture& c) { return alertOverStart(c) && countdown(c) != countdown(*first); });
  EXPECT_TRUE(later) << "the countdown does not show or stopped; " << shownNow("countdown");
}

TEST_F(LaunchE2E, ALandscapeOnlyBundleStartsInALandscapeWindow) {
  const std::string shot = tmp.file("shot.png");
  startApp(plat::Value::dictionary(), {"--screenshot", shot, "--exit-after", "4"}, false, [](plat::Value& info) {
    plat::Value orientations = plat::Value::array();
    orientations.push_back("UIInterfaceOrientationLandscapeLeft");
    orientations.push_back("UIInterfaceOrientationLandscapeRight");
    info["UISupportedInterfaceOrientations"] = orientations;
  });
  // Drawn at the profile's scale (2): 1334 x 750 pixels. The bar and the page
  // lie where a portrait window has none, and nothing lies below the window.
  auto landscape = [](const XCapture& c) {
    return near(c.at(1200, 40), kBar) && c.at(1200, 600) != 0 && c.at(1200, 760) == 0 && c.at(100, 900) == 0;
  };
  EXPECT_TRUE(waitForCapture(landscape)) << shownNow("landscape");
  const std::optional<int> exit = display.wait(app, 30);
  app = -1;
  ASSERT_EQ(exit, std::optional<int>(0)) << errors();
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 1334);
  EXPECT_EQ(cairo_image_surface_get_height(png), 750);
  cairo_surface_destroy(png);
}

TEST_F(LaunchE2E, APageThatAsksForLandscapeTurnsTheWindow) {
  plat::Value s = plat::Value::dictionary();
  s["JSControlOrientation"] = "1";
  startApp(s, {}, false, {},
           "window.addEventListener('load',function(){setTimeout(function(){"
           "ZRQJSBridge({methodName:'setScreenOrientation',orientation:'2'});},500);});");
  // First the portrait window, 375 x 667; then the landscape one, 667 x 375.
  auto portrait = [](const XCapture& c) { return near(c.at(187, 20), kBar) && c.at(100, 600) != 0; };
  EXPECT_TRUE(waitForCapture(portrait)) << shownNow("portrait");
  auto landscape = [](const XCapture& c) {
    return near(c.at(600, 20), kBar) && c.at(600, 300) != 0 && c.at(100, 500) == 0 && c.at(600, 400) == 0;
  };
  EXPECT_TRUE(waitForCapture(landscape)) << shownNow("turned") << "\n" << errors();
}

}  // namespace

// The ad: a PNG picture of one colour.
constexpr std::uint32_t kPictureAd = 0x20a0f0;
std::string pictureAd(const std::string& file) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 75, 133);
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0xa0 / 255.0, 0xf0 / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(picture, file.c_str());
  cairo_surface_destroy(picture);
  return readFile(file);
}

TEST_F(LaunchE2E, ACachedPictureAdShowsOverTheStartImageAtTheNextLaunchAndLeavesAfterItsTime) {
  // The ad: a picture of one colour, announced by the splash server.
  constexpr std::uint32_t kAd = kPictureAd;
  const std::string adPng = pictureAd(tmp.file("ad.png"));
  const plat::Value s = serveSplashAd("/ad.png", false, adPng, "image/png");
  const std::vector<std::string> args = {"--exit-after", "60", "--build-setting", "reachability_host=127.0.0.1"};

  // First launch: nothing cached, so no ad; the reply's picture is stored.
  startApp(s, args);
  ASSERT_TRUE(e2e::Site::waitUntil([&] { return errors().find("the ad picture") != std::string::npos; }, 30))
      << errors();
  EXPECT_EQ(readFile(tmp.file("data") + "/Library/Caches/advimage/adv.png").substr(1, 3), "PNG");
  kill(app, SIGTERM);
  display.wait(app, 10);
  app = -1;

  // Second launch: the stored picture lies over the start image for 4 s, then leaves.
  app = display.spawn(lastArgs, tmp.file("stderr.txt"));
  auto adShown = [&](const XCapture& c) { return near(c.at(30, 600), kAd) && near(c.at(187, 280), kAd); };
  std::optional<XCapture> shown = waitForCapture(adShown);
  ASSERT_TRUE(shown) << shownNow("ad") << "\n" << errors();
  save(*shown, ::testing::TempDir() + "launch_e2e_ad_shown.png");
  EXPECT_GE(splashRequests.load(), 2);
  const auto since = std::chrono::steady_clock::now();
  auto gone = [](const XCapture& c) {
    return near(c.at(187, 20), kBar) && !near(c.at(30, 600), kAd) && !near(c.at(30, 600), kStartBackground);
  };
  std::optional<XCapture> left = waitForCapture(gone);
  ASSERT_TRUE(left) << "the ad never left; " << shownNow("ad_left");
  EXPECT_GE(std::chrono::steady_clock::now() - since, std::chrono::seconds(3)) << "the ad shows for its 4 s";
}

TEST_F(LaunchE2E, ADownloadedVideoAdPlaysInTheWindowAtTheNextLaunch) {
  // The ad: a clip of one colour, downloaded at one launch, played at the next.
  constexpr std::uint32_t kAd = 0xf0a020;
  const std::string clipFile = tmp.file("ad.webm");
  ASSERT_TRUE(testsupport::writeTestClip(clipFile, 30, kAd));
  const std::string clip = readFile(clipFile);
  const plat::Value s = serveSplashAd("/ad.webm", true, clip, "video/webm");
  startApp(s, {"--exit-after", "60", "--build-setting", "reachability_host=127.0.0.1"});
  const std::string stored = tmp.file("data") + "/Documents/Tessaroon/Download/pelkwebappVideo.mp4";
  ASSERT_TRUE(e2e::Site::waitUntil([&] { return errors().find("the ad video") != std::string::npos; }, 30)) << errors();
  EXPECT_EQ(readFile(stored), clip);
  kill(app, SIGTERM);
  display.wait(app, 10);

  app = display.spawn(lastArgs, tmp.file("stderr.txt"));
  auto playing = [&](const XCapture& c) { return near(c.at(187, 400), kAd, 16) && near(c.at(30, 600), kAd, 16); };
  std::optional<XCapture> shown = waitForCapture(playing);
  ASSERT_TRUE(shown) << shownNow("video") << "\n" << errors();
  save(*shown, ::testing::TempDir() + "launch_e2e_video_shown.png");
  auto gone = [&](const XCapture& c) { return near(c.at(187, 20), kBar) && !near(c.at(30, 600), kAd, 16); };
  ASSERT_TRUE(waitForCapture(gone)) << "the video never left; " << shownNow("video_left");
}

TEST_F(LaunchE2E, InTheSinglePageLayoutTappingThePictureAdOpensNoSecondPage) {
  const plat::Value s = serveSplashAd("/ad.png", false, pictureAd(tmp.file("ad.png")), "image/png", "/ad-target");
  startApp(s, {"--exit-after", "60", "--build-setting", "reachability_host=127.0.0.1"});
  ASSERT_TRUE(e2e::Site::waitUntil([&] { return errors().find("the ad picture") != std::string::npos; }, 30))
      << errors();
  kill(app, SIGTERM);
  display.wait(app, 10);
  app = -1;

  app = display.spawn(lastArgs, tmp.file("stderr.txt"));
  auto adShown = [&](const XCapture& c) { return near(c.at(30, 600), kPictureAd) && near(c.at(187, 280), kPictureAd); };
  ASSERT_TRUE(waitForCapture(adShown)) << shownNow("ad") << "\n" << errors();
  ASSERT_TRUE(display.click(187, 400));
  // The tap reached the page, which opens nothing: the ad leaves onto the page itself.
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return errors().find("opens no second page") != std::string::npos; }, 10))
      << errors();
  auto page = [](const XCapture& c) { return near(c.at(187, 20), kBar) && near(c.at(187, 400), 0xb03060); };
  EXPECT_TRUE(waitForCapture(page)) << shownNow("after_ad");
  EXPECT_EQ(linkRequests.load(), 0) << "the ad's link was opened";
}
