// The scanner in the real app: a page asks for a scan ("qrcoder", mode "0"), the
// scanner comes up over the page with the camera's picture behind its window
// (checked in the app's screenshot and in a capture of the X display), and a
// code in front of the camera reaches the page function, which reports it to
// the site.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#b03060;height:2000px"><script>
REPORT
function scanned(t) { report('scanned', t); }
window.addEventListener('load', function () {
  setTimeout(function () {
    ZRQJSBridge({methodName: 'qrcoder', controlQRCodeResult: '0', callbackMethod: 'scanned'});
    report('asked', '1');
  }, 300);
});
</script></body></html>)";

constexpr std::uint32_t kCamera = 0x28a0c8;  // the colour of the camera's picture
constexpr std::uint32_t kPageColour = 0xb03060;
const std::string kCode = "e2e 扫码 ok";

// The pixels of a PNG file.
std::optional<XCapture> fromPng(const std::string& path) {
  plat::ImagePtr image = plat::Image::fromFile(path, 1);
  if (!image) return std::nullopt;
  XCapture p;
  p.width = image->pixelWidth();
  p.height = image->pixelHeight();
  for (std::uint32_t word : image->frame(0).pixels) p.rgb.push_back(word & 0xffffff);
  return p;
}

// The X server's picture of the app's window.
std::optional<XCapture> captureWindow(XDisplay& display) {
  std::optional<std::string> dump = display.run({"xwd", "-silent", "-name", "Demo Shop"});
  return dump ? XCapture::fromXwd(*dump) : std::nullopt;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 4) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

std::uint32_t dimmed(std::uint32_t rgb, double keep) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= static_cast<std::uint32_t>(((rgb >> shift) & 0xff) * keep + 0.5) << shift;
  return out;
}

// The window's top left corner on the display (xwininfo's report).
std::optional<std::pair<int, int>> windowOrigin(XDisplay& display) {
  std::optional<std::string> info = display.run({"xwininfo", "-name", "Demo Shop"});
  if (!info) return std::nullopt;
  std::optional<int> x, y;
  std::istringstream lines(*info);
  for (std::string line; std::getline(lines, line);) {
    int v = 0;
    if (std::sscanf(line.c_str(), " Absolute upper-left X: %d", &v) == 1) x = v;
    if (std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &v) == 1) y = v;
  }
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

// Captures the window until `shows` holds for the capture, for up to `seconds`.
std::optional<XCapture> waitForWindow(XDisplay& display, const std::function<bool(const XCapture&)>& shows,
                                      double seconds) {
  std::optional<XCapture> screen;
  const bool shown = Site::waitUntil(
      [&] {
        return (screen = captureWindow(display)) && screen->width == 375 && screen->height == 667 && shows(*screen);
      },
      seconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });  // a capture is a process
  return shown ? screen : std::nullopt;
}

// The scanner has slid all the way in: the camera's dimmed picture from its
// top bar to its bottom.
bool showsScanner(const XCapture& p) {
  const std::uint32_t dim = dimmed(kCamera, 0.75);
  return near(p.at(20, 300), dim) && near(p.at(187, 150), dim) && near(p.at(120, 30), dimmed(dim, 0.7));
}

// A picture of the camera's colour, with a QR code of `code` in the middle when given.
std::string cameraPicture(const testsupport::TempDir& tmp, const std::string& code) {
  plat::Image::Frame f;
  f.width = 750;
  f.height = 1334;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0xff000000u | kCamera);
  if (!code.empty()) {
    const std::string qr = tmp.file("qr.png");
    EXPECT_EQ(std::system(("qrencode -s 8 -m 2 -o " + qr + " -- '" + code + "'").c_str()), 0);
    plat::ImagePtr q = plat::Image::fromFile(qr, 1);
    const int x0 = (f.width - q->pixelWidth()) / 2, y0 = (f.height - q->pixelHeight()) / 2;
    for (int y = 0; y < q->pixelHeight(); ++y)
      for (int x = 0; x < q->pixelWidth(); ++x)
        f.pixels[static_cast<std::size_t>(y0 + y) * f.width + x0 + x] = q->frame(0).pixels[y * q->pixelWidth() + x];
  }
  std::vector<plat::Image::Frame> frames;
  frames.push_back(std::move(f));
  const std::string path = tmp.file(code.empty() ? "camera.png" : "camera-code.png");
  EXPECT_TRUE(plat::Image::fromFrames(std::move(frames))->writePng(path));
  return path;
}

// appshell on the site, its camera showing `picture`, at one pixel a point so
// that the window fits the display, with `extra` arguments; its process.
pid_t startShell(XDisplay& display, const testsupport::TempDir& tmp, Site& site, const std::string& picture,
                 const std::vector<std::string>& extra) {
  const std::string bundle = makeBundle(tmp.path(), [&](plat::Value& config) {
    config["MainUrl"] = site.origin() + "/";
    config["is_qcode"] = "1";
    config["is_bottom_menu"] = "0";
    config["qrcode_text_title"] = "扫一扫";
  });
  EXPECT_FALSE(bundle.empty());
  std::vector<std::string> args{"env",
                                "GDK_SCALE=1",
                                APPSHELL_EXE,
                                "--bundle",
                                bundle,
                                "--data-dir",
                                tmp.file("data"),
                                "--build-setting",
                                "reachability_host=127.0.0.1",
                                "--build-setting",
                                "camera_source=filesrc location=" + picture + " ! pngdec ! imagefreeze"};
  args.insert(args.end(), extra.begin(), extra.end());
  return display.spawn(args, tmp.file("stderr.txt"));
}

// Whether the app ended by itself, with status 0.
bool endedWell(XDisplay& display, pid_t app) {
  const std::optional<int> status = display.wait(app, 45);
  return status && *status == 0;
}

TEST(ScannerEndToEnd, APagesScanShowsTheScannerOverThePage) {
  XDisplay display(800, 800);
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site = pageSite(kPage);
  const std::string shot = tmp.file("shot.png");
  const pid_t app =
      startShell(display, tmp, site, cameraPicture(tmp, ""), {"--screenshot", shot, "--exit-after", "20"});
  ASSERT_GT(app, 0);
  const bool asked = site.waitFor("asked", 18);
  // The display, once the scanner has slid in and the camera shows.
  std::optional<XCapture> screen = asked ? waitForWindow(display, showsScanner, 12) : std::nullopt;
  ASSERT_TRUE(endedWell(display, app)) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(asked) << readFile(tmp.file("stderr.txt"));
  EXPECT_TRUE(site.reportsOf("scanned").empty());  // a picture without a code reads nothing
  std::optional<XCapture> saved = fromPng(shot);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(screen) << "no capture of the X display";
  // The window on the display is in points; the screenshot at the profile's pixel size.
  ASSERT_EQ(screen->width, 375);
  ASSERT_EQ(screen->height, 667);
  ASSERT_EQ(saved->width, 750);
  ASSERT_EQ(saved->height, 1334);
  // Beside and below the window, the camera's picture under the dimming; in the
  // top bar, darker still; nowhere the page.
  struct Point {
    int x, y;
    std::uint32_t rgb;
  };
  const std::uint32_t dim = dimmed(kCamera, 0.75);
  for (const Point& p : {Point{20, 300, dim}, Point{355, 500, dim}, Point{187, 150, dim}, Point{187, 480, dim},
                         Point{120, 30, dimmed(dim, 0.7)}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(near(saved->at(2 * p.x, 2 * p.y), p.rgb)) << std::hex << saved->at(2 * p.x, 2 * p.y) << " != " << p.rgb;
    EXPECT_TRUE(near(screen->at(p.x, p.y), p.rgb)) << std::hex << screen->at(p.x, p.y) << " != " << p.rgb;
  }
  // Inside the window the picture is undimmed (away from the scan line's path, along the frame's side).
  EXPECT_TRUE(near(screen->at(70, 333), kCamera) || near(screen->at(75, 340), kCamera))
      << std::hex << screen->at(70, 333);
  int pageLike = 0;
  for (int y = 0; y < screen->height; y += 7)
    for (int x = 0; x < screen->width; x += 7) pageLike += near(screen->at(x, y), kPageColour, 12);
  EXPECT_EQ(pageLike, 0);
}

TEST(ScannerEndToEnd, ACodeInFrontOfTheCameraReachesThePageFunction) {
  XDisplay display(800, 800);
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site = pageSite(kPage);
  const pid_t app = startShell(display, tmp, site, cameraPicture(tmp, kCode), {"--exit-after", "20"});
  ASSERT_GT(app, 0);
  const bool scanned = site.waitFor("scanned", 30);
  ASSERT_TRUE(endedWell(display, app)) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(scanned) << readFile(tmp.file("stderr.txt"));
  EXPECT_EQ(site.reportsOf("scanned"), std::vector<std::string>{kCode});
}

TEST(ScannerEndToEnd, TheBackButtonClosesTheScannerInTheRealWindow) {
  XDisplay display(800, 800);
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site = pageSite(kPage);
  const pid_t app = startShell(display, tmp, site, cameraPicture(tmp, ""), {"--exit-after", "40"});
  ASSERT_GT(app, 0);
  const bool shown = site.waitFor("asked", 18) && waitForWindow(display, showsScanner, 12).has_value();
  std::optional<std::pair<int, int>> origin = windowOrigin(display);
  bool pageBack = false;
  std::optional<XCapture> pageShown;
  if (shown && origin) {
    // A click on the back button at the top left of the scanner's bar.
    EXPECT_TRUE(display.click(origin->first + 25, origin->second + 42));
    // The scanner goes: the page controller's bar (NavBarBgColor of the bundled
    // configuration) is back on the display and the camera's picture is gone.
    pageBack = waitForWindow(
                   display,
                   [](const XCapture& p) {
                     return near(p.at(25, 42), 0x2e7d32) && !near(p.at(20, 300), dimmed(kCamera, 0.75));
                   },
                   10)
                   .has_value();
    // The page under the scanner is shown again by its real web widget, not white.
    pageShown = waitForWindow(
        display,
        [](const XCapture& p) { return near(p.at(187, 400), kPageColour, 12) && near(p.at(30, 600), kPageColour, 12); },
        15);
  }
  ASSERT_TRUE(endedWell(display, app)) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(shown) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(origin);
  EXPECT_TRUE(pageBack) << "the scanner did not close after the back button";
  if (!pageShown) {
    std::optional<XCapture> last = captureWindow(display);
    ADD_FAILURE() << "the page stayed blank after the scanner closed: " << std::hex << (last ? last->at(187, 400) : 0u);
  }
  EXPECT_TRUE(site.reportsOf("scanned").empty());
}

}  // namespace
}  // namespace e2e
