// The scanner in the real app: a page asks for a scan ("qrcoder", mode "0"), the
// scanner comes up over the page with the camera's picture behind its window
// (checked in the app's screenshot and in a capture of the X display), and a
// code in front of the camera reaches the page function, which reports it to
// the site.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "shell/SettingCipher.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#b03060;height:2000px"><script>
function report(k, v) { fetch('/r?k=' + k + '&v=' + encodeURIComponent(v)); }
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Site {
 public:
  Site() {
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
    server_.Get("/r", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m_);
      reports_[req.get_param_value("k")].push_back(req.get_param_value("v"));
      res.set_content("", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<std::string> reports(const std::string& key) {
    std::lock_guard lock(m_);
    return reports_[key];
  }
  bool waitFor(const std::string& key, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (!reports(key).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::map<std::string, std::vector<std::string>> reports_;
};

// An X server of the test's own, so that no other test's window covers the
// app's or takes its clicks; stopped at the end.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x800x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  bool ok() const { return !name_.empty(); }
  // Runs a command line on this display.
  std::string on(const std::string& command) const { return "DISPLAY=" + name_ + " " + command; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Pixels as 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Picture> fromPng(const std::string& path) {
  plat::ImagePtr image = plat::Image::fromFile(path, 1);
  if (!image) return std::nullopt;
  Picture p;
  p.width = image->pixelWidth();
  p.height = image->pixelHeight();
  for (std::uint32_t word : image->frame(0).pixels) p.pixels.push_back(word & 0xffffff);
  return p;
}

// The X server's picture of the window named `title` (xwd's dump format: a
// big-endian header, the window name, the colour map, then the rows).
std::optional<Picture> captureWindow(const PrivateDisplay& display, const std::string& title, const std::string& file) {
  const std::string cmd = display.on("xwd -silent -name '" + title + "' -out " + file);
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  const std::string dump = readFile(file);
  auto field = [&](int i) {
    const auto* b = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * i;
    return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  };
  if (dump.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
  if (bitsPerPixel != 32 || dump.size() < start + static_cast<std::size_t>(bytesPerLine) * height) return std::nullopt;
  Picture p;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* px = reinterpret_cast<const unsigned char*>(dump.data()) + start + y * bytesPerLine + 4 * x;
      const std::uint32_t v = byteOrder == 0 ? (px[0] | px[1] << 8 | px[2] << 16)
                                             : (px[3] | px[2] << 8 | px[1] << 16);
      p.pixels.push_back(v & 0xffffff);
    }
  return p;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 4) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

std::uint32_t dimmed(std::uint32_t rgb, double keep) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= static_cast<std::uint32_t>(((rgb >> shift) & 0xff) * keep + 0.5) << shift;
  return out;
}

// The window's top left corner on the display (xwininfo's report).
std::optional<std::pair<int, int>> windowOrigin(const PrivateDisplay& display, const std::string& title) {
  FILE* out = popen(display.on("xwininfo -name '" + title + "' 2>/dev/null").c_str(), "r");
  if (!out) return std::nullopt;
  std::optional<int> x, y;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    int v = 0;
    if (std::sscanf(line, " Absolute upper-left X: %d", &v) == 1) x = v;
    if (std::sscanf(line, " Absolute upper-left Y: %d", &v) == 1) y = v;
  }
  pclose(out);
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

// Captures the window until `shows` holds for the capture, for up to `seconds`.
std::optional<Picture> waitForWindow(const PrivateDisplay& display, const testsupport::TempDir& tmp,
                                     const std::function<bool(const Picture&)>& shows, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::optional<Picture> screen;
  while (std::chrono::steady_clock::now() < end) {
    screen = captureWindow(display, "Demo Shop", tmp.file("window.xwd"));
    if (screen && screen->width == 375 && screen->height == 667 && shows(*screen)) return screen;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return std::nullopt;
}

bool showsScanner(const Picture& p) { return near(p.at(20, 300), dimmed(kCamera, 0.75)); }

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
// that the window fits the display; returns the command line.
std::string shellCommand(const PrivateDisplay& display, const testsupport::TempDir& tmp, const Site& site,
                         const std::string& picture, const std::string& extra) {
  const std::string bundle = tmp.file("bundle");
  std::filesystem::remove_all(bundle);
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config = plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  EXPECT_TRUE(config);
  (*config)["MainUrl"] = site.url();
  (*config)["is_qcode"] = "1";
  (*config)["is_bottom_menu"] = "0";
  (*config)["qrcode_text_title"] = "扫一扫";
  std::optional<std::string> text = SettingCipher::encrypt(config->toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  EXPECT_TRUE(text);
  testsupport::writeText(bundle + "/Setting.txt", *text);
  return display.on("GDK_SCALE=1 timeout 45 ") + std::string(APPSHELL_EXE) + " --bundle " + bundle + " --data-dir " +
         tmp.file("data") +
         " --build-setting reachability_host=127.0.0.1 --build-setting 'camera_source=filesrc location=" + picture +
         " ! pngdec ! imagefreeze' " + extra + " 2>" + tmp.file("stderr.txt") + " >/dev/null";
}

TEST(ScannerEndToEnd, APagesScanShowsTheScannerOverThePage) {
  PrivateDisplay display;
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site;
  const std::string shot = tmp.file("shot.png");
  const std::string cmd = shellCommand(display, tmp, site, cameraPicture(tmp, ""), "--screenshot " + shot + " --exit-after 20");
  int status = -1;
  std::thread shell([&] { status = std::system(cmd.c_str()); });
  const bool asked = site.waitFor("asked", 18);
  // The display, once the scanner has slid in and the camera shows.
  std::optional<Picture> screen = asked ? waitForWindow(display, tmp, showsScanner, 12) : std::nullopt;
  shell.join();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(asked) << readFile(tmp.file("stderr.txt"));
  EXPECT_TRUE(site.reports("scanned").empty());  // a picture without a code reads nothing
  std::optional<Picture> saved = fromPng(shot);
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
  EXPECT_TRUE(near(screen->at(70, 333), kCamera) || near(screen->at(75, 340), kCamera)) << std::hex << screen->at(70, 333);
  int pageLike = 0;
  for (int y = 0; y < screen->height; y += 7)
    for (int x = 0; x < screen->width; x += 7) pageLike += near(screen->at(x, y), kPageColour, 12);
  EXPECT_EQ(pageLike, 0);
}

TEST(ScannerEndToEnd, ACodeInFrontOfTheCameraReachesThePageFunction) {
  PrivateDisplay display;
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site;
  const std::string cmd = shellCommand(display, tmp, site, cameraPicture(tmp, kCode), "--exit-after 20");
  int status = -1;
  std::thread shell([&] { status = std::system(cmd.c_str()); });
  const bool scanned = site.waitFor("scanned", 30);
  shell.join();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(scanned) << readFile(tmp.file("stderr.txt"));
  EXPECT_EQ(site.reports("scanned"), std::vector<std::string>{kCode});
}

TEST(ScannerEndToEnd, TheBackButtonClosesTheScannerInTheRealWindow) {
  PrivateDisplay display;
  ASSERT_TRUE(display.ok());
  testsupport::TempDir tmp;
  Site site;
  const std::string cmd = shellCommand(display, tmp, site, cameraPicture(tmp, ""), "--exit-after 40");
  int status = -1;
  std::thread shell([&] { status = std::system(cmd.c_str()); });
  const bool shown = site.waitFor("asked", 18) && waitForWindow(display, tmp, showsScanner, 12).has_value();
  std::optional<std::pair<int, int>> origin = windowOrigin(display, "Demo Shop");
  bool pageBack = false;
  std::optional<Picture> pageShown;
  if (shown && origin) {
    // A click on the back button at the top left of the scanner's bar.
    const std::string click = display.on("xdotool mousemove ") + std::to_string(origin->first + 25) + " " +
                              std::to_string(origin->second + 42) + " click 1";
    EXPECT_EQ(std::system(click.c_str()), 0);
    // The scanner goes: the page controller's bar (NavBarBgColor of the bundled
    // configuration) is back on the display and the camera's picture is gone.
    pageBack = waitForWindow(display, tmp, [](const Picture& p) {
                 return near(p.at(25, 42), 0x2e7d32) && !near(p.at(20, 300), dimmed(kCamera, 0.75));
               }, 10).has_value();
    // The page under the scanner is shown again by its real web widget, not white.
    pageShown = waitForWindow(display, tmp, [](const Picture& p) {
                  return near(p.at(187, 400), kPageColour, 12) && near(p.at(30, 600), kPageColour, 12);
                }, 15);
  }
  shell.join();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(shown) << readFile(tmp.file("stderr.txt"));
  ASSERT_TRUE(origin);
  EXPECT_TRUE(pageBack) << "the scanner did not close after the back button";
  if (!pageShown) {
    std::optional<Picture> last = captureWindow(display, "Demo Shop", tmp.file("window.xwd"));
    ADD_FAILURE() << "the page stayed blank after the scanner closed: " << std::hex
                  << (last ? last->at(187, 400) : 0u);
  }
  EXPECT_TRUE(site.reports("scanned").empty());
}

}  // namespace
