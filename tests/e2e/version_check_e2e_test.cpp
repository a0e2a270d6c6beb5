// The version and style check in the real app: a version reply that names a
// style sheet and a script on the local server changes the next page.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Base64.h"
#include "platform/foundation/BuildSettings.h"
#include "shell/GetPlist.h"
#include "tests/e2e/XDisplayCapture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

extern char** environ;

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
      res.set_content("<!DOCTYPE html><html><body><p>first</p>"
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
                          R"(","cssopen":"1","jsno":"1","jsurl":")" + js +
                          R"(","jsopen":"1"},"datas":{"v_no":"1"}})",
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
  testsupport::TempDir tmp;
  Site site;

  std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  plat::Value config = plat::Value::dictionary();
  config["MainUrl"] = site.server.url("/");
  config["CheckVersionURL"] = site.server.url("/check");
  config["NavBarAlpha"] = "1";
  auto encrypted = GetPlist::encrypt(config.toXmlPlist(), 0, plat::BuildSettings::get("setting_key"));
  ASSERT_TRUE(encrypted);
  testsupport::writeText(bundle + "/Setting.txt", *encrypted);

  // At one pixel per point the window fits on the display, so the X server holds all of it.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GDK_SCALE=", 10) != 0) env.emplace_back(*e);
  env.emplace_back("GDK_SCALE=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string shot = tmp.file("shot.png");
  std::vector<std::string> args = {APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"),
                                   "--screenshot", shot, "--exit-after", "15"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, APPSHELL_EXE, nullptr, nullptr, argv.data(), envp.data()), 0);

  std::string report;
  {
    std::unique_lock lock(site.m);
    site.changed.wait_for(lock, std::chrono::seconds(14), [&] { return !site.report.empty(); });
    report = site.report;
  }
  // The script's global is visible to the page, and the sheet styles it.
  EXPECT_EQ(report, "from remote script|rgb(26, 156, 62)");

  // What the display shows of the window while the page is up.
  std::optional<testsupport::XCapture> capture;
  if (auto window = testsupport::xWindowOfProcess(pid, 5)) capture = testsupport::captureXWindow(*window);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(capture) << "no capture of the app's window";
  ASSERT_EQ(capture->width, 375);
  ASSERT_EQ(capture->height, 667);
  for (int y : {300, 450, 600}) EXPECT_EQ(capture->pixel(187, y), kSheetColour) << "display at y " << y;

  // The app's own screenshot agrees.
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  const unsigned char* row = cairo_image_surface_get_data(png) + 450 * cairo_image_surface_get_stride(png);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * 187, 4);
  EXPECT_EQ(argb & 0xffffff, kSheetColour);
  cairo_surface_destroy(png);
}

}  // namespace
