/*
 * Owns an X server and the processes spawned on it, and offers screen captures, pixel reads and
 * mouse input. Short commands go through run, which collects their output and waits for them;
 * long-lived ones go through spawn, which records the pid in children_. wait takes a pid off that
 * list once it is reaped, and the destructor ends the ones that remain before it stops the server.
 */
#include "tests/e2e/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace e2e {

namespace {

// The casts to unsigned char matter: a plain char of 0xff could be negative and would fill the
// upper bits when widened.
std::uint32_t be32(const std::string& b, std::size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
         std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

int shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Runs in a forked child and never returns to the caller's code. A negative descriptor leaves that
// stream as inherited, and _exit(127) reports a failed exec without running the parent's exit
// handlers.
[[noreturn]] void execWith(const std::vector<std::string>& argv, const std::string& display, int out, int err) {
  setenv("DISPLAY", display.c_str(), 1);
  if (out >= 0) dup2(out, STDOUT_FILENO);
  if (err >= 0) dup2(err, STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

// Compares channel by channel: 0x102030 and 0x102036 match at tolerance 6 but not at 5.
bool nearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

std::optional<XCapture> XCapture::fromXwd(const std::string& b) {
  if (b.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = be32(b, 0), format = be32(b, 8), width = be32(b, 16), height = be32(b, 20);
  const std::uint32_t byteOrder = be32(b, 28), bpp = be32(b, 44), bytesPerLine = be32(b, 48);
  const std::uint32_t red = be32(b, 56), green = be32(b, 60), blue = be32(b, 64), ncolors = be32(b, 76);
  // Only Z-format images with 3 or 4 bytes per pixel and three non-empty colour masks are decoded.
  if (format != 2 || (bpp != 32 && bpp != 24) || !red || !green || !blue) return std::nullopt;
  const std::size_t data = headerSize + std::size_t(ncolors) * 12;
  if (b.size() < data + std::size_t(bytesPerLine) * height) return std::nullopt;
  XCapture c;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.rgb.resize(std::size_t(width) * height);
  const int bytes = static_cast<int>(bpp / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + std::size_t(y) * bytesPerLine + std::size_t(x) * bytes;
      std::uint32_t p = 0;
      for (int i = 0; i < bytes; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(b[at + i]);
        // The lowest byte comes first when byteOrder is 0, last otherwise: bytes 30 20 10 with
        // order 0 give 0x102030.
        p |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
      }
      // The mask isolates a channel and the shift brings it down to bit 0: with mask 0xff00,
      // 0x102030 gives 0x20.
      auto channel = [&](std::uint32_t mask) { return ((p & mask) >> shift(mask)) & 0xff; };
      c.rgb[std::size_t(y) * width + x] = (channel(red) << 16) | (channel(green) << 8) | channel(blue);
    }
  }
  return c;
}

XDisplay::XDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    int null = open("/dev/null", O_WRONLY);
    // With -displayfd the server picks a display number and writes it to the pipe. -noreset keeps
    // it from resetting whenever its last client leaves, which happens between short tool runs.
    execWith({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "", null, null);
  }
  // Unless this copy is closed, the read below would never see end of file if the server failed to
  // start.
  close(fds[1]);
  std::string text;
  char buf[32];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    text.append(buf, static_cast<std::size_t>(n));
    // The number may arrive in pieces, so reading goes on until its newline.
    if (text.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') number_ = std::atoi(text.c_str());
}

XDisplay::~XDisplay() {
  // Clients end before the server they are connected to. Each waitpid blocks until that process is
  // gone.
  for (pid_t c : children_) {
    kill(c, SIGTERM);
    waitpid(c, nullptr, 0);
  }
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

// Output goes to /dev/null and errors to errFile, which is emptied first; with no errFile they
// stay on the inherited stream. The caller gets the pid, or -1 when fork failed, and the pid is
// kept for the destructor.
pid_t XDisplay::spawn(const std::vector<std::string>& argv, const std::string& errFile) {
  const std::string display = name();
  pid_t pid = fork();
  if (pid == 0) {
    int err = errFile.empty() ? -1 : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_WRONLY);
    execWith(argv, display, null, err);
  }
  if (pid > 0) children_.push_back(pid);
  return pid;
}

std::optional<int> XDisplay::wait(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Once reaped, a pid can be given to another process, so it must leave the list or the
      // destructor could signal a stranger.
      std::erase(children_, pid);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<std::string> XDisplay::run(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const std::string display = name();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    execWith(argv, display, fds[1], -1);
  }
  close(fds[1]);
  std::string out;
  char buf[65536];
  // The output is drained before waitpid: a child blocked on a full pipe would otherwise never
  // exit. A capture is far larger than a pipe holds.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::optional<XCapture> XDisplay::capture() {
  std::optional<std::string> xwd = run({"xwd", "-root", "-silent"});
  if (!xwd) return std::nullopt;
  return XCapture::fromXwd(*xwd);
}

// Reads a strip one pixel wide straight from the server, without running xwd for the whole screen.
// The mask keeps the low 24 bits of each pixel.
std::optional<std::vector<std::uint32_t>> XDisplay::column(int x, int y, int height) {
  Display* d = XOpenDisplay(name().c_str());
  if (!d) return std::nullopt;
  std::optional<std::vector<std::uint32_t>> out;
  if (XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
    out.emplace();
    for (int i = 0; i < height; ++i) out->push_back(static_cast<std::uint32_t>(XGetPixel(image, 0, i)) & 0xffffff);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return out;
}

bool XDisplay::click(int x, int y) {
  return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}).has_value();
}

bool XDisplay::drag(int x0, int y0, int x1, int y1, int steps) {
  // The pauses are part of the gesture: a drag has a speed.
  std::vector<std::string> args{"xdotool",          "mousemove", "--sync", std::to_string(x0),
                                std::to_string(y0), "mousedown", "1"};
  // Positions are interpolated from the start, multiplying before dividing so that the last step
  // lands exactly on the end: 0 to 100 in 4 steps gives 25, 50, 75, 100. Those 4 steps and the
  // release take five pauses, 0.125 s in all.
  for (int i = 1; i <= steps; ++i)
    args.insert(args.end(), {"sleep", "0.025", "mousemove", std::to_string(x0 + (x1 - x0) * i / steps),
                             std::to_string(y0 + (y1 - y0) * i / steps)});
  args.insert(args.end(), {"sleep", "0.025", "mouseup", "1"});
  // The whole gesture is one xdotool command, and run returns only after the button is released
  // and the tool has exited.
  return run(args).has_value();
}

}  // namespace e2e
