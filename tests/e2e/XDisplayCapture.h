// What the X display shows: a capture of one window as the X server holds it
// (xwd), independent of the app's own drawing of itself, and the window of a
// process (xdotool).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct XCapture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t pixel(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// The first visible window of a process; waits up to `seconds` for it to appear.
std::optional<std::string> xWindowOfProcess(int pid, double seconds);
// Captures a window (an id as xdotool gives it); none when xwd fails or its
// output is not a 24- or 32-bit ZPixmap.
std::optional<XCapture> captureXWindow(const std::string& windowId);

}  // namespace testsupport
