// Running the appshell executable in a real window the test can see and touch:
// an X server of the test's own (so that parallel tests never capture or click
// each other's windows), captures of that display, clicks through it, and
// bundles whose configuration a test adjusts.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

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

// Xvfb on a free display number, stopped at the end.
class PrivateDisplay {
 public:
  PrivateDisplay(int width, int height);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  // The whole screen.
  Picture capture() const;
  // The top-level window of that size, as a box on the screen.
  std::optional<Box> findWindow(int width, int height) const;
  // A primary click through the X server (XTEST, by xdotool), in screen pixels.
  void click(int x, int y) const;
  // A drag with the primary button held, in `steps` moves.
  void drag(int x0, int y0, int x1, int y1, int steps) const;

 private:
  void xdotool(const std::string& args) const;
  pid_t pid_ = -1;
  std::string name_;
};

// The bundle of the build with its configuration changed by `overrides`
// (written encrypted as Setting.txt), in a folder of `tmp`.
std::string bundleWith(const testsupport::TempDir& tmp, const std::map<std::string, std::string>& overrides);

// appshell running on a display at `scale` pixels a point; stopped (if still
// running) at the end.
class AppshellProcess {
 public:
  AppshellProcess(const PrivateDisplay& display, int scale, const std::vector<std::string>& args,
                  const testsupport::TempDir& tmp);
  ~AppshellProcess();
  // Waits for the exit; its code, or -1 when it did not end in time.
  int wait(double seconds);
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  std::string errFile_;
  std::string errors_;
};

// Polls `done` until it holds or `seconds` pass.
bool eventually(const std::function<bool()>& done, double seconds = 20);

}  // namespace e2e
