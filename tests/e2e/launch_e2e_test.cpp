// The launch on the desktop, seen on a private X screen: the start image covers
// the window at launch and leaves after its time; a page that never finishes
// loading raises the slow-load alert, whose reload button loads it again; a
// bundle that declares only landscape starts in a landscape window.
#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "shell/SettingCipher.h"
#include "tests/e2e/PrivateDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint32_t kStartBackground = 0x1d3557;  // the start image's ground
constexpr std::uint32_t kStartDot = 0xe63946;         // its dot, centred at (187.5, 280) points
constexpr std::uint32_t kPage = 0xb03060;
constexpr std::uint32_t kBar = 0x2e7d32;  // NavBarBgColor of the bundled configuration

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A copy of the built bundle with the bundled configuration changed by `settings`.
std::string makeBundle(const testsupport::TempDir& tmp, const plat::Value& settings) {
  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config = plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  EXPECT_TRUE(config);
  for (const auto& [key, value] : settings.asDictionary()) (*config)[key] = value;
  std::optional<std::string> text = SettingCipher::encrypt(config->toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  EXPECT_TRUE(text);
  testsupport::writeText(bundle + "/Setting.txt", text.value_or(""));
  return bundle;
}

// The site: "/" is a page in the page colour; `stall` makes it send its start and never finish.
class Site {
 public:
  explicit Site(bool stall, std::string script = "") {
    server_.Get("/", [this, stall, script](const httplib::Request&, httplib::Response& res) {
      const int n = ++pages_;
      const std::string page = "<!DOCTYPE html><html><body style='margin:0;background:#b03060;height:3000px'>" +
                               (script.empty() ? "" : "<script>" + script + "</script>") + std::string(4096, ' ');
      if (!stall || n > 1) {
        res.set_content(page + "</body></html>", "text/html; charset=utf-8");
        return;
      }
      res.set_chunked_content_provider("text/html; charset=utf-8", [this, page](size_t, httplib::DataSink& sink) {
        sink.write(page.data(), page.size());
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sink.done();
        return true;
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int pages() const { return pages_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> pages_{0};
  std::atomic<bool> stopping_{false};
};

// Saves a capture as a PNG (kept beside the test's output when a check fails).
void save(const e2e::XCapture& c, const std::string& path) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out) + y * cairo_image_surface_get_stride(out));
    for (int x = 0; x < c.width; ++x) row[x] = c.at(x, y);
  }
  cairo_surface_mark_dirty(out);
  cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
}

// For a failed check: the display as it is now, saved where the message says.
std::string shownNow(const e2e::PrivateDisplay& display, const std::string& name) {
  std::optional<e2e::XCapture> c = display.capture();
  if (!c) return "no capture of the display";
  const std::string path = ::testing::TempDir() + "launch_e2e_" + name + ".png";
  save(*c, path);
  return "the display is saved in " + path;
}

// A private display, the site and the app's bundle and data.
class LaunchE2E : public ::testing::Test {
 protected:
  // The app on the site with these settings over the bundled ones; `info`
  // changes its Info.plist first.
  void startApp(plat::Value settings, std::vector<std::string> extra = {}, bool stall = false,
                const std::function<void(plat::Value&)>& info = {}, const std::string& script = "") {
    ASSERT_TRUE(display.started()) << "no Xvfb";
    site = std::make_unique<Site>(stall, script);
    settings["MainUrl"] = site->url();
    const std::string bundle = makeBundle(tmp, settings);
    if (info) {
      std::optional<plat::Value> plist = plat::Value::fromPlist(readFile(bundle + "/Info.plist"));
      ASSERT_TRUE(plist);
      info(*plist);
      testsupport::writeText(bundle + "/Info.plist", plist->toXmlPlist());
    }
    std::vector<std::string> args = {"--bundle", bundle, "--data-dir", tmp.file("data"), "--verbose"};
    if (extra.empty()) extra = {"--exit-after", "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    app = std::make_unique<e2e::AppshellProcess>(display, args, tmp.file("stderr.txt"));
  }
  std::string errors() { return readFile(tmp.file("stderr.txt")); }

  e2e::PrivateDisplay display;
  testsupport::TempDir tmp;
  std::unique_ptr<Site> site;
  std::unique_ptr<e2e::AppshellProcess> app;
};

TEST_F(LaunchE2E, TheStartImageShowsAtLaunchAndLeavesAfterItsTime) {
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "1";
  s["startPageTime"] = "3";
  startApp(s);

  // The window is 375 x 667 at the screen's corner.
  auto startImage = [](const e2e::XCapture& c) {
    return e2e::near(c.at(30, 600), kStartBackground) && e2e::near(c.at(187, 280), kStartDot) &&
           e2e::near(c.at(30, 30), kStartBackground);
  };
  std::optional<e2e::XCapture> first = e2e::waitForCapture(display, startImage);
  ASSERT_TRUE(first) << shownNow(display, "start") << "\n" << errors();
  EXPECT_EQ(first->at(400, 300), 0x000000u) << "nothing beside the window";

  auto gone = [](const e2e::XCapture& c) {
    return e2e::near(c.at(187, 20), kBar) && !e2e::near(c.at(30, 600), kStartBackground) &&
           !e2e::near(c.at(187, 280), kStartDot);
  };
  std::optional<e2e::XCapture> second = e2e::waitForCapture(display, gone);
  ASSERT_TRUE(second) << "the start image never left; " << shownNow(display, "left");
  EXPECT_EQ(site->pages(), 1);
}

TEST_F(LaunchE2E, APageThatNeverFinishesRaisesTheSlowLoadAlertWhoseButtonReloads) {
  plat::Value s = plat::Value::dictionary();
  s["isRemoveLaunchImg"] = "0";
  s["TimeoutAlert"] = "1";
  s["progressTimer1"] = "2";
  s["progressTimer2"] = "2";
  startApp(s, {}, true);

  // The alert: a light panel across the middle of the dimmed window.
  auto alert = [](const e2e::XCapture& c) {
    const std::uint32_t beside = c.at(20, 333);  // dimmed to at most 60 %
    return e2e::near(c.at(187, 333), 0xf7f7f7, 2) && e2e::near(c.at(70, 333), 0xf7f7f7, 2) &&
           ((beside >> 16) & 0xff) <= 0x9a && ((beside >> 8) & 0xff) <= 0x9a && (beside & 0xff) <= 0x9a;
  };
  // Once it has come in: two captures in a row show it the same.
  std::optional<e2e::XCapture> previous;
  std::optional<e2e::XCapture> shown = e2e::waitForCapture(display, [&](const e2e::XCapture& c) {
    const bool settled = alert(c) && previous && previous->pixels == c.pixels;
    previous = c;
    return settled;
  });
  ASSERT_TRUE(shown) << shownNow(display, "alert") << "\n" << errors();
  const int before = site->pages();
  // Its buttons' row begins below the line under the texts; "重新加载" is the right one.
  int line = 333;
  while (line + 1 < 667 && e2e::near(shown->at(300, line), 0xf7f7f7)) ++line;
  ASSERT_LT(line, 600);
  ASSERT_TRUE(display.click(187 + 67, line + 22));
  // The alert goes and the page is asked for again.
  auto reloaded = [&](const e2e::XCapture& c) { return site->pages() > before && !alert(c); };
  EXPECT_TRUE(e2e::waitForCapture(display, reloaded))
      << "the reload button loads the page again; " << shownNow(display, "reload") << "\n"
      << errors();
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
  auto landscape = [](const e2e::XCapture& c) {
    return e2e::near(c.at(1200, 40), kBar) && c.at(1200, 600) != 0 && c.at(1200, 760) == 0 && c.at(100, 900) == 0;
  };
  EXPECT_TRUE(e2e::waitForCapture(display, landscape)) << shownNow(display, "landscape");
  ASSERT_EQ(app->wait(30), std::optional<int>(0)) << errors();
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
  auto portrait = [](const e2e::XCapture& c) { return e2e::near(c.at(187, 20), kBar) && c.at(100, 600) != 0; };
  EXPECT_TRUE(e2e::waitForCapture(display, portrait)) << shownNow(display, "portrait");
  auto landscape = [](const e2e::XCapture& c) {
    return e2e::near(c.at(600, 20), kBar) && c.at(600, 300) != 0 && c.at(100, 500) == 0 && c.at(600, 400) == 0;
  };
  EXPECT_TRUE(e2e::waitForCapture(display, landscape)) << shownNow(display, "turned") << "\n" << errors();
}

}  // namespace
