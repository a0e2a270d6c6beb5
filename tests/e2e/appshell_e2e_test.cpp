// The appshell executable: its options, and a run that loads the configured
// start page from a local server and saves the window as a PNG.
#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/GetPlist.h"
#include "platform/foundation/BuildSettings.h"
#include "tests/support/TestSupport.h"

namespace {

struct ProcessResult {
  int code = -1;
  std::string err;
};

// The arguments go into a shell command unquoted, so the shell splits them at spaces: a path in
// them, or the temporary directory itself, must hold no spaces or shell characters. Each call
// overwrites the same stderr.txt, which is read back only after the command has ended.
ProcessResult runAppshell(const std::string& args, const testsupport::TempDir& tmp) {
  std::string errFile = tmp.file("stderr.txt");
  // A run that does not stop by itself is a failure, not a hang of the suite.
  std::string cmd = "timeout 30 " + std::string(APPSHELL_EXE) + " " + args + " 2>" + errFile + " >/dev/null";
  int status = std::system(cmd.c_str());
  ProcessResult r;
  // A run cut off by timeout comes back as 124, which matches neither the 2 nor the 0 the tests
  // expect; -1 means the shell itself did not exit normally.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = testsupport::readFile(errFile);
  return r;
}

TEST(Appshell, BadOptionsSettingsAndBundlesExitWithTwoAndOneLine) {
  testsupport::TempDir tmp;
  // Each message is looked for as a substring of the error output. The last two cases cover an
  // option at the very end with nothing after it, and an option followed by another option, which
  // must not be taken as its value.
  const std::pair<std::string, std::string> cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--build-setting no_such_setting=1", "unknown build setting no_such_setting"},
      {"--build-setting maker_base_url", "needs NAME=VALUE"},
      {"--build-setting simulated_platform_apps=wechat,alipay", "simulated_platform_apps: unknown app \"alipay\""},
      {"--bundle " + tmp.file("missing"), "no bundle at"},
      {"--device nokia3310", "unknown device nokia3310"},
      {"--exit-after soon", "--exit-after needs a number"},
      {"--screenshot " + tmp.file("x.png"), "--screenshot needs --exit-after"},
      {"--data-dir=" + tmp.file("data") + " --device", "--device needs a value"},
      {"--data-dir --verbose", "--data-dir needs a value"},
  };
  for (const auto& [args, message] : cases) {
    ProcessResult r = runAppshell(args, tmp);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    // Exactly one newline means the message is the whole output, with no usage text or second
    // error after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

TEST(Appshell, ScreenshotShowsTheConfiguredPageAtTheProfilesPixelSize) {
  testsupport::TempDir tmp;
  httplib::Server site;
  // Each connection closes after one response, so no idle keep-alive connection holds up the
  // server's shutdown.
  site.set_keep_alive_max_count(1);
  site.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><html style='background:#2d6cdf'><title>shot</title></html>", "text/html");
  });
  // Binding comes before the thread starts because the chosen port has to go into MainUrl below.
  int port = site.bind_to_any_port("127.0.0.1");
  std::thread server([&] { site.listen_after_bind(); });

  // A bundle whose configuration starts at the local site.
  std::string bundle = tmp.file("bundle");
  std::filesystem::create_directories(bundle);
  std::filesystem::copy_file(std::string(APPSHELL_BUNDLE) + "/Info.plist", bundle + "/Info.plist");
  plat::Value config = plat::Value::dictionary();
  config["MainUrl"] = "http://127.0.0.1:" + std::to_string(port) + "/";
  // An opaque status-bar strip (no colour of its own) above the page.
  config["NavBarAlpha"] = "1";
  // The run below passes no setting_key of its own, so the configuration is encrypted under the
  // value this build's settings give.
  auto encrypted = GetPlist::encrypt(config.toXmlPlist(), 0, plat::BuildSettings::get("setting_key"));
  ASSERT_TRUE(encrypted);
  testsupport::writeText(bundle + "/Setting.txt", *encrypted);

  std::string shot = tmp.file("shot.png");
  ProcessResult r = runAppshell("--bundle " + bundle + " --data-dir " + tmp.file("data") +
                                    " --device iphonex --screenshot " + shot + " --exit-after 6",
                                tmp);
  // listen_after_bind returns only once the server is stopped, so join would block if it came
  // first.
  site.stop();
  server.join();
  ASSERT_EQ(r.code, 0) << r.err;
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // The iphonex profile is 375 x 812 points at three pixels a point, which gives 1125 x 2436.
  EXPECT_EQ(cairo_image_surface_get_width(png), 1125);
  EXPECT_EQ(cairo_image_surface_get_height(png), 2436);
  // Rows are found through the stride, which can exceed four bytes times the width. Cairo keeps a
  // pixel as a native-endian 32-bit word, so copying it whole works in either byte order, and the
  // mask drops the top byte, which holds alpha or nothing defined.
  auto pixel = [&](int x, int y) {
    cairo_surface_flush(png);
    const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    return argb & 0xffffff;
  };
  // At three pixels a point, (10, 10) lies about three points from the top left corner, inside the
  // strip, while (560, 1200) is near the centre of the screen.
  EXPECT_EQ(pixel(10, 10), 0xffffffu) << "the status bar strip is the root view's white";
  EXPECT_EQ(pixel(560, 1200), 0x2d6cdfu) << "the page fills the web view";
  cairo_surface_destroy(png);
}

}  // namespace
