/*
 * Works with the appshell window from outside: starts the process through an XDisplay, locates its
 * window by size, and compares what the screen shows with saved pictures. Captures and PNG files
 * both become a Picture, so the colour search and the cell comparison work on either. The process
 * object keeps a reference to its display and uses it to wait and reap, so the display must
 * outlive it.
 */
#include "tests/e2e/RealWindow.h"

// httplib first: Xlib's macros (Success) clash with its names.
#include "tests/e2e/AppshellRun.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace e2e {

namespace {

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xff); }

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(channel(a, s) - channel(b, s)) > tolerance) return false;
  return true;
}

}  // namespace

// Moves a negative origin to 0, then limits the size to what is left: x 80 and w 50 on a picture
// 100 wide give 20 columns. An area with nothing left gives an empty picture.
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
  // On failure cairo returns a surface in an error state, not null, so the status is what tells,
  // and the surface is still destroyed.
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
      // Each pixel is a 32-bit word in the machine's own byte order; copying it avoids an
      // unaligned or wrongly typed read. The mask below then drops the top byte, which holds
      // alpha.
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
  // RGB24 keeps its colour in the low 24 bits of a 32-bit word, the same layout as pixels, so
  // whole rows can be copied. The stride is cairo's and may exceed 4 * width.
  for (int y = 0; y < height; ++y)
    std::memcpy(data + y * stride, &pixels[static_cast<std::size_t>(y) * width], 4 * width);
  // Cairo must be told that the pixels were changed behind its back before it uses the surface
  // again.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

std::optional<Box> findColour(const Picture& p, std::uint32_t rgb, int tolerance, int minimum) {
  // The box starts inside out, so the first match sets all four edges. Edges are inclusive, hence
  // the + 1 below: matches from x 10 to 19 give a width of 10.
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

// Compares sums instead of dividing for averages, which avoids rounding: a full cell of 8 has 64
// pixels, so with tolerance 6 the sums may differ by 384. Cells at the right and bottom edges can
// be smaller and use their own pixel count. The cell size must be above 0, as it is the loop step.
std::vector<std::string> differingCells(const Picture& a, const Picture& b, int cell, int tolerance) {
  std::vector<std::string> out;
  // Both pictures are read at the same coordinates, so different sizes cannot be compared further.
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
          // One channel is enough; stopping here lists each cell once.
          break;
        }
    }
  return out;
}

// ---- the display ----

Picture capture(XDisplay& display) {
  Picture p;
  if (std::optional<XCapture> c = display.capture()) {
    p.width = c->width;
    p.height = c->height;
    p.pixels = std::move(c->rgb);
  }
  return p;
}

// Looks only at direct children of the root window, whose positions are therefore screen
// positions. Unmapped windows are skipped, and the first match in the server's stacking order,
// lowest first, wins.
std::optional<Box> findWindow(const XDisplay& display, int width, int height) {
  Display* d = XOpenDisplay(display.name().c_str());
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

bool drag(XDisplay& display, int x0, int y0, int x1, int y1, int steps) { return display.drag(x0, y0, x1, y1, steps); }

// ---- the process ----

AppshellProcess::AppshellProcess(XDisplay& display, int scale, const std::vector<std::string>& args,
                                 const std::string& errFile)
    : display_(display), errFile_(errFile) {
  // env clears the Wayland display and forces GDK's X11 backend so that the window opens on this X
  // server, then replaces itself with appshell, so pid_ is appshell's own.
  std::vector<std::string> argv{
      "env", "-u", "WAYLAND_DISPLAY", "GDK_BACKEND=x11", "GDK_SCALE=" + std::to_string(scale), APPSHELL_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = display.spawn(argv, errFile);
}

AppshellProcess::~AppshellProcess() {
  const pid_t pid = pid_;
  if (pid <= 0) return;  // never started, or already ended: nothing to signal
  kill(pid, SIGTERM);
  // Allows 10 s for an orderly exit before SIGKILL. The wait after the kill reaps the process and
  // takes it off the display's list.
  if (!display_.wait(pid, 10)) {
    kill(pid, SIGKILL);
    display_.wait(pid, 10);
  }
}

// A result of -1 covers a timeout, an end by signal and a process that is not running. After a
// timeout pid_ is kept, so waiting again is possible.
int AppshellProcess::wait(double seconds) {
  if (pid_ <= 0) return -1;
  std::optional<int> code = display_.wait(pid_, seconds);
  if (!code) return -1;
  pid_ = 0;  // ended: the destructor leaves it alone
  return *code;
}

std::string AppshellProcess::errors() const { return readFile(errFile_); }

std::vector<std::string> phoneArgs(const std::string& bundle, const std::string& dataDir) {
  return {"--bundle", bundle,    "--data-dir",      dataDir,
          "--device", "iphone8", "--build-setting", "reachability_host=127.0.0.1"};
}

std::unique_ptr<AppshellProcess> startPhoneApp(XDisplay& display, int scale, const std::string& dir,
                                               const std::string& dataDir,
                                               const std::function<void(plat::Value& config)>& edit) {
  std::filesystem::create_directories(dir);
  const std::string bundle = makeBundle(dir, edit);
  if (bundle.empty()) return nullptr;
  return std::make_unique<AppshellProcess>(display, scale, phoneArgs(bundle, dataDir), dir + "/stderr.txt");
}

// Tests the condition before the clock, so it is tried at least once even with 0 seconds, and
// again after the last sleep.
bool eventually(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
