// The long-press menu and the photo browser in the real app, seen and touched
// as a user does: the pointer held on a linked QR picture brings up the sheet,
// its decode action hands the code to the page, and the page never takes the
// held button's release as a click on the link; a click on a marked picture
// opens the photo browser at that picture; back closes it, also after swipes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/RealWindow.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

constexpr int kScale = 2, kWidth = 750, kHeight = 1334;
constexpr std::uint32_t kPage = 0x20407f, kFrame = 0xe0a020, kPanel = 0xf7f7f7;
constexpr std::uint32_t kPictures[] = {0x2e7d32, 0xc62828, 0x6a1b9a};
const std::string kCode = "长按 e2e ok";

// The page: a QR picture linking to "/linked", then three marked pictures with
// a marked DIV among them; its qrResult function reports the decoded text.
std::string page() {
  std::string p = std::string(
                      "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                      "<meta name='viewport' content='width=device-width'></head>"
                      "<body style='margin:0;background:#20407f;height:100vh'><script>") +
                  kReportScript +
                  "function qrResult(t){report('qr',t);}"
                  "window.addEventListener('load',function(){report('shown','1');});</script>"
                  "<a href='/linked'><img src='/qr.png' "
                  "style='position:absolute;left:40px;top:40px;width:240px;height:240px'></a>"
                  "<div style='position:absolute;left:20px;top:320px'>";
  for (int i = 0; i < 3; ++i) {
    if (i == 1) p += "<div class='zrqImgClick' style='display:inline-block;width:10px'></div>";
    p +=
        "<img class='zrqImgClick' src='/p" + std::to_string(i + 1) + ".png' style='width:90px;height:60px;margin:8px'>";
  }
  return p + "</div></body></html>";
}

std::string pngOf(plat::Image::Frame f, const std::string& path) {
  std::vector<plat::Image::Frame> frames;
  frames.push_back(std::move(f));
  EXPECT_TRUE(plat::Image::fromFrames(std::move(frames))->writePng(path));
  return readFile(path);
}

// A QR code of `text` on white inside a 24-pixel frame of kFrame.
std::string qrPicture(const testsupport::TempDir& tmp) {
  const std::string qr = tmp.file("code.png");
  EXPECT_EQ(std::system(("qrencode -s 8 -m 3 -o " + qr + " -- '" + kCode + "'").c_str()), 0);
  plat::ImagePtr code = plat::Image::fromFile(qr, 1);
  plat::Image::Frame f;
  f.width = f.height = code->pixelWidth() + 48;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0xff000000u | kFrame);
  for (int y = 0; y < code->pixelHeight(); ++y)
    for (int x = 0; x < code->pixelWidth(); ++x)
      f.pixels[static_cast<std::size_t>(y + 24) * f.width + x + 24] = code->frame(0).pixels[y * code->pixelWidth() + x];
  return pngOf(std::move(f), tmp.file("qr.png"));
}

std::string solidPicture(const testsupport::TempDir& tmp, std::uint32_t rgb, int n) {
  plat::Image::Frame f;
  f.width = 120;
  f.height = 80;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0xff000000u | rgb);
  return pngOf(std::move(f), tmp.file("p" + std::to_string(n) + ".png"));
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

class RealWindowPhotos : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.server().Get(
        "/", [](const httplib::Request&, httplib::Response& r) { r.set_content(page(), "text/html; charset=utf-8"); });
    const std::string qr = qrPicture(tmp_);
    site_.server().Get("/qr.png",
                       [qr](const httplib::Request&, httplib::Response& r) { r.set_content(qr, "image/png"); });
    for (int i = 0; i < 3; ++i) {
      const std::string png = solidPicture(tmp_, kPictures[i], i + 1);
      site_.server().Get("/p" + std::to_string(i + 1) + ".png",
                         [png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    }
    site_.server().Get("/r", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    site_.server().Get("/linked", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<html><body style='background:#fff'>linked</body></html>", "text/html");
    });
    site_.start();
    ASSERT_TRUE(display_.ok()) << "no Xvfb";
    app_ = startPhoneApp(display_, kScale, tmp_.file("run"), tmp_.file("data"), [&](plat::Value& config) {
      config["MainUrl"] = site_.url("/");
      config["is_bottom_menu"] = "0";
      for (const char* key :
           {"is_qcode", "longClickSaveImage", "longClickCopyImageUrl", "JSControlOpenUrl", "longClickCopyUrl"})
        config[key] = "1";
      config["qrCallbackType"] = "0";
    });
    ASSERT_TRUE(app_) << "no bundle";
    ASSERT_TRUE(eventually([&] { return (window_ = findWindow(display_, kWidth, kHeight)).has_value(); }))
        << "no window";
  }

  Picture window() { return capture(display_).crop(window_->x, window_->y, window_->width, window_->height); }
  std::optional<Box> waitForColour(std::uint32_t rgb, int minimum = 200) {
    std::optional<Box> box;
    eventually([&] { return (box = findColour(window(), rgb, 8, minimum)).has_value(); });
    return box;
  }
  bool reported(const std::string& key, const std::string& value) {
    for (const auto& r : site_.requests())
      if (r.path == "/r" && r.query.find("k=" + key) != std::string::npos) {
        httplib::Params params;
        httplib::detail::parse_query_text(r.query, params);
        for (auto& [k, v] : params)
          if (k == "v" && v == value) return true;
      }
    return false;
  }
  bool requested(const std::string& path) {
    for (const auto& r : site_.requests())
      if (r.path == path) return true;
    return false;
  }
  bool hold(int x, int y, double seconds) {
    return display_
        .run({"xdotool", "mousemove", "--sync", std::to_string(window_->x + x), std::to_string(window_->y + y),
              "mousedown", "1", "sleep", std::to_string(seconds), "mouseup", "1"})
        .has_value();
  }
  void clickAt(int x, int y) { EXPECT_TRUE(display_.click(window_->x + x, window_->y + y)); }

  testsupport::TempDir tmp_;
  testsupport::LocalHttpServer site_;
  XDisplay display_{800, 1400};
  std::unique_ptr<AppshellProcess> app_;
  std::optional<Box> window_;
};

TEST_F(RealWindowPhotos, AHeldPointerOnALinkedCodeShowsTheSheetAndItsDecodeReachesThePage) {
  ASSERT_TRUE(eventually([&] { return reported("shown", "1"); })) << "the page never loaded";
  std::optional<Box> code = waitForColour(kFrame, 2000);
  ASSERT_TRUE(code) << "the QR picture is not on the display";
  ASSERT_TRUE(hold(code->centerX(), code->centerY(), 1.6));

  // The sheet: the page dimmed, a cancel panel at the bottom and above it a
  // panel of five rows (the fixed titles of a linked picture with a code).
  Picture sheet;
  ASSERT_TRUE(eventually([&] {
    sheet = window();
    return near(sheet.at(kWidth / 2, kHeight - 2 * (8 + 28)), kPanel, 4);
  })) << "no sheet at the bottom";
  sheet.savePng(tmp_.file("sheet.png"));
  const int bottom = kHeight - 2 * 8;
  const int cancelTop = bottom - 2 * 57, mainBottom = cancelTop - 2 * 8, mainTop = mainBottom - 2 * 5 * 57;
  EXPECT_FALSE(near(sheet.at(kWidth / 2, cancelTop - 8), kPanel, 4)) << "a gap between the two panels";
  EXPECT_TRUE(near(sheet.at(40, mainTop + 6), kPanel, 4)) << "five rows above the cancel panel";
  EXPECT_FALSE(near(sheet.at(40, mainTop - 8), kPanel, 4)) << "no sixth row";
  EXPECT_FALSE(near(sheet.at(4, 300), kPage, 4)) << "the page is dimmed behind the sheet";

  // The second row, "二维码识别", sends the code to the page's qrResult.
  clickAt(kWidth / 2, mainTop + 2 * 57 + 57);
  EXPECT_TRUE(eventually([&] { return reported("qr", kCode); })) << "the page did not receive the code";
  EXPECT_TRUE(eventually([&] { return near(window().at(4, 300), kPage, 4); })) << "the sheet did not close";

  // The page is left as it was and still takes clicks: a click on a marked
  // picture opens the browser. By then a click made of the held button's
  // release would long have loaded the link.
  std::optional<Box> second = waitForColour(kPictures[1]);
  ASSERT_TRUE(second);
  clickAt(second->centerX(), second->centerY());
  EXPECT_TRUE(eventually([&] { return near(window().at(kWidth / 2, kHeight / 2), kPictures[1]); }))
      << "the page took no click after the long press";
  EXPECT_FALSE(requested("/linked")) << "the release of the long press followed the link";
}

TEST_F(RealWindowPhotos, AClickOnTheSecondMarkedPictureOpensTheBrowserThereAndBackClosesIt) {
  ASSERT_TRUE(eventually([&] { return reported("shown", "1"); })) << "the page never loaded";
  std::optional<Box> second = waitForColour(kPictures[1]);
  ASSERT_TRUE(second) << "the marked pictures are not on the display";
  clickAt(second->centerX(), second->centerY());

  // The browser: black, the second picture at its own size (120 x 80 points) in
  // the middle, once it has slid in from the right.
  Picture shown;
  ASSERT_TRUE(eventually([&] {
    shown = window();
    std::optional<Box> at = findColour(shown, kPictures[1], 8, 200);
    return near(shown.at(kWidth / 2, kHeight / 2), kPictures[1]) && near(shown.at(20, kHeight - 200), 0x000000, 4) &&
           at && std::abs(at->centerX() - kWidth / 2) <= 4;
  })) << "the browser did not show the second picture";
  shown.savePng(tmp_.file("browser.png"));
  std::optional<Box> picture = findColour(shown, kPictures[1], 8, 200);
  ASSERT_TRUE(picture);
  EXPECT_NEAR(picture->width, 240, 4);
  EXPECT_NEAR(picture->height, 160, 4);
  EXPECT_NEAR(picture->centerX(), kWidth / 2, 4);
  EXPECT_NEAR(picture->centerY(), kHeight / 2, 4);
  EXPECT_FALSE(findColour(shown, kPictures[0], 8, 200)) << "only the tapped picture's page is shown";

  // Back (the top left of the browser's bar) closes it: the page is there again.
  clickAt(2 * 25, 2 * (20 + 22));
  EXPECT_TRUE(eventually([&] { return near(window().at(4, 300), kPage, 4); })) << "the browser did not close";
  EXPECT_TRUE(waitForColour(kPictures[1]));
}

TEST_F(RealWindowPhotos, AfterSwipesEitherWayTheBrowsersBackButtonStillClosesIt) {
  ASSERT_TRUE(eventually([&] { return reported("shown", "1"); })) << "the page never loaded";
  std::optional<Box> second = waitForColour(kPictures[1]);
  ASSERT_TRUE(second) << "the marked pictures are not on the display";
  clickAt(second->centerX(), second->centerY());
  // The page of that picture, settled in the middle.
  auto showing = [&](std::uint32_t picture) {
    return eventually([&] {
      Picture w = window();
      std::optional<Box> box = findColour(w, picture, 8, 200);
      return box && std::abs(box->centerX() - kWidth / 2) <= 2 && near(w.at(20, kHeight - 200), 0x000000, 4);
    });
  };
  ASSERT_TRUE(showing(kPictures[1])) << "the browser did not open";
  // Swipes to the next page and back, twice: each page comes in over the one
  // before it.
  const int y = window_->y + kHeight / 2 + 200;
  struct Swipe {
    int from, to;
    std::uint32_t then;
  };
  // (No drag starts where the pointer already is: a synchronous move there would wait.)
  for (const Swipe& s : {Swipe{640, 100, kPictures[2]}, Swipe{110, 650, kPictures[1]}, Swipe{640, 100, kPictures[2]},
                         Swipe{110, 650, kPictures[1]}}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a person's swipes lie apart
    ASSERT_TRUE(drag(display_, window_->x + s.from, y, window_->x + s.to, y, 12));
    ASSERT_TRUE(showing(s.then)) << "the swipe to " << std::hex << s.then << " did not bring its page";
  }
  // The bar stays over the pages: back closes the browser.
  clickAt(2 * 25, 2 * (20 + 22));
  EXPECT_TRUE(eventually([&] { return near(window().at(4, 300), kPage, 4); })) << "the back button took no click";
}

}  // namespace
}  // namespace e2e
