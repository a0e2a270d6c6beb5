// Running the appshell executable in a real window the test can see and touch,
// on a private X server (XDisplay): finding the window, comparing captures with
// screenshots, dragging through it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/e2e/XDisplay.h"

namespace e2e {

// Pixels as 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool empty() const { return pixels.empty(); }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // A part of the picture.
  Picture crop(int x, int y, int w, int h) const;
  static std::optional<Picture> fromPng(const std::string& path);
  bool savePng(const std::string& path) const;
};

// The bounding box of the pixels within `tolerance` of `rgb`, if at least
// `minimum` pixels match.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int centerX() const { return x + width / 2; }
  int centerY() const { return y + height / 2; }
};
std::optional<Box> findColour(const Picture& p, std::uint32_t rgb, int tolerance = 6, int minimum = 50);
// The cells (of `cell` pixels) whose average colours differ by more than
// `tolerance` in a channel, as "x,y" texts; empty when the pictures agree.
std::vector<std::string> differingCells(const Picture& a, const Picture& b, int cell, int tolerance);

// The top-level window of that size on the display, as a box on the screen.
std::optional<Box> findWindow(const XDisplay& display, int width, int height);
// The whole screen, or an empty picture when it cannot be captured.
Picture capture(XDisplay& display);
// A drag with the primary button held, in `steps` moves (XTEST, by xdotool).
bool drag(XDisplay& display, int x0, int y0, int x1, int y1, int steps);

// appshell running on a display at `scale` pixels a point; stopped (if still
// running) at the end.
class AppshellProcess {
 public:
  AppshellProcess(XDisplay& display, int scale, const std::vector<std::string>& args, const std::string& errFile);
  ~AppshellProcess();
  // Waits for the exit; its code, or -1 when it did not end in time.
  int wait(double seconds);
  std::string errors() const;

 private:
  XDisplay& display_;
  pid_t pid_ = -1;
  std::string errFile_;
};

// The arguments of appshell on the "iphone8" profile with `bundle` and the
// data root `dataDir`, its network reachable through the loopback host.
std::vector<std::string> phoneArgs(const std::string& bundle, const std::string& dataDir);
// appshell started with phoneArgs at `scale` on a bundle made in `dir` (made
// if missing) from the built one, its configuration changed by `edit`; its
// standard error goes to `dir`/stderr.txt. Null when no bundle could be made.
std::unique_ptr<AppshellProcess> startPhoneApp(XDisplay& display, int scale, const std::string& dir,
                                               const std::string& dataDir,
                                               const std::function<void(plat::Value& config)>& edit);

// Polls `done` until it holds or `seconds` pass.
bool eventually(const std::function<bool()>& done, double seconds = 20);

}  // namespace e2e
