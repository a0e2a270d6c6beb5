// The default build in the real app: a desktop has none of the phone's outside
// apps and services. Shares straight to WeChat, QQ and Weibo and a mini-program
// launch answer the page nothing; the carrier login shows its no-mobile-data
// message over the window; Sign in with Apple shows its unavailable alert and
// hands the page no user; the share panel holds only the system share and the
// copy-link items, although the bundle declares all three apps' ids.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin:0;background:#3355cc">
<button id="b" style="display:block;width:100%;height:90vh;border:0;background:transparent" onclick="clicked()"></button>
<script>
REPORT
var clicks = 0;
function clicked() {
  clicks++;
  if (clicks === 1) ZRQJSBridge({methodName: 'JsSignInWithApple', callbackMethod: 'apple'});
  else ZRQJSBridge({methodName: 'share', title: 't', content: 'c', callbackMethod: 'shared'});
}
function shared(t) { report('shared', t); }
function apple(t) { report('apple', t); }
function carrier(t) { report('carrier', t); }
function mini(t) { report('mini', t); }
window.addEventListener('load', function () {
  ['WEIXIN', 'WEIXIN_TIMELINE', 'QQ', 'QZONE', 'SINA'].forEach(function (p) {
    ZRQJSBridge({methodName: 'ShareImgWithTxt', platform: p, title: 't', callbackMethod: 'shared'});
  });
  ZRQJSBridge({methodName: 'OpenMiniProgram', name: 'gh_1', path: 'pages/a', type: 0, callbackMethod: 'mini'});
  ZRQJSBridge({methodName: 'OXlogin', callbackMethod: 'carrier'});
  report('ready', '1');
});
</script></body></html>)PAGE";

using e2e::Site;

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 16) { return e2e::nearColour(a, b, tolerance); }
bool waitUntil(const std::function<bool()>& done, double seconds) { return Site::waitUntil(done, seconds); }

// Pixels of the light grey overlay in the middle band of the 375 x 667 window.
int overlayPixels(const e2e::XCapture& c) {
  int n = 0;
  for (int y = 290; y < 376; y += 2)
    for (int x = 40; x < 335; x += 2) n += near(c.at(x, y), 0xe6e6e6, 14) ? 1 : 0;
  return n;
}

// The panel's one row of items on the 375 x 667 screen: the grid is 0.16 x 667
// high above the 50-point bar; a column is a quarter of the width.
constexpr double kGridTop = 667 - 50 - 0.16 * 667;
int column(int i) { return static_cast<int>(375.0 / 4 * i + 375.0 / 8); }
int iconCentre() { return static_cast<int>(kGridTop + (0.16 * 667 - 65 - 15) / 2 + 32.5); }

TEST(AbsentAppsEndToEnd, TheDefaultBuildOffersNoAppItemsAnswersNoShareAndNoAppleUserAndShowsTheCarrierText) {
  e2e::XDisplay x{500, 800};
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::TempDir tmp;
  e2e::Site site = e2e::pageSite(kPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["is_share"] = "1";
    c["JSControlOpenUrl"] = "0";
    c["jsOpenXCX"] = "1";
    c["isOXSai"] = "1";
    c["OXapp_id"] = "app-e2e";
    c["JsSignInWithApple"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const std::string errFile = tmp.file("stderr.txt");
  pid_t app =
      x.spawn({"env", "GDK_SCALE=1", APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--device",
               "iphone8", "--verbose", "--build-setting", "reachability_host=127.0.0.1", "--exit-after", "60"},
              errFile);
  ASSERT_GT(app, 0);
  auto stop = [&] {
    if (app <= 0) return;
    ::kill(app, SIGTERM);
    x.wait(app, 10);
    app = 0;
  };
  ASSERT_TRUE(site.waitFor("ready", 30)) << e2e::readFile(errFile);

  // The carrier library sees no mobile data: its message shows over the page for
  // 1.5 s, then the page is all there again.
  std::optional<e2e::XCapture> cap;
  const bool message = waitUntil(
      [&] {
        cap = x.capture();
        return cap && cap->width >= 375 && overlayPixels(*cap) > 300;
      },
      20);
  ASSERT_TRUE(message) << "no message over the page: " << (cap ? overlayPixels(*cap) : -1) << "\n"
                       << e2e::readFile(errFile);
  ASSERT_TRUE(waitUntil(
      [&] {
        cap = x.capture();
        return cap && overlayPixels(*cap) == 0 && near(cap->at(187, 333), 0x3355cc, 4);
      },
      10))
      << "the message did not go";
  EXPECT_NE(e2e::readFile(errFile).find("网路信息"), std::string::npos);

  // Sign in with Apple: the alert (a light panel across the middle), no user.
  ASSERT_TRUE(x.click(187, 150));
  const auto alert = [](const e2e::XCapture& c) {
    return near(c.at(187, 333), 0xf7f7f7, 2) && near(c.at(70, 333), 0xf7f7f7, 2);
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        cap = x.capture();
        return cap && alert(*cap);
      },
      20))
      << "no alert\n"
      << e2e::readFile(errFile);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its entrance has ended
  cap = x.capture();
  ASSERT_TRUE(cap && alert(*cap));
  int line = 333;
  while (line + 1 < 667 && near(cap->at(300, line), 0xf7f7f7)) ++line;
  ASSERT_LT(line, 600);
  ASSERT_TRUE(x.click(187, line + 22));  // "确定"
  ASSERT_TRUE(waitUntil(
      [&] {
        cap = x.capture();
        return cap && near(cap->at(187, 333), 0x3355cc, 4);
      },
      10))
      << "the alert did not go";

  // The panel: the system share and the copy link in the first two columns, the
  // third column empty.
  bool panel = false;
  for (int attempt = 0; attempt < 3 && !panel; ++attempt) {
    ASSERT_TRUE(x.click(187, 150));
    panel = waitUntil(
        [&] {
          cap = x.capture();
          return cap && near(cap->at(column(1), iconCentre()), 0x5a5a5f, 24);
        },
        10);
  }
  ASSERT_TRUE(panel) << "no panel with the copy-link item second: " << std::hex
                     << (cap ? cap->at(column(1), iconCentre()) : 0) << "\n"
                     << e2e::readFile(errFile);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // its items have settled
  cap = x.capture();
  ASSERT_TRUE(cap);
  for (int dy = -30; dy <= 30; dy += 5)
    EXPECT_TRUE(near(cap->at(column(2), iconCentre() + dy), 0xffffff, 6))
        << dy << ": " << std::hex << cap->at(column(2), iconCentre() + dy);
  ASSERT_TRUE(x.click(column(0), iconCentre()));
  EXPECT_TRUE(waitUntil([&] { return e2e::readFile(errFile).find("选中系统分享项") != std::string::npos; }, 10));
  stop();

  const std::string log = e2e::readFile(errFile);
  EXPECT_TRUE(site.reportsOf("shared").empty()) << log;
  EXPECT_TRUE(site.reportsOf("mini").empty());
  EXPECT_TRUE(site.reportsOf("apple").empty());
  EXPECT_TRUE(site.reportsOf("carrier").empty());
  EXPECT_EQ(log.find("选中微信"), std::string::npos);
}

}  // namespace
