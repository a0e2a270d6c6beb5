// A private X server for one end-to-end test (Xvfb picks a free display and
// says which), captures of its whole screen read with xwd, clicks with xdotool,
// and the appshell executable run on it as a child process. Tests that run side
// by side never see each other's windows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace e2e {

// One capture of the X screen: 0xRRGGBB per pixel, row by row.
struct XCapture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Colours equal within `tolerance` per channel.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6);

class PrivateDisplay {
 public:
  // A screen of that size with a black root window. Check started().
  explicit PrivateDisplay(int width = 1280, int height = 1024);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool started() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"
  std::optional<XCapture> capture() const;
  // A left click at a point of the screen.
  bool click(int x, int y) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// appshell with `args` on the display; its stderr goes to `errFile`.
class AppshellProcess {
 public:
  AppshellProcess(const PrivateDisplay& display, const std::vector<std::string>& args, const std::string& errFile);
  ~AppshellProcess();  // ends it when it still runs
  AppshellProcess(const AppshellProcess&) = delete;
  AppshellProcess& operator=(const AppshellProcess&) = delete;
  // Waits for the exit up to `seconds`; its exit code, or none.
  std::optional<int> wait(double seconds);

 private:
  pid_t pid_ = -1;
};

// Polls `condition` on fresh captures until it holds or `seconds` pass; the
// capture it held on.
template <typename F>
std::optional<XCapture> waitForCapture(const PrivateDisplay& d, F condition, double seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<XCapture> c = d.capture(); c && condition(*c)) return c;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

}  // namespace e2e
