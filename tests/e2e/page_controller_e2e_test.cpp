// The shell as it starts: appshell with the bundled configuration, pointed at the
// demo site on a local server, shows the site's page in the web page controller
// under its navigation bar.
#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::readFile;

// The demo site, recording the paths asked for.
class DemoSite {
 public:
  DemoSite() {
    const std::string page = readFile(testsupport::sourceDir() + "/resources/demo-site/index.html");
    server_.Get("/", [this, page](const httplib::Request& req, httplib::Response& res) {
      record(req.path);
      res.set_content(page, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~DemoSite() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(m_);
    return paths_;
  }

 private:
  void record(const std::string& p) {
    std::lock_guard<std::mutex> lock(m_);
    paths_.push_back(p);
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::vector<std::string> paths_;
};

struct Shot {
  cairo_surface_t* png = nullptr;
  ~Shot() {
    if (png) cairo_surface_destroy(png);
  }
  int width() const { return cairo_image_surface_get_width(png); }
  int height() const { return cairo_image_surface_get_height(png); }
  std::uint32_t pixel(int x, int y) const {
    cairo_surface_flush(png);
    const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    return argb & 0xffffff;
  }
};

// A bundle like the build's, whose configuration is the bundled one with the
// start address at the local site; then a run that saves a screenshot.
int runShell(const testsupport::TempDir& tmp, const std::string& mainUrl, const std::string& device,
             const std::string& shot, std::string* err) {
  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config =
      plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  if (!config) return -1;
  (*config)["MainUrl"] = mainUrl;
  std::optional<std::string> text = SettingCipher::encrypt(
      config->toXmlPlist(), plat::BuildSettings::get("setting_key"), plat::BuildSettings::get("setting_iv"));
  if (!text) return -1;
  testsupport::writeText(bundle + "/Setting.txt", *text);
  const std::string errFile = tmp.file("stderr.txt");
  const std::string cmd = "timeout 40 " + std::string(APPSHELL_EXE) + " --bundle " + bundle + " --data-dir " +
                          tmp.file("data") + " --device " + device + " --build-setting reachability_host=127.0.0.1" +
                          " --screenshot " + shot + " --exit-after 6 2>" + errFile + " >/dev/null";
  const int status = std::system(cmd.c_str());
  *err = readFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PageController, TheDemoPageShowsUnderTheConfiguredNavigationBar) {
  struct Case {
    const char* device;
    int width, height, scale, bar;  // bar height in points
  };
  for (const Case& k : {Case{"iphone8", 750, 1334, 2, 64}, Case{"iphonex", 1125, 2436, 3, 88}}) {
    SCOPED_TRACE(k.device);
    testsupport::TempDir tmp;
    DemoSite site;
    const std::string shotPath = tmp.file("shot.png");
    std::string err;
    ASSERT_EQ(runShell(tmp, site.url("/"), k.device, shotPath, &err), 0) << err;
    Shot shot;
    shot.png = cairo_image_surface_create_from_png(shotPath.c_str());
    ASSERT_EQ(cairo_surface_status(shot.png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(shot.width(), k.width);
    EXPECT_EQ(shot.height(), k.height);
    // The bar in the configured colour (NavBarBgColor 2E7D32), across its whole height.
    for (int y : {2, k.bar * k.scale / 2, k.bar * k.scale - 3})
      for (int x : {2, k.width / 2, k.width - 3}) EXPECT_EQ(shot.pixel(x, y), 0x2e7d32u) << x << "," << y;
    // The page right under it: the demo site's blue header, then its grey body.
    EXPECT_EQ(shot.pixel(k.width - 10, k.bar * k.scale + 4), 0x2d6cdfu);
    EXPECT_EQ(shot.pixel(k.width / 2, k.height - 10 * k.scale), 0xf4f6fbu);
    const auto paths = site.paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/"), paths.end());
  }
}

}  // namespace
