#include "tests/e2e/RealWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "shell/SettingCipher.h"

namespace e2e {

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xff); }

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(channel(a, s) - channel(b, s)) > tolerance) return false;
  return true;
}

}  // namespace

Picture Picture::crop(int x, int y, int w, int h) const {
  Picture out;
  x = std::max(0, x), y = std::max(0, y);
  w = std::min(w, width - x), h = std::min(h, height - y);
  if (w <= 0 || h <= 0) return out;
  out.width = w;
  out.height = h;
  out.pixels.reserve(static_cast<std::size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.pixels.push_back(at(x + i, y + j));
  return out;
}

std::optional<Picture> Picture::fromPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  cairo_surface_flush(s);
  Picture p;
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, data + y * stride + 4 * x, 4);
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = argb & 0xffffff;
    }
  cairo_surface_destroy(s);
  return p;
}

bool Picture::savePng(const std::string& path) const {
  if (empty()) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) std::memcpy(data + y * stride, &pixels[static_cast<std::size_t>(y) * width], 4 * width);
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

std::optional<Box> findColour(const Picture& p, std::uint32_t rgb, int tolerance, int minimum) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1, count = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (near(p.at(x, y), rgb, tolerance)) {
        ++count;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (count < minimum) return std::nullopt;
  return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<std::string> differingCells(const Picture& a, const Picture& b, int cell, int tolerance) {
  std::vector<std::string> out;
  if (a.width != b.width || a.height != b.height) return {"sizes differ"};
  for (int cy = 0; cy < a.height; cy += cell)
    for (int cx = 0; cx < a.width; cx += cell) {
      long sum[2][3] = {};
      int n = 0;
      for (int y = cy; y < std::min(cy + cell, a.height); ++y)
        for (int x = cx; x < std::min(cx + cell, a.width); ++x, ++n)
          for (int c = 0; c < 3; ++c) {
            sum[0][c] += channel(a.at(x, y), 8 * c);
            sum[1][c] += channel(b.at(x, y), 8 * c);
          }
      for (int c = 0; c < 3; ++c)
        if (std::abs(sum[0][c] - sum[1][c]) > static_cast<long>(tolerance) * n) {
          out.push_back(std::to_string(cx) + "," + std::to_string(cy));
          break;
        }
    }
  return out;
}

// ---- the display ----

PrivateDisplay::PrivateDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its display number once it accepts clients.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

Picture PrivateDisplay::capture() const {
  Picture p;
  Display* d = XOpenDisplay(name_.c_str());
  if (!d) return p;
  Window root = DefaultRootWindow(d);
  XWindowAttributes attributes;
  XGetWindowAttributes(d, root, &attributes);
  XImage* image = XGetImage(d, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image) {
    p.width = image->width;
    p.height = image->height;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.pixels[static_cast<std::size_t>(y) * p.width + x] = XGetPixel(image, x, y) & 0xffffff;
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return p;
}

std::optional<Box> PrivateDisplay::findWindow(int width, int height) const {
  Display* d = XOpenDisplay(name_.c_str());
  if (!d) return std::nullopt;
  std::optional<Box> found;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == width &&
          a.height == height)
        found = Box{a.x, a.y, a.width, a.height};
    }
    if (children) XFree(children);
  }
  XCloseDisplay(d);
  return found;
}

void PrivateDisplay::xdotool(const std::string& args) const {
  const std::string cmd = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

void PrivateDisplay::click(int x, int y) const {
  xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void PrivateDisplay::drag(int x0, int y0, int x1, int y1, int steps) const {
  // The pauses are part of the gesture: a drag has a speed.
  std::string args = "mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
  for (int i = 1; i <= steps; ++i)
    args += " sleep 0.025 mousemove " + std::to_string(x0 + (x1 - x0) * i / steps) + " " +
            std::to_string(y0 + (y1 - y0) * i / steps);
  args += " sleep 0.025 mouseup 1";
  xdotool(args);
}

// ---- the bundle ----

std::string bundleWith(const testsupport::TempDir& tmp, const std::map<std::string, std::string>& overrides) {
  const std::string bundle = tmp.file("bundle");
  std::filesystem::remove_all(bundle);
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config =
      plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  EXPECT_TRUE(config);
  if (!config) return bundle;
  for (const auto& [key, value] : overrides) (*config)[key] = value;
  std::optional<std::string> text = SettingCipher::encrypt(config->toXmlPlist(), plat::BuildSettings::get("setting_key"),
                                                           plat::BuildSettings::get("setting_iv"));
  EXPECT_TRUE(text);
  if (text) testsupport::writeText(bundle + "/Setting.txt", *text);
  return bundle;
}

// ---- the process ----

AppshellProcess::AppshellProcess(const PrivateDisplay& display, int scale, const std::vector<std::string>& args,
                                 const testsupport::TempDir& tmp)
    : errFile_(tmp.file("appshell-stderr.txt")) {
  pid_ = fork();
  if (pid_ == 0) {
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_SCALE", std::to_string(scale).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(APPSHELL_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(APPSHELL_EXE, argv.data());
    _exit(127);
  }
}

AppshellProcess::~AppshellProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (wait(10) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int AppshellProcess::wait(double seconds) {
  if (pid_ <= 0) return -1;
  int status = 0;
  int code = -1;
  eventually([&] {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r != pid_) return false;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
  }, seconds);
  errors_ = readFile(errFile_);
  return code;
}

bool eventually(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
