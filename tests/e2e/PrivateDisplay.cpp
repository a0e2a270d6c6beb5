/*
 * Starts an X server as a child process, learns its display name through a pipe, and drives it
 * with command-line tools whose exit status decides success. A capture is the output of xwd,
 * decoded here into plain RGB pixels. Each child's pid is held by one object, and a pid of -1
 * means there is nothing left to signal or reap. The display must be up before an appshell process
 * is started on it, since the child takes the display's name at that moment.
 */
#include "tests/e2e/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Counts the zero bits below the mask's lowest set bit: 0xff0000 gives 16. An empty mask gives 0
// instead of looping forever.
int shiftOf(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// An XWD file of a 24- or 32-bit true-colour screen in Z format.
std::optional<XCapture> parseXwd(const std::string& data) {
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  // The fields read below lie within the first 100 bytes, the last being word 19 at bytes 76 to
  // 79.
  if (data.size() < 100) return std::nullopt;
  auto field = [&](int i) { return be32(d + 4 * i); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  const std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const std::uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return std::nullopt;
  // Pixel data follows the header and a colour table of 12 bytes per entry: a 100-byte header with
  // 256 colours puts it at 3172.
  const std::size_t start = headerSize + 12 * std::size_t(colours);
  if (data.size() < start + std::size_t(bytesPerLine) * height) return std::nullopt;
  XCapture c;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.pixels.resize(std::size_t(width) * height);
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are stepped by bytesPerLine, not width times bytes, because a row may end in padding.
    const unsigned char* row = d + start + std::size_t(y) * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * bytes;
      std::uint32_t v = 0;
      for (int b = 0; b < bytes; ++b)
        v |= std::uint32_t(p[b]) << (8 * (byteOrder == 0 ? b : bytes - 1 - b));  // 0: least significant first
      const std::uint32_t r = (v & red) >> shiftOf(red), g = (v & green) >> shiftOf(green), bl = (v & blue) >> shiftOf(blue);
      c.pixels[std::size_t(y) * width + x] = (r << 16) | (g << 8) | bl;
    }
  }
  return c;
}

// Reads to the end of the output before pclose, so the command is not stopped by a full pipe. A
// non-zero exit discards whatever was read.
std::optional<std::string> readCommand(const std::string& command) {
  FILE* f = popen(command.c_str(), "r");
  if (!f) return std::nullopt;
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  return pclose(f) == 0 ? std::optional(out) : std::nullopt;
}

// Asks with SIGTERM, polls 100 times at 20 ms, about 2 s, then kills. The waitpid calls also reap
// the child so no zombie stays, and setting pid to -1 makes a second call do nothing.
void endChild(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

PrivateDisplay::PrivateDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers inherited from the test process.
    _exit(127);
  }
  // The parent gives up its write end so that a server that dies early shows up as end of file on
  // the read below.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes the number of the display it took once it is ready.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 30 s limit applies to each byte, not to the whole number. The loop also ends on the
  // newline, end of file or a read error.
  while (poll(&p, 1, 30000) > 0) {
    char ch;
    if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
    number += ch;
  }
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
  else endChild(pid_);
}

PrivateDisplay::~PrivateDisplay() { endChild(pid_); }

std::optional<XCapture> PrivateDisplay::capture() const {
  if (!started()) return std::nullopt;
  std::optional<std::string> xwd = readCommand("xwd -display " + name_ + " -root -silent 2>/dev/null");
  return xwd ? parseXwd(*xwd) : std::nullopt;
}

bool PrivateDisplay::click(int x, int y) const {
  const std::string command = "DISPLAY=" + name_ + " xdotool mousemove --sync " + std::to_string(x) + " " +
                              std::to_string(y) + " click 1 >/dev/null 2>&1";
  return started() && std::system(command.c_str()) == 0;
}

AppshellProcess::AppshellProcess(const PrivateDisplay& display, const std::vector<std::string>& args,
                                 const std::string& errFile) {
  pid_ = fork();
  // The parent leaves here, also when fork failed and pid_ is -1; the rest runs in the child
  // alone.
  if (pid_ != 0) return;
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, STDOUT_FILENO);
  if (err >= 0) dup2(err, STDERR_FILENO);
  setenv("DISPLAY", display.name().c_str(), 1);
  std::vector<char*> argv;
  std::string exe = APPSHELL_EXE;
  argv.push_back(exe.data());
  // execv wants pointers to mutable characters, so the arguments are copied, and the copies must
  // stay in place until the call.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  _exit(127);
}

AppshellProcess::~AppshellProcess() { endChild(pid_); }

// Counts its 20 ms sleeps rather than reading a clock. A child ended by a signal gives -1, while a
// timeout or a process already reaped gives none.
std::optional<int> AppshellProcess::wait(double seconds) {
  for (double waited = 0; pid_ > 0 && waited < seconds; waited += 0.02) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(20000);
  }
  return std::nullopt;
}

}  // namespace e2e
