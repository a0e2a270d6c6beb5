// The tab bar in the real app: appshell runs with a configuration of four web
// tabs from a local site whose tab icons the site serves too. A capture of the
// X display shows the bar in its configured colour with the first tab's icon in
// its selected image; a real pointer click (xdotool) on the second tab moves the
// selected image to it, and the app's screenshot at the end shows that tab's page.
//
// The pages themselves are read from the app's screenshot, not from the display:
// on the desktop window a page controller's failure-page web view is stacked
// over its page's web view, so the display shows that blank page where the
// page should be (the window's stacking is being mended separately).
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"
#include <cairo.h>

#include "platform/ui/Image.h"
#include "tests/e2e/AppBundle.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

using e2e::fileText;

// The output of a command, or none when it fails.
std::optional<std::string> run(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// A capture of the whole X display (xwd's ZPixmap format, 24 or 32 bits a pixel).
class DisplayCapture {
 public:
  static std::optional<DisplayCapture> take(const std::string& path) {
    if (!run("xwd -root -silent -out " + path)) return std::nullopt;
    DisplayCapture c;
    c.bytes_ = fileText(path);
    if (c.bytes_.size() < 100) return std::nullopt;
    auto field = [&](int i) {
      const auto* p = reinterpret_cast<const unsigned char*>(c.bytes_.data()) + 4 * i;
      return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    const std::uint32_t headerSize = field(0), format = field(2), ncolors = field(19);
    c.width_ = field(4);
    c.height_ = field(5);
    c.lsbFirst_ = field(7) == 0;
    c.bitsPerPixel_ = field(11);
    c.bytesPerLine_ = field(12);
    c.masks_[0] = field(14);
    c.masks_[1] = field(15);
    c.masks_[2] = field(16);
    c.data_ = headerSize + ncolors * 12;
    if (format != 2 || (c.bitsPerPixel_ != 32 && c.bitsPerPixel_ != 24)) return std::nullopt;
    if (c.bytes_.size() < c.data_ + std::size_t(c.bytesPerLine_) * c.height_) return std::nullopt;
    return c;
  }
  // 0xRRGGBB at a display pixel.
  std::uint32_t pixel(int x, int y) const {
    const std::size_t bytes = bitsPerPixel_ / 8;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + data_ + std::size_t(y) * bytesPerLine_ + x * bytes;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v |= std::uint32_t(p[lsbFirst_ ? i : bytes - 1 - i]) << (8 * i);
    std::uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t m = masks_[k], shift = 0;
      while (m && !(m & 1)) m >>= 1, ++shift;
      out = (out << 8) | (((v & masks_[k]) >> shift) & 0xff);
    }
    return out;
  }

 private:
  std::string bytes_;
  std::uint32_t width_ = 0, height_ = 0, bitsPerPixel_ = 0, bytesPerLine_ = 0, masks_[3] = {};
  std::size_t data_ = 0;
  bool lsbFirst_ = true;
};

// A 24 x 24 square of one colour, as PNG bytes.
std::string squarePng(std::uint32_t rgb) {
  plat::Image::Frame f;
  f.width = f.height = 24;
  f.pixels.assign(24 * 24, 0xff000000u | rgb);
  return plat::Image::fromFrames({f})->pngData();
}

constexpr std::uint32_t kBar = 0xffcc00;       // TabbarBgColor
constexpr std::uint32_t kNormal = 0x808080;    // every tab's normal image
constexpr std::uint32_t kSelected = 0xe04000;  // every tab's selected image
constexpr std::uint32_t kPages[] = {0xb03060, 0x2d6cdf, 0x30a050, 0x6040a0};

// A private X server for this test, so windows of tests that run beside it
// neither cover this app's window nor take its click.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // The display's name (":N"); empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

TEST(TabBarEndToEnd, FourTabsShowTheBarAndAClickOnTheSecondTabShowsItsPage) {
  // The site: one page a tab, each its own colour, and the tabs' two images.
  testsupport::LocalHttpServer site;
  for (int i = 0; i < 4; ++i) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", kPages[i]);
    const std::string page = "<!DOCTYPE html><html><body style='margin:0;background:#" + std::string(colour) +
                             ";height:2000px'></body></html>";
    site.server().Get("/tab" + std::to_string(i), [page](const httplib::Request&, httplib::Response& res) {
      res.set_content(page, "text/html; charset=utf-8");
    });
  }
  for (auto [path, colour] : {std::pair{"/normal.png", kNormal}, std::pair{"/selected.png", kSelected}}) {
    const std::string png = squarePng(colour);
    site.server().Get(path, [png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
  }
  site.start();
  auto requested = [&site](const std::string& path) {
    for (const testsupport::RecordedRequest& r : site.requests())
      if (r.path == path) return true;
    return false;
  };

  testsupport::TempDir tmp;
  plat::Value tabs = plat::Value::array();
  for (int i = 0; i < 4; ++i) {
    plat::Value t = plat::Value::dictionary();
    t["btn_txt"] = "Tab " + std::to_string(i);
    t["btn_url"] = site.url("/tab" + std::to_string(i));
    t["btn_function"] = "\"\"";
    t["btn_default_pic"] = site.url("/normal.png");
    t["btn_selected_pic"] = site.url("/selected.png");
    tabs.push_back(t);
  }
  const std::optional<std::string> bundle = e2e::writeAppBundle(tmp, plat::Value::Dictionary{
      {"MainUrl", site.url("/tab0")}, {"is_bottom_menu", "1"}, {"Tabbar", tabs}, {"HomePage", "0"},
      {"tabBackgroundType", "0"}, {"TabbarBgColor", "0xffcc00"}, {"TabbarAlpha", "1"}, {"TabBarLineColor", "999999"},
      {"tabbar_text_defaultcolor", "333333"}, {"tabbar_text_selectedcolor", "e04000"}});
  ASSERT_TRUE(bundle);

  PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", display.name().c_str(), 1);  // for the app, xdotool and xwd

  // The app at one pixel a point, so the phone-sized window fits the display.
  const std::string errFile = tmp.file("stderr.txt"), appShot = tmp.file("app.png");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("GDK_SCALE", "1", 1);
    if (FILE* err = std::freopen(errFile.c_str(), "w", stderr); !err) _exit(127);
    const std::string data = tmp.file("data");
    execl(APPSHELL_EXE, APPSHELL_EXE, "--bundle", bundle->c_str(), "--data-dir", data.c_str(), "--device", "iphone8",
          "--build-setting", "reachability_host=127.0.0.1", "--screenshot", appShot.c_str(), "--exit-after", "15",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The run ends by itself after its screenshot; a test that fails early ends it.
  struct Stop {
    pid_t pid;
    bool exited = false;
    int status = 0;
    bool wait(double seconds) {
      exited = waitUntil([this] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
      return exited;
    }
    ~Stop() {
      if (exited) return;
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
    }
  } stop{pid};

  // The app's window on the display, and where it lies.
  std::string window;
  ASSERT_TRUE(waitUntil([&] {
    std::optional<std::string> found = run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    if (!found || found->empty()) return false;
    window = found->substr(0, found->find('\n'));
    return true;
  }, 30)) << fileText(errFile);
  std::optional<std::string> geometry = run("xdotool getwindowgeometry --shell " + window);
  ASSERT_TRUE(geometry);
  int wx = 0, wy = 0;
  {
    std::istringstream lines(*geometry);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("X=")) wx = std::stoi(line.substr(2));
      if (line.starts_with("Y=")) wy = std::stoi(line.substr(2));
    }
  }

  // Window points: the bar is the last 49 of 667; the icons sit in its upper part.
  const std::string shot = tmp.file("display.xwd");
  auto at = [&](const DisplayCapture& c, double x, double y) { return c.pixel(wx + int(x), wy + int(y)); };
  auto iconX = [](int tab) { return 375.0 / 4 * tab + 375.0 / 8; };
  constexpr double kIconY = 618 + 14;
  std::optional<DisplayCapture> before;
  const bool shown = waitUntil([&] {
    before = DisplayCapture::take(shot);
    return before && at(*before, 4, 621) == kBar && at(*before, iconX(0), kIconY) == kSelected &&
           at(*before, iconX(1), kIconY) == kNormal;
  }, 10);
  ASSERT_TRUE(before);
  EXPECT_TRUE(shown) << "bar " << std::hex << at(*before, 4, 621) << ", first icon " << at(*before, iconX(0), kIconY)
                     << ", second icon " << at(*before, iconX(1), kIconY) << "\n" << fileText(errFile);
  EXPECT_EQ(at(*before, 4, 621), kBar) << "the bar's colour";
  EXPECT_EQ(at(*before, iconX(0), kIconY), kSelected) << "the selected tab's image";
  EXPECT_EQ(at(*before, iconX(1), kIconY), kNormal);
  EXPECT_TRUE(waitUntil([&] { return requested("/tab0"); }, 10)) << "the first tab's page loads at start";

  // A real click on the second tab, where no web view lies (the pages end above the bar).
  ASSERT_TRUE(run("xdotool mousemove --window " + window + " 140 640 click 1"));
  EXPECT_TRUE(waitUntil([&] { return requested("/tab1"); }, 10)) << "the second tab's page is asked for";
  std::optional<DisplayCapture> after;
  const bool switched = waitUntil([&] {
    after = DisplayCapture::take(shot);
    return after && at(*after, iconX(1), kIconY) == kSelected;
  }, 10);
  ASSERT_TRUE(after);
  EXPECT_TRUE(switched) << "second icon " << std::hex << at(*after, iconX(1), kIconY) << "\n" << fileText(errFile);
  EXPECT_EQ(at(*after, iconX(1), kIconY), kSelected) << "the second tab is selected";
  EXPECT_EQ(at(*after, iconX(0), kIconY), kNormal) << "the first tab is not";
  EXPECT_EQ(at(*after, 4, 621), kBar);

  // The app's own picture of its window when the run ends: the second tab's page.
  ASSERT_TRUE(stop.wait(30)) << fileText(errFile);
  ASSERT_TRUE(WIFEXITED(stop.status) && WEXITSTATUS(stop.status) == 0) << fileText(errFile);
  cairo_surface_t* png = cairo_image_surface_create_from_png(appShot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // The screenshot is at the profile's pixel size; points scale to it.
  const int scale = cairo_image_surface_get_width(png) / 375;
  auto appPixel = [&](int xPt, int yPt) {
    const int x = xPt * scale, y = yPt * scale;
    cairo_surface_flush(png);
    const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    return argb & 0xffffff;
  };
  EXPECT_EQ(appPixel(187, 300), kPages[1]) << "the second tab's page shows";
  EXPECT_EQ(appPixel(4, 621), kBar);
  cairo_surface_destroy(png);
}

}  // namespace
