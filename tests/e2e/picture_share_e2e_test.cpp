// Picture shares in the real app, on the window at its pixel size (750 x 1334):
// a real click on the page's upper half sends "ShareCImgByPlatform" with
// "WEIXIN"; the simulated WeChat app (which writes what it receives to its
// outbox folder) gets an image message whose picture is a PNG of the window,
// matching a capture of the display, the page hears "1", and the pictures
// folder stays empty. A click on the lower half sends "systemShareImgs" with
// four 4000 x 3000 pictures of the local site: the desktop share sheet shows,
// and a real click on its "存储到相册" row puts four 640 x 480 pictures into the
// pictures folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const char* kPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Pictures</title></head>
<body style="margin:0;height:100vh;overflow:hidden;user-select:none;-webkit-user-select:none">
<div id="cut" style="height:50vh;background:#cc3333;color:#fff;font-size:40px"
  onclick="ZRQJSBridge({methodName:'ShareCImgByPlatform', platform:'WEIXIN', callbackMethod:'onCut'})">截图 ■ ▲</div>
<div id="imgs" style="height:50vh;background:#3355cc;color:#ff0;font-size:40px"
  onclick="ZRQJSBridge({methodName:'systemShareImgs', images:[IMAGES]})">四张图片</div>
<script>
REPORT
function onCut(text) { report('cut', text); }
window.addEventListener('load', function () { report('ready', '1'); });
</script></body></html>)PAGE";

using e2e::nearColour;

std::vector<fs::path> filesIn(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
  return out;
}

TEST(PictureShareEndToEnd, AScreenshotReachesWeChatAsThePictureOfTheWindowAndFourPicturesReachTheSheet) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok());
  testsupport::TempDir tmp;
  const std::string home = tmp.file("home"), pictures = home + "/Pictures", outbox = tmp.file("outbox");
  fs::create_directories(pictures);
  testsupport::writeText(tmp.file("xdg-config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");

  plat::Image::Frame f;
  f.width = 4000;
  f.height = 3000;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0xff2288aau);
  const std::string big = plat::Image::fromFrames({std::move(f)})->pngData();
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [&](const httplib::Request&, httplib::Response& res) {
      std::string page = kPage, images;
      for (int i = 0; i < 4; ++i) images += std::string(i ? "," : "") + "'" + site.origin() + "/big" + std::to_string(i) + ".png'";
      e2e::replaceAll(page, "REPORT", e2e::kReportScript);
      e2e::replaceAll(page, "IMAGES", images);
      res.set_content(page, "text/html; charset=utf-8");
    });
    s.Get(R"(/big\d\.png)", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "image/png"); });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["is_share"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const std::string errFile = tmp.file("stderr.txt");
  // --screenshot renders at the profile's scale: the window is 750 x 1334 pixels.
  const pid_t app = x.spawn({"env", "HOME=" + home, "XDG_CONFIG_HOME=" + tmp.file("xdg-config"), APPSHELL_EXE,
                             "--bundle", bundle, "--data-dir", tmp.file("data"), "--device", "iphone8", "--verbose",
                             "--build-setting", "reachability_host=127.0.0.1", "--build-setting",
                             "simulated_platform_answer=success", "--build-setting",
                             "simulated_platform_outbox=" + outbox, "--screenshot", tmp.file("shot.png"),
                             "--exit-after", "100"},
                            errFile);
  ASSERT_GT(app, 0);
  const auto stop = [&] {
    ::kill(app, SIGTERM);
    x.wait(app, 10);
  };
  if (!site.waitFor("ready", 30)) stop();
  ASSERT_FALSE(site.reportsOf("ready").empty()) << e2e::readFile(errFile);
  std::optional<e2e::XCapture> cap;
  const bool shown = e2e::Site::waitUntil([&] {
    cap = x.capture();
    return cap && cap->width >= 750 && nearColour(cap->at(375, 1200), 0x3355cc) && nearColour(cap->at(700, 500), 0xcc3333);
  }, 20);
  if (!shown) stop();
  ASSERT_TRUE(shown) << "the page never showed\n" << e2e::readFile(errFile);

  // The screenshot share: a real click on the red half.
  ASSERT_TRUE(x.click(375, 500));
  if (!site.waitFor("cut", 30)) stop();
  ASSERT_FALSE(site.reportsOf("cut").empty()) << e2e::readFile(errFile);
  EXPECT_EQ(site.reportsOf("cut").front(), "1");
  const std::optional<e2e::XCapture> window = x.capture();
  ASSERT_TRUE(window);
  std::optional<plat::Value> message = plat::Value::fromJson(e2e::readFile(outbox + "/wechat-1.json"));
  ASSERT_TRUE(message) << e2e::readFile(errFile);
  EXPECT_EQ((*message)["kind"].asString(), "image");
  EXPECT_EQ((*message)["scene"].asInteger(), 0);
  const std::string png = e2e::readFile(outbox + "/wechat-1-image");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  plat::ImagePtr sent = plat::Image::fromData(png);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->pixelWidth(), 750);
  ASSERT_EQ(sent->pixelHeight(), 1334);
  // The picture is what the display shows (the two halves, their texts, the bar).
  int differing = 0;
  for (int y = 0; y < 1334; ++y)
    for (int px = 0; px < 750; ++px) {
      const plat::Color c = sent->pixelAt(px, y);
      const std::uint32_t rgb = (static_cast<std::uint32_t>(c.r * 255 + 0.5) << 16) |
                                (static_cast<std::uint32_t>(c.g * 255 + 0.5) << 8) |
                                static_cast<std::uint32_t>(c.b * 255 + 0.5);
      if (!nearColour(rgb, window->at(px, y), 24)) ++differing;
    }
  EXPECT_LT(differing, 750 * 1334 / 100) << "pixels that differ from the display";
  EXPECT_TRUE(filesIn(pictures).empty()) << "the screenshot was kept in the pictures folder";

  // Four pictures through the share sheet: a real click on the blue half, then on
  // the sheet's lower row ("存储到相册", under "复制图片"), 8 + 57 + 8 points
  // above the bottom of the 667-point screen, 57 points high.
  ASSERT_TRUE(x.click(375, 1100));
  const int saveY = 2 * (667 - 8 - 57 - 8 - 57 / 2), cancelY = 2 * (667 - 8 - 57 / 2);
  const bool sheet = e2e::Site::waitUntil([&] {
    cap = x.capture();
    return cap && nearColour(cap->at(40, saveY), 0xf7f7f7, 4) && nearColour(cap->at(40, cancelY), 0xf7f7f7, 4) &&
           nearColour(cap->at(40, saveY - 114), 0xf7f7f7, 4) && !nearColour(cap->at(40, saveY - 228), 0xf7f7f7, 4);
  }, 30);
  if (!sheet) stop();
  ASSERT_TRUE(sheet) << "no sheet of two rows on the display: " << std::hex << (cap ? cap->at(40, saveY) : 0) << " "
                     << (cap ? cap->at(40, saveY - 228) : 0) << "\n"
                     << e2e::readFile(errFile);
  ASSERT_TRUE(x.click(375, saveY));
  std::vector<fs::path> saved;
  e2e::Site::waitUntil([&] {
    saved = filesIn(pictures);
    return saved.size() >= 4;
  }, 30);
  stop();
  ASSERT_EQ(saved.size(), 4u) << e2e::readFile(errFile);
  for (const fs::path& p : saved) {
    plat::ImagePtr image = plat::Image::fromFile(p.string(), 1);
    ASSERT_TRUE(image) << p;
    EXPECT_EQ(image->pixelWidth(), 640) << p;
    EXPECT_EQ(image->pixelHeight(), 480) << p;
  }
}

}  // namespace
