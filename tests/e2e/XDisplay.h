// A private X server for one end-to-end test, so that real pointer input
// (xdotool) and captures of the display (xwd) see only this test's windows even
// while other tests run on their own displays. Programs started through it run
// with DISPLAY set to it; they are ended with the server.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One capture of the whole display, as xwd writes it.
struct XCapture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb.at(static_cast<std::size_t>(y) * width + x); }
  // Parses xwd's output (a 24- or 32-bit true-colour image); nothing for anything else.
  static std::optional<XCapture> fromXwd(const std::string& bytes);
};

// Whether two 0xRRGGBB colours differ by at most `tolerance` in each channel.
bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance = 16);

class XDisplay {
 public:
  // Starts Xvfb on a free display with one screen of this size (24-bit colour).
  XDisplay(int width, int height);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return number_ >= 0; }
  std::string name() const { return ":" + std::to_string(number_); }

  // Starts a program on this display (argv[0] is looked up on the PATH);
  // its standard error goes to `errFile` when given.
  pid_t spawn(const std::vector<std::string>& argv, const std::string& errFile = "");
  // Waits up to `seconds` for a started program; its exit status, or none.
  std::optional<int> wait(pid_t pid, double seconds);
  // Runs a program to its end and returns its standard output (none on failure).
  std::optional<std::string> run(const std::vector<std::string>& argv);

  std::optional<XCapture> capture();
  // A one-pixel-wide strip of the display from (x, y) down, `height` pixels,
  // read straight from the server: quick enough to catch a moment of an
  // animation that a whole capture is too slow for.
  std::optional<std::vector<std::uint32_t>> column(int x, int y, int height);
  // A real click of the first pointer button at a point of the screen.
  bool click(int x, int y);
  // A real drag with the first button held, in `steps` moves 25 ms apart.
  bool drag(int x0, int y0, int x1, int y1, int steps);

 private:
  int number_ = -1;
  pid_t server_ = -1;
  std::vector<pid_t> children_;
};

}  // namespace e2e
