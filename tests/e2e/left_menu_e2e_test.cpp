// The side menu on the desktop: the shell's real root, built by the application
// delegate on the GTK backend with `is_left_menu` on, opens its menu when the
// page is dragged to the right. The drag goes through the window's touch router,
// the way the window hands it pointer input; screenshots before and after show
// the page, then the menu beside the shrunken page.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/SettingCipher.h"
#include "frames/FramesStartup.h"
#include "frames/MainPageFactory.h"
#include "frames/SliderViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "platform/gtk/GtkAppWindow.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkWebBackend.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchRouter.h"
#include "shell/ApplicationMain.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::readFile;

std::uint32_t pixel(cairo_surface_t* png, double xPt, double yPt, int scale) {
  cairo_surface_flush(png);
  const int x = static_cast<int>(xPt * scale), y = static_cast<int>(yPt * scale);
  const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  return argb & 0xffffff;
}

constexpr std::uint32_t kBarGreen = 0x2e7d32;  // NavBarBgColor of the bundled configuration
constexpr std::uint32_t kMenu = 0x3c4650;      // the menu's background image
constexpr std::uint32_t kPage = 0xb03060;      // the test page

TEST(LeftMenu, ADragToTheRightOpensTheMenu) {
  httplib::Server site;
  site.Get("/", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<!DOCTYPE html><html><body style='margin:0;background:#b03060;height:2000px'></body></html>",
                  "text/html; charset=utf-8");
  });
  const int port = site.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { site.listen_after_bind(); });

  testsupport::TempDir tmp;
  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config =
      plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  ASSERT_TRUE(config);
  (*config)["MainUrl"] = "http://127.0.0.1:" + std::to_string(port) + "/";
  (*config)["is_left_menu"] = "1";
  (*config)["is_swipe"] = "2";
  (*config)["Slidertype"] = "0";
  (*config)["is_bottom_menu"] = "0";
  (*config)["LeftBGImage"] = "menu_bg";
  {
    // As large as the screen in pixels, so that scaling blurs no edge.
    cairo_surface_t* bg = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 750, 1334);
    cairo_t* cr = cairo_create(bg);
    cairo_set_source_rgb(cr, 0x3c / 255.0, 0x46 / 255.0, 0x50 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(bg, (bundle + "/menu_bg.png").c_str());
    cairo_surface_destroy(bg);
  }
  std::optional<std::string> text = SettingCipher::encrypt(
      config->toXmlPlist(), plat::BuildSettings::get("setting_key"), plat::BuildSettings::get("setting_iv"));
  ASSERT_TRUE(text);
  testsupport::writeText(bundle + "/Setting.txt", *text);

  ASSERT_TRUE(plat::Screen::main().setProfile("iphone8"));
  const plat::DeviceProfile& device = plat::Screen::main().profile();
  const int scale = static_cast<int>(device.scale);
  ASSERT_TRUE(plat::Bundle::setMain(bundle));
  plat::AppFolders::setRoot(tmp.file("data"));
  ASSERT_TRUE(plat::BuildSettings::override("reachability_host", "127.0.0.1"));
  setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
  ASSERT_TRUE(gtk_init_check());
  auto loop = plat::gtk::GtkEventLoop::install();
  auto backend = plat::gtk::GtkWebBackend::install();
  plat::gtk::GtkAppWindow window(device.points, device.scale, "left menu");
  MainPageFactory::install();
  auto platform = std::make_shared<AppenterPlatform>();
  platform->setScreenSizeForDevice(device.points);

  const std::string before = tmp.file("before.png"), after = tmp.file("after.png");
  bool beforeOk = false, afterOk = false, openAfterDrag = false;
  // A drag from near the left edge to the right over 0.3 s, in 12 moves.
  auto dragStep = std::make_shared<std::function<void(int)>>();
  *dragStep = [&, dragStep](int i) {
    constexpr int kSteps = 12;
    const plat::Point at{40 + 260.0 * i / kSteps, 300};
    const plat::TouchPhase phase = i == 0 ? plat::TouchPhase::Began : plat::TouchPhase::Moved;
    plat::TouchRouter::shared().touch(phase, at, loop->now());
    if (i < kSteps) {
      loop->addTimer(0.3 / kSteps, 0, [dragStep, i] { (*dragStep)(i + 1); });
      return;
    }
    plat::TouchRouter::shared().touch(plat::TouchPhase::Ended, at, loop->now());
    // After the opening animation: the state, then the picture.
    loop->addTimer(1.0, 0, [&] {
      openAfterDrag = SliderViewController::sharedSliderController()->showingLeft();
      window.saveScreenshot(after, [&](bool ok, std::string) {
        afterOk = ok;
        loop->quit();
      });
    });
  };

  const int result = ApplicationMain(
      plat::Value::dictionary(),
      [&] {
        window.present();
        loop->addTimer(6.0, 0, [&] {
          window.saveScreenshot(before, [&](bool ok, std::string) {
            beforeOk = ok;
            (*dragStep)(0);
          });
        });
        loop->addTimer(30.0, 0, [&] { loop->quit(); });  // a stuck run ends anyway
        loop->run();
        return 0;
      },
      platform);
  FramesStartup::reset();
  SliderViewController::resetShared();
  site.stop();
  serving.join();
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(beforeOk);
  ASSERT_TRUE(afterOk);
  EXPECT_TRUE(openAfterDrag);

  cairo_surface_t* b = cairo_image_surface_create_from_png(before.c_str());
  cairo_surface_t* a = cairo_image_surface_create_from_png(after.c_str());
  ASSERT_EQ(cairo_surface_status(b), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(a), CAIRO_STATUS_SUCCESS);
  // Before: the bar and the page across the whole width.
  EXPECT_EQ(pixel(b, 20, 40, scale), kBarGreen);
  EXPECT_EQ(pixel(b, 20, 300, scale), kPage);
  // After: the menu along the left; the page, smaller, moved to the right.
  EXPECT_EQ(pixel(a, 20, 40, scale), kMenu);
  EXPECT_EQ(pixel(a, 20, 300, scale), kMenu);
  EXPECT_EQ(pixel(a, 300, 300, scale), kPage);
  cairo_surface_destroy(b);
  cairo_surface_destroy(a);
}

}  // namespace
