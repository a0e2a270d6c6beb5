// The link share in the real app: a click on the page's button sends "share";
// the share panel opens over the dimmed page (checked on the X display: the
// white grid and the "取消" strip with its grey line), a real click on
// "微信好友" sends the page's link to the simulated WeChat app, which approves,
// and the page function receives "1". A second share's "复制链接" leaves the
// page's address on the system clipboard.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/SystemClipboard.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Share me</title></head>
<body style="margin:0;background:#3355cc">
<button id="b" style="display:block;width:100%;height:90vh;border:0;background:transparent;font-size:30px;color:#fff"
  onclick="ZRQJSBridge({methodName:'share', title:'%E5%88%86%E4%BA%AB', content:'c', callbackMethod:'onShare'})">分享</button>
<script>
REPORT
function onShare(text) {
  report('shared', text);
  if (text === '1') document.body.style.background = '#22aa44';
}
window.addEventListener('load', function () { report('ready', '1'); });
</script></body></html>)PAGE";

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 16) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

// Window points of the panel on the 375 x 667 screen with seven items (two
// rows): the grid is 0.16 x 667 x 2 high above the 50-point bar.
constexpr double kGridTop = 667 - 50 - 0.16 * 667 * 2;
constexpr double kRow = 0.16 * 667;  // each of the two rows
int column(int i) { return static_cast<int>(375.0 / 4 * i + 375.0 / 8); }
int row(int r) { return static_cast<int>(kGridTop + kRow * r + kRow / 2); }
// The centre of a button's icon: the 65-point image area over the 15-point title, centred.
int iconCentre(int r) { return static_cast<int>(kGridTop + kRow * r + (kRow - 65 - 15) / 2 + 32.5); }

// The app on the local page, its panel's switches as the tests need them.
class ShareEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    site = std::make_unique<e2e::Site>([](httplib::Server& s) {
      s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        std::string page = kPage;
        e2e::replaceAll(page, "REPORT", e2e::kReportScript);
        res.set_content(page, "text/html; charset=utf-8");
      });
    });
    const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
      c["MainUrl"] = site->origin() + "/";
      c["is_share"] = "1";
      c["JSControlOpenUrl"] = "0";
    });
    ASSERT_FALSE(bundle.empty());
    errFile = tmp.file("stderr.txt");
    app = x.spawn({"env",
                   "GDK_SCALE=1",
                   APPSHELL_EXE,
                   "--bundle",
                   bundle,
                   "--data-dir",
                   tmp.file("data"),
                   "--device",
                   "iphone8",
                   "--verbose",
                   "--build-setting",
                   "reachability_host=127.0.0.1",
                   "--build-setting",
                   "simulated_platform_apps=wechat,qq,weibo",
                   "--build-setting",
                   "simulated_platform_answer=success",
                   "--screenshot",
                   tmp.file("shot.png"),
                   "--exit-after",
                   "55"},
                  errFile);
    ASSERT_GT(app, 0);
    if (!site->waitFor("ready", 30)) stop();
    ASSERT_FALSE(site->reportsOf("ready").empty()) << e2e::readFile(errFile);
    std::optional<e2e::XCapture> page;
    ASSERT_TRUE(waitUntil(
        [&] {
          page = x.capture();
          return page && page->width >= 375 && near(page->at(187, 300), 0x3355cc);
        },
        20))
        << "the page never showed";
  }
  void TearDown() override { stop(); }
  void stop() {
    if (app <= 0) return;
    ::kill(app, SIGTERM);
    x.wait(app, 10);
    app = 0;
  }
  // The system clipboard's text once it is `expected` (or what it last held).
  std::optional<std::string> clipboardOnceItIs(const std::string& expected) {
    ::setenv("DISPLAY", x.name().c_str(), 1);
    std::optional<std::string> clip;
    waitUntil(
        [&] {
          clip = e2e::systemClipboardText();
          return clip && *clip == expected;
        },
        20);
    return clip;
  }

  e2e::XDisplay x{500, 800};
  testsupport::TempDir tmp;
  std::unique_ptr<e2e::Site> site;
  std::string errFile;
  pid_t app = 0;
};

TEST_F(ShareEndToEnd, ThePanelOpensAPickReachesTheSimulatedWeChatAndThePageHearsTheOutcome) {
  // The panel: white grid, white strip under a grey line, the page dimmed above.
  ASSERT_TRUE(x.click(187, 300));
  const int stripY = 667 - 25, lineY = 667 - 50;
  std::optional<e2e::XCapture> shot;
  const bool shown = waitUntil(
      [&] {
        shot = x.capture();
        return shot && shot->at(3, static_cast<int>(kGridTop) + 4) == 0xffffff && shot->at(3, stripY) == 0xffffff &&
               near(shot->at(3, lineY), 0xf0f0f0, 4) && !near(shot->at(187, 200), 0x3355cc, 4) &&
               near(shot->at(187, 200), 0x3355cc, 40);
      },
      20);
  if (!shown) stop();
  ASSERT_TRUE(shown) << "no panel on the display: " << std::hex
                     << (shot ? shot->at(3, static_cast<int>(kGridTop) + 4) : 0) << " "
                     << (shot ? shot->at(3, stripY) : 0) << " " << (shot ? shot->at(187, 200) : 0) << "\n"
                     << e2e::readFile(errFile);
  // The WeChat button's icon (green) sits in the second column of the first row.
  EXPECT_TRUE(waitUntil(
      [&] {
        shot = x.capture();
        return shot && near(shot->at(column(1), iconCentre(0)), 0x1aad19, 24);
      },
      20))
      << "no WeChat icon in the grid";

  // A real click on "微信好友": the simulated WeChat approves and the page hears "1".
  ASSERT_TRUE(x.click(column(1), row(0)));
  if (!site->waitFor("shared", 30)) stop();
  ASSERT_FALSE(site->reportsOf("shared").empty()) << e2e::readFile(errFile);
  EXPECT_EQ(site->reportsOf("shared").front(), "1");
  const std::string log = e2e::readFile(errFile);
  EXPECT_NE(log.find("选中微信好友项"), std::string::npos) << log;
  EXPECT_TRUE(waitUntil(
      [&] {
        std::optional<e2e::XCapture> cap = x.capture();
        return cap && near(cap->at(187, 300), 0x22aa44, 4);  // not dimmed: the panel has gone
      },
      15))
      << "the page's answer is not on the display (the panel did not go)";

  // Another share: "复制链接" (the seventh item: second row, third column). The
  // first click on the page after the simulated app's answer does not always
  // reach it, so the page is clicked until the panel shows.
  std::optional<e2e::XCapture> cap;
  bool again = false;
  for (int attempt = 0; attempt < 3 && !again; ++attempt) {
    ASSERT_TRUE(x.click(187, 300));
    again = waitUntil(
        [&] {
          cap = x.capture();
          return cap && near(cap->at(column(2), iconCentre(1)), 0x5a5a5f, 24);  // the buttons have moved in
        },
        10);
  }
  if (!again) stop();
  ASSERT_TRUE(again) << "the second panel never showed its copy button: " << std::hex
                     << (cap ? cap->at(column(2), iconCentre(1)) : 0) << " " << (cap ? cap->at(3, stripY) : 0) << "\n"
                     << e2e::readFile(errFile);
  ASSERT_TRUE(x.click(column(2), row(1)));
  const std::optional<std::string> clip = clipboardOnceItIs(site->origin() + "/");
  stop();
  EXPECT_EQ(clip.value_or("<none>"), site->origin() + "/") << e2e::readFile(errFile);
}

// "系统分享" shows the desktop's share sheet over the dimmed page: a grey panel of
// six rows (copy the text, the link and the picture, the app icon; the browser;
// the album; the mail) above the "取消" panel. A real click on "复制链接" leaves the page's
// address on the system clipboard and the sheet goes.
TEST_F(ShareEndToEnd, TheSystemShareShowsTheDesktopSheetWhoseCopyLinkRowFillsTheClipboard) {
  std::optional<e2e::XCapture> cap;
  ASSERT_TRUE(x.click(187, 300));
  const bool panel = waitUntil(
      [&] {
        cap = x.capture();
        return cap && near(cap->at(column(2), iconCentre(1)), 0x5a5a5f, 24);
      },
      20);
  ASSERT_TRUE(panel) << "no panel: " << std::hex << (cap ? cap->at(column(2), iconCentre(1)) : 0) << "\n"
                     << e2e::readFile(errFile);
  ASSERT_TRUE(x.click(column(1), row(1)));  // "系统分享", the sixth item
  // The sheet on the 375 x 667 screen: "取消" in a panel 8 points above the
  // bottom, the rows 57 points each in the panel 8 points above it; "复制链接"
  // is the fifth from the bottom.
  constexpr int kCancelY = 667 - 8 - 57 / 2, kRowsBottom = 667 - 8 - 57 - 8;
  const int copyLinkY = kRowsBottom - 4 * 57 - 57 / 2;
  const bool sheet = waitUntil(
      [&] {
        cap = x.capture();
        return cap && near(cap->at(20, kCancelY), 0xf7f7f7, 4) && near(cap->at(20, copyLinkY), 0xf7f7f7, 4) &&
               !near(cap->at(4, kCancelY), 0xf7f7f7, 40) && !near(cap->at(187, 100), 0x3355cc, 8);
      },
      20);
  ASSERT_TRUE(sheet) << "no share sheet on the display: " << std::hex << (cap ? cap->at(20, kCancelY) : 0) << " "
                     << (cap ? cap->at(20, copyLinkY) : 0) << " " << (cap ? cap->at(187, 100) : 0) << "\n"
                     << e2e::readFile(errFile);
  const std::string log = e2e::readFile(errFile);
  EXPECT_NE(log.find("系统分享"), std::string::npos) << log;

  ASSERT_TRUE(x.click(187, copyLinkY));
  const std::optional<std::string> clip = clipboardOnceItIs(site->origin() + "/");
  EXPECT_EQ(clip.value_or("<none>"), site->origin() + "/") << e2e::readFile(errFile);
  EXPECT_TRUE(waitUntil(
      [&] {
        cap = x.capture();
        return cap && near(cap->at(187, 300), 0x3355cc, 4);  // the sheet has gone, the page is not dimmed
      },
      15))
      << "the sheet did not go";
}

}  // namespace
