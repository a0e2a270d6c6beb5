// The version and style check in the real app: a version reply that names a
// style sheet and a script on the local server changes the next page.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/foundation/Base64.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint32_t kSheetColour = 0x1a9c3e;

// The site and the version server on one local server.
struct Site {
  testsupport::LocalHttpServer server;
  std::mutex m;
  std::condition_variable changed;
  int checks = 0;
  bool styleSent = false, scriptSent = false;
  std::string report;  // the query of the next page's report

  Site() {
    auto& s = server.server();
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<!DOCTYPE html><html><body><p>first</p>"
          "<script>setTimeout(function () { location.href = '/next'; }, 300);</script></body></html>",
          "text/html");
    });
    // The next page waits for the files: the check after the first page fetched them.
    s.Get("/next", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::unique_lock lock(m);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return styleSent && scriptSent; });
      }
      res.set_content(R"(<!DOCTYPE html><html><body><p>next</p><script>
        var tries = 0;
        function look() {
          if (window.remoteMark) {
            new Image().src = '/report?mark=' + encodeURIComponent(window.remoteMark) +
                '&bg=' + encodeURIComponent(getComputedStyle(document.body).backgroundColor);
          } else if (++tries < 30) {
            setTimeout(look, 100);
          } else {
            location.reload();
          }
        }
        window.addEventListener('load', function () { setTimeout(look, 100); });
        </script></body></html>)",
                      "text/html");
    });
    // The first check names the files; later ones (the client now has version 1) name none.
    s.Post("/check", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      const bool fresh = req.get_param_value("cssno") != "1" && checks++ == 0;
      const std::string css = fresh ? server.url("/style.css") : "", js = fresh ? server.url("/remote.js") : "";
      res.set_content(R"({"code":"200","msg":"","inject":{"cssno":"1","cssurl":")" + css +
                          R"(","cssopen":"1","jsno":"1","jsurl":")" + js + R"(","jsopen":"1"},"datas":{"v_no":"1"}})",
                      "application/json");
    });
    s.Post("/style.css", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(plat::base64::encode("html,\nbody {\n  background: #1a9c3e !important;\n}\n"), "text/css");
      std::lock_guard lock(m);
      styleSent = true;
      changed.notify_all();
    });
    s.Post("/remote.js", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(plat::base64::encode("window.remoteMark = 'from remote script';\n"), "application/javascript");
      std::lock_guard lock(m);
      scriptSent = true;
      changed.notify_all();
    });
    s.Get("/report", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      report = req.get_param_value("mark") + "|" + req.get_param_value("bg");
      changed.notify_all();
      res.status = 204;
    });
    server.start();
  }
};

TEST(VersionCheck, RemoteStyleAndScriptReachTheNextPage) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  Site site;
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.server.url("/");
    c["CheckVersionURL"] = site.server.url("/check");
  });
  ASSERT_FALSE(bundle.empty());

  const std::string shot = tmp.file("shot.png");
  // The servers are local: the network counts as up when 127.0.0.1 answers.
  const pid_t app =
      x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
               "--build-setting", "reachability_host=127.0.0.1", "--screenshot", shot, "--exit-after", "15"},
              tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);

  std::string report;
  {
    std::unique_lock lock(site.m);
    site.changed.wait_for(lock, std::chrono::seconds(14), [&] { return !site.report.empty(); });
    report = site.report;
  }
  // The script's global is visible to the page, and the sheet styles it.
  EXPECT_EQ(report, "from remote script|rgb(26, 156, 62)");

  // What the display shows while the page is up: the page in the sheet's colour
  // (the window is at the display's origin, two pixels a point). The display
  // follows the page within a few frames.
  auto styled = [](const e2e::XCapture& c) {
    for (int y : {300, 450, 600})
      if (c.at(187 * 2, y * 2) != kSheetColour) return false;
    return true;
  };
  std::optional<e2e::XCapture> capture;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < end;) {
    capture = x.capture();
    if (capture && capture->width >= 750 && styled(*capture)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(x.wait(app, 40), 0) << e2e::readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(capture) << "no capture of the display";
  EXPECT_TRUE(styled(*capture)) << "the display shows " << std::hex << capture->at(374, 900);

  // The app's own screenshot agrees.
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  const unsigned char* row = cairo_image_surface_get_data(png) + 900 * cairo_image_surface_get_stride(png);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * 374, 4);
  EXPECT_EQ(argb & 0xffffff, kSheetColour);
  cairo_surface_destroy(png);
}

}  // namespace
