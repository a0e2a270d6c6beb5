// The customer-service chat in the real window: a real click on the page asks
// for the chat, the simulated client's screen covers the page on the display,
// and a real click on its back button shows the page again.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width"></head>
<body style="margin:0;background:#ff0000;height:2000px">
<button id="b" style="position:fixed;left:0;top:200px;width:100%;height:200px;background:#0000ff;border:0"></button>
<script>
REPORT
document.getElementById('b').addEventListener('click', function () {
  ZRQJSBridge({methodName: 'OpenMQChat', customizedId: 'user-42'});
  report('asked', '1');
});
window.addEventListener('load', function () { report('ready', '1'); });
</script></body></html>)";

TEST(ChatEndToEnd, AClickOpensTheChatScreenAndItsBackButtonShowsThePageAgain) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  e2e::Site site([](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      std::string text = kPage;
      e2e::replaceAll(text, "REPORT", e2e::kReportScript);
      res.set_content(text, "text/html; charset=utf-8");
    });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isOpenMeiQiaSdk"] = "1";
    c["meiqia_app_key"] = "e2e-key";
  });
  ASSERT_FALSE(bundle.empty());
  setenv("GDK_SCALE", "1", 1);
  const pid_t app = x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8",
                             "--build-setting", "simulated_platform_apps=chat", "--exit-after", "40"},
                            tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  const auto stop = [&] {
    kill(app, SIGTERM);
    x.wait(app, 10);
  };
  // Waits until the display shows `colour` at the point (GDK_SCALE=1: a pixel a point).
  const auto shows = [&](int px, int py, std::uint32_t colour) {
    std::uint32_t seen = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < end;) {
      auto cap = x.capture();
      if (cap && cap->width > px && cap->height > py && (seen = cap->at(px, py)) == colour) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "at " << px << "," << py << " the display shows " << std::hex << seen << ", not " << colour;
    return false;
  };

  const bool ready = site.waitFor("ready", 30) && shows(187, 550, 0xFF0000) && shows(187, 300, 0x0000FF);
  if (!ready) stop();
  ASSERT_TRUE(ready) << e2e::readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(x.click(187, 300));
  const bool opened = site.waitFor("asked", 20) && shows(187, 550, 0xFFFFFF) && shows(187, 300, 0xFFFFFF);
  if (!opened) stop();
  ASSERT_TRUE(opened) << "the chat screen never covered the page " << e2e::readFile(tmp.file("stderr.txt"));
  // Its back button sits at the top left, below the status bar.
  ASSERT_TRUE(x.click(30, 42));
  const bool back = shows(187, 550, 0xFF0000);
  stop();
  EXPECT_TRUE(back) << e2e::readFile(tmp.file("stderr.txt"));
}

}  // namespace
