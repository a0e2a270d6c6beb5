/*
 * Runs xdotool and xwd through the shell and turns their output into a window id and an array of
 * 0xRRGGBB pixels. A caller first polls for the id of a process's window, then passes that id to
 * the capture, which reads the header as big-endian words, checks the sizes against the bytes
 * received and rescales each pixel through the header's colour masks. No exit status is looked at,
 * so a failed tool shows only as empty or short output.
 */
#include "tests/e2e/XDisplayCapture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace testsupport {

namespace {

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 65536> buf{};
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0;) out.append(buf.data(), n);
  return out;
}

std::uint32_t be32(const std::string& data, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The value of a mask's bits, scaled to 8 bits.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  // Without this return a zero mask would keep the loop below searching for a set bit that is not
  // there.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For the mask 0xF800 the shift is 11 and max is 31, so a field of 31 gives 255 and one of 16
  // gives 131.
  const std::uint32_t max = mask >> shift;
  return ((value & mask) >> shift) * 255 / max;
}

}  // namespace

std::optional<std::string> xWindowOfProcess(int pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::string ids = run("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    if (std::size_t nl = ids.find('\n'); nl != std::string::npos && nl > 0) return ids.substr(0, nl);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::optional<XCapture> captureXWindow(const std::string& windowId) {
  const std::string data = run("xwd -silent -id " + windowId + " 2>/dev/null");
  // The last header field read below ends at byte 80, so this bound keeps each be32 call inside
  // the data.
  if (data.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = be32(data, 0), format = be32(data, 8), width = be32(data, 16),
                      height = be32(data, 20), byteOrder = be32(data, 28), bitsPerPixel = be32(data, 44),
                      bytesPerLine = be32(data, 48), red = be32(data, 56), green = be32(data, 60),
                      blue = be32(data, 64), colours = be32(data, 76);
  if (format != 2 || bitsPerPixel != 32) return std::nullopt;
  // Pixels follow the header and the colour map, whose entries take 12 bytes each.
  const std::size_t pixels = headerSize + static_cast<std::size_t>(colours) * 12;
  if (data.size() < pixels + static_cast<std::size_t>(bytesPerLine) * height) return std::nullopt;
  XCapture c;
  c.width = static_cast<int>(width);
  c.height = static_cast<int>(height);
  c.rgb.reserve(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Rows are stepped by bytesPerLine, not width * 4, because a row may end in padding.
      const std::size_t at = pixels + static_cast<std::size_t>(y) * bytesPerLine + x * 4;
      std::uint32_t v = be32(data, at);
      if (byteOrder == 0) v = __builtin_bswap32(v);  // least significant byte first
      c.rgb.push_back(channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue));
    }
  }
  return c;
}

}  // namespace testsupport
