// Picture shares in the real app, on the window at its pixel size (750 x 1334):
// a real click on the page's upper half sends "ShareCImgByPlatform" with
// "WEIXIN"; the simulated WeChat app (which writes what it receives to its
// outbox folder) gets an image message whose picture is a PNG of the window,
// matching a capture of the display, the page hears "1", and the pictures
// folder stays empty. A click on the lower half sends "systemShareImgs" with
// four 4000 x 3000 pictures of the local site: the desktop share sheet shows,
// and a real click on its "存储到相册" row puts four 640 x 480 pictures into the
// pictures folder. Another page's clicks send a WeChat video and a mini-program
// card, whose pictures the simulated app receives as the site served them, and
// a text to the share sheet, whose copy row puts it on the system clipboard.
// The moments form of the multi-picture share keeps the sheet's picture rows,
// and its save row puts the pictures that could be fetched into the folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/SystemClipboard.h"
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

const char* kMediaPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Media</title></head>
<body style="margin:0;height:100vh;overflow:hidden;user-select:none;-webkit-user-select:none">
<div style="height:33vh;background:#cc3333" onclick="ZRQJSBridge({methodName:'ShareVideo', platform:'WEIXIN',
  thumbImgUrl:location.origin + '/thumb.png', title:'片', description:'d', videoUrl:'https://v.example/1',
  callbackMethod:'onVideo'})"></div>
<div style="height:33vh;background:#33cc33" onclick="ZRQJSBridge({methodName:'shareApplet',
  imageUrl:location.origin + '/thumb.png', pageUrl:'https://p.example/', appletId:'gh_1', path:'pages/a',
  title:'t', desc:'d', callbackMethod:'onApplet'})"></div>
<div style="height:34vh;background:#3355cc" onclick="ZRQJSBridge({methodName:'systemShareTxt',
  content:'https://x.example/shared text'})"></div>
<script>
REPORT
function onVideo(text) { report('video', text); }
function onApplet(text) { report('applet', text); }
window.addEventListener('load', function () { report('ready', '1'); });
</script></body></html>)PAGE";

// One click shares four addresses in the moments form, the third of which is
// no picture.
const char* kMomentsPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Moments</title></head>
<body style="margin:0;height:100vh;overflow:hidden;background:#338855"
  onclick="ZRQJSBridge({methodName:'ShareMultiImage', descript:'朋友圈', data:[location.origin + '/big.png?0',
    location.origin + '/big.png?1', location.origin + '/missing.png', location.origin + '/big.png?2']})">
<script>
REPORT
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

// A 4000 x 3000 PNG of one colour (0xAARRGGBB).
std::string bigPicture(std::uint32_t argb) {
  plat::Image::Frame f;
  f.width = 4000;
  f.height = 3000;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, argb);
  return plat::Image::fromFrames({std::move(f)})->pngData();
}

// The app on a local page at the window's pixel size (--screenshot renders at
// the profile's scale: 750 x 1334), with a pictures folder of its own and the
// simulated apps' outbox.
class PictureShareEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    fs::create_directories(pictures);
    testsupport::writeText(tmp.file("xdg-config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  }
  void TearDown() override { stop(); }
  // Serves `page` at "/" (its "REPORT" and "IMAGES" replaced) and `files`, and
  // starts the app on it; true once the page is on the display (`top` and
  // `bottom`: its colours at two points).
  bool launch(const char* page, std::map<std::string, std::string> files, std::uint32_t top, std::uint32_t bottom) {
    site = std::make_unique<e2e::Site>([this, page, files = std::move(files)](httplib::Server& s) {
      s.Get("/", [this, page](const httplib::Request&, httplib::Response& res) {
        std::string text = page, images;
        for (int i = 0; i < 4; ++i)
          images += std::string(i ? "," : "") + "'" + site->origin() + "/big.png?" + std::to_string(i) + "'";
        e2e::replaceAll(text, "REPORT", e2e::kReportScript);
        e2e::replaceAll(text, "IMAGES", images);
        res.set_content(text, "text/html; charset=utf-8");
      });
      for (const auto& [path, bytes] : files)
        s.Get(path, [bytes](const httplib::Request&, httplib::Response& res) { res.set_content(bytes, "image/png"); });
    });
    const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
      c["MainUrl"] = site->origin() + "/";
      c["is_share"] = "1";
    });
    if (bundle.empty()) return false;
    app = x.spawn({"env",
                   "HOME=" + home,
                   "XDG_CONFIG_HOME=" + tmp.file("xdg-config"),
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
                   "simulated_platform_answer=success",
                   "--build-setting",
                   "simulated_platform_apps=wechat,qq,weibo",
                   "--build-setting",
                   "simulated_platform_outbox=" + outbox,
                   "--screenshot",
                   tmp.file("shot.png"),
                   "--exit-after",
                   "100"},
                  errFile);
    if (app <= 0 || !site->waitFor("ready", 30)) return false;
    return e2e::Site::waitUntil(
        [&] {
          std::optional<e2e::XCapture> cap = x.capture();
          return cap && cap->width >= 750 && nearColour(cap->at(700, 300), top) &&
                 nearColour(cap->at(375, 1200), bottom);
        },
        20);
  }
  void stop() {
    if (app <= 0) return;
    ::kill(app, SIGTERM);
    x.wait(app, 10);
    app = 0;
  }
  std::string errors() { return e2e::readFile(errFile); }
  // Waits for `count` pictures in the pictures folder (and no more), each of w x h pixels.
  void expectSavedPictures(std::size_t count, int w, int h) {
    std::vector<fs::path> saved;
    e2e::Site::waitUntil(
        [&] {
          saved = filesIn(pictures);
          return saved.size() >= count;
        },
        30);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // none follows
    saved = filesIn(pictures);
    ASSERT_EQ(saved.size(), count) << errors();
    for (const fs::path& p : saved) {
      plat::ImagePtr image = plat::Image::fromFile(p.string(), 1);
      ASSERT_TRUE(image) << p;
      EXPECT_EQ(image->pixelWidth(), w) << p;
      EXPECT_EQ(image->pixelHeight(), h) << p;
    }
  }
  // What the simulated app wrote of its `n`th message ("wechat-1", ...), once it is there.
  std::optional<plat::Value> outboxMessage(const std::string& name) {
    std::optional<plat::Value> message;
    e2e::Site::waitUntil(
        [&] { return (message = plat::Value::fromJson(e2e::readFile(outbox + "/" + name + ".json"))).has_value(); },
        20);
    return message;
  }

  e2e::XDisplay x{800, 1400};
  testsupport::TempDir tmp;
  const std::string home = tmp.file("home"), pictures = home + "/Pictures", outbox = tmp.file("outbox");
  const std::string errFile = tmp.file("stderr.txt");
  std::unique_ptr<e2e::Site> site;
  pid_t app = 0;
};

TEST_F(PictureShareEndToEnd, AScreenshotReachesWeChatAsThePictureOfTheWindowAndFourPicturesReachTheSheet) {
  ASSERT_TRUE(launch(kPage, {{"/big.png", bigPicture(0xff2288aau)}}, 0xcc3333, 0x3355cc)) << "the page never showed\n"
                                                                                          << errors();
  std::optional<e2e::XCapture> cap;

  // The screenshot share: a real click on the red half.
  ASSERT_TRUE(x.click(375, 500));
  ASSERT_TRUE(site->waitFor("cut", 30)) << errors();
  EXPECT_EQ(site->reportsOf("cut").front(), "1");
  const std::optional<e2e::XCapture> window = x.capture();
  ASSERT_TRUE(window);
  std::optional<plat::Value> message = outboxMessage("wechat-1");
  ASSERT_TRUE(message) << errors();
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
  const bool sheet = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && nearColour(cap->at(40, saveY), 0xf7f7f7, 4) && nearColour(cap->at(40, cancelY), 0xf7f7f7, 4) &&
               nearColour(cap->at(40, saveY - 114), 0xf7f7f7, 4) && !nearColour(cap->at(40, saveY - 228), 0xf7f7f7, 4);
      },
      30);
  ASSERT_TRUE(sheet) << "no sheet of two rows on the display: " << std::hex << (cap ? cap->at(40, saveY) : 0) << " "
                     << (cap ? cap->at(40, saveY - 228) : 0) << "\n"
                     << errors();
  ASSERT_TRUE(x.click(375, saveY));
  expectSavedPictures(4, 640, 480);
}

TEST_F(PictureShareEndToEnd, TheMomentsShareOffersThePictureRowsAndItsSaveRowFillsTheAlbum) {
  ASSERT_TRUE(launch(kMomentsPage, {{"/big.png", bigPicture(0xffaa5522u)}}, 0x338855, 0x338855))
      << "the page never showed\n"
      << errors();

  // The sheet leaves out the system's own copy and save activities, but the
  // desktop's picture rows stay: "复制图片" over "存储到相册", then "取消",
  // over the dimmed page.
  ASSERT_TRUE(x.click(375, 600));
  const int saveY = 2 * (667 - 8 - 57 - 8 - 57 / 2), copyY = saveY - 114, cancelY = 2 * (667 - 8 - 57 / 2);
  std::optional<e2e::XCapture> cap;
  const bool sheet = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && nearColour(cap->at(40, saveY), 0xf7f7f7, 4) && nearColour(cap->at(40, copyY), 0xf7f7f7, 4) &&
               nearColour(cap->at(40, cancelY), 0xf7f7f7, 4) && !nearColour(cap->at(40, copyY - 114), 0xf7f7f7, 4) &&
               !nearColour(cap->at(375, 300), 0x338855, 8);
      },
      30);
  ASSERT_TRUE(sheet) << "no sheet of two picture rows on the display: " << std::hex << (cap ? cap->at(40, copyY) : 0)
                     << " " << (cap ? cap->at(40, copyY - 114) : 0) << "\n"
                     << errors();

  // Saving: the three pictures, each limited to 640 pixels (four addresses).
  ASSERT_TRUE(x.click(375, saveY));
  expectSavedPictures(3, 640, 480);
  EXPECT_TRUE(
      e2e::Site::waitUntil([&] { return (cap = x.capture()) && nearColour(cap->at(375, 300), 0x338855, 8); }, 10))
      << "the sheet did not close";
}

TEST_F(PictureShareEndToEnd, AVideoAndAMiniProgramCardReachWeChatAndATextReachesTheClipboard) {
  const std::string thumb = e2e::readFile(APPSHELL_BUNDLE "/weixin@2x.png");
  ASSERT_FALSE(thumb.empty());
  ASSERT_TRUE(launch(kMediaPage, {{"/thumb.png", thumb}}, 0xcc3333, 0x3355cc)) << "the page never showed\n" << errors();

  ASSERT_TRUE(x.click(375, 300));
  ASSERT_TRUE(site->waitFor("video", 30)) << errors();
  EXPECT_EQ(site->reportsOf("video").front(), "1");
  std::optional<plat::Value> video = outboxMessage("wechat-1");
  ASSERT_TRUE(video) << errors();
  EXPECT_EQ((*video)["kind"].asString(), "video");
  EXPECT_EQ((*video)["scene"].asInteger(), 0);
  EXPECT_EQ((*video)["title"].asString(), "片");
  EXPECT_EQ((*video)["videoUrl"].asString(), "https://v.example/1");
  EXPECT_EQ(e2e::readFile(outbox + "/wechat-1-thumb"), thumb);  // as the site served it

  ASSERT_TRUE(x.click(375, 700));
  ASSERT_TRUE(site->waitFor("applet", 30)) << errors();
  EXPECT_EQ(site->reportsOf("applet").front(), "1");
  std::optional<plat::Value> card = outboxMessage("wechat-2");
  ASSERT_TRUE(card) << errors();
  EXPECT_EQ((*card)["kind"].asString(), "miniprogram");
  EXPECT_EQ((*card)["userName"].asString(), "gh_1");
  EXPECT_TRUE(plat::Image::fromData(e2e::readFile(outbox + "/wechat-2-hdImage"))) << "no card picture";

  // The text's sheet: the text over its one row, "复制文本", above "取消".
  const int copyY = 2 * (667 - 8 - 57 - 8 - 57 / 2), cancelY = 2 * (667 - 8 - 57 / 2);
  std::optional<e2e::XCapture> cap;
  ASSERT_TRUE(x.click(375, 1200));
  const bool sheet = e2e::Site::waitUntil(
      [&] {
        cap = x.capture();
        return cap && nearColour(cap->at(40, copyY), 0xf7f7f7, 4) && nearColour(cap->at(40, cancelY), 0xf7f7f7, 4) &&
               !nearColour(cap->at(375, 300), 0xcc3333, 8);  // the page dimmed
      },
      30);
  ASSERT_TRUE(sheet) << "no sheet on the display: " << std::hex << (cap ? cap->at(40, copyY) : 0) << " "
                     << (cap ? cap->at(40, cancelY) : 0) << "\n"
                     << errors();
  ASSERT_TRUE(x.click(375, copyY));
  ::setenv("DISPLAY", x.name().c_str(), 1);
  std::optional<std::string> clip;
  e2e::Site::waitUntil(
      [&] {
        clip = e2e::systemClipboardText();
        return clip && *clip == "https://x.example/shared text";
      },
      20);
  EXPECT_EQ(clip.value_or("<none>"), "https://x.example/shared text") << errors();
}

}  // namespace
