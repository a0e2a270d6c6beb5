/*
 * Finds an image's pixel size from the few header bytes that hold it, and decodes the whole image
 * when that fails. The path extension picks a reader; the reader adds its byte range to a copy of
 * the request, fetch answers it from disk or over HTTP, and a parser turns the bytes into a size.
 * A zero size stands for failure throughout, and it is what sets off the full decode. The callback
 * form hands HTTP addresses to a worker, because fetch refuses them on the main thread.
 */
#include "platform/ui/ImageSizeReader.h"

#include <cstdint>
#include <fstream>
#include <optional>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/Image.h"

namespace plat {

namespace {

constexpr std::string_view kFileScheme = "file://";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two hex digits after the sign: "%20" gives 2 * 16 + 0 = 32, a space, while "%zz" or a
    // trailing "%4" stays as written.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool isFileAddress(std::string_view address) { return address.substr(0, kFileScheme.size()) == kFileScheme; }

// The local path of a "file://" address (an empty host only), query and fragment cut off.
std::optional<std::string> filePath(std::string_view address) {
  if (!isFileAddress(address)) return std::nullopt;
  std::string_view rest = address.substr(kFileScheme.size());
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Cut before decoding, so that an encoded "%3F" stays part of the file name instead of starting
  // a query.
  rest = rest.substr(0, rest.find_first_of("?#"));
  return percentDecoded(rest);
}

bool isRemote(std::string_view address) {
  auto parts = parseUrl(address);
  return parts && (parts->scheme == "http" || parts->scheme == "https");
}

std::string lowerExtension(const std::string& address) {
  std::string path;
  if (auto local = filePath(address))
    path = *local;
  else if (auto parts = parseUrl(address))
    path = parts->path;
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return asciiLower(path.substr(dot + 1));
}

// "bytes=A-B" as the two numbers.
bool parseRange(std::string_view range, long long& first, long long& last) {
  if (range.substr(0, 6) != "bytes=") return false;
  range.remove_prefix(6);
  std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return false;
  try {
    // stoll throws on an empty side, so an open range such as "bytes=16-" returns false, and fetch
    // then reads the whole file.
    first = std::stoll(std::string(range.substr(0, dash)));
    last = std::stoll(std::string(range.substr(dash + 1)));
  } catch (...) {
    return false;
  }
  return first >= 0 && last >= first;
}

// The answer to a request: a file's bytes in the asked range (or the whole
// file without one), or the body of a remote reply whatever its status.
std::optional<std::string> fetch(const HttpRequest& request) {
  if (auto path = filePath(request.url)) {
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    long long first = 0, last = -1;
    const std::string range = [&] {
      for (const auto& [name, value] : request.headers)
        if (asciiLower(name) == "range") return value;
      return std::string();
    }();
    if (!range.empty() && parseRange(range, first, last)) {
      in.seekg(first);
      if (!in) return std::string();
      // Both ends are inclusive: 16-23 asks for 23 - 16 + 1 = 8 bytes. The resize below drops what
      // a shorter file could not fill.
      std::string bytes(static_cast<std::size_t>(last - first + 1), '\0');
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<std::size_t>(in.gcount()));
      return bytes;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  if (!isRemote(request.url)) return std::nullopt;
  if (hasMainLoop() && mainLoop().isMainThread()) {
    logf("ImageSizeReader: %s not read on the main thread", request.url.c_str());
    return std::nullopt;
  }
  HttpResult result = HttpClient::perform(request);
  // A partial reply (206) passes, and so does a 200 from a server that ignores the range and sends
  // everything; the exact length checks for PNG and GIF then turn the latter into a zero size.
  if (!result.ok() || result.response.status < 200 || result.response.status > 299) return std::nullopt;
  return std::move(result.response.body);
}

Size sizeWithRange(const HttpRequest& request, const char* range, Size (*read)(std::string_view)) {
  HttpRequest ranged = request;
  ranged.setHeader("Range", range);
  auto bytes = fetch(ranged);
  return bytes ? read(*bytes) : Size{};
}

std::uint32_t be32(std::string_view b, std::size_t at) {
  // Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the higher
  // bits. The caller must make sure that four bytes exist from `at` on.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
unsigned le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::int16_t be16Signed(std::string_view b, std::size_t at) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1])));
}
bool byteIs(std::string_view b, std::size_t at, unsigned char value) {
  return at < b.size() && static_cast<unsigned char>(b[at]) == value;
}

}  // namespace

Size ImageSizeReader::pngSizeFromRange(std::string_view b) {
  // Any other length means the range was not honoured or the file is too short, so the offsets
  // would not hold. The bytes 00 00 02 80 00 00 01 E0 read as 640 by 480.
  if (b.size() != 8) return {};
  return {static_cast<double>(be32(b, 0)), static_cast<double>(be32(b, 4))};
}

Size ImageSizeReader::gifSizeFromRange(std::string_view b) {
  if (b.size() != 4) return {};
  // GIF stores the low byte first: 40 01 is 0x0140, or 320.
  return {static_cast<double>(le16(b, 0)), static_cast<double>(le16(b, 2))};
}

Size ImageSizeReader::jpgSizeFromRange(std::string_view b) {
  // The frame header's size fields sit at 94-97 behind one quantisation
  // table, at 163-166 behind two. An answer too short to hold them has none.
  if (b.size() < 98) return {};
  std::size_t h = 94, w = 96;
  // With the full 210 bytes or more, the first table's marker must sit at 21. A second marker at
  // 90 means another 69 bytes come before the frame header, so the height moves from 94 to 163 and
  // the width from 96 to 165. A missing first marker gives zero, which makes imageSizeWithURL
  // decode the image.
  if (b.size() > 209) {
    if (!byteIs(b, 21, 0xDB)) return {};
    if (byteIs(b, 90, 0xDB)) {
      h = 163;
      w = 165;
    }
  }
  return {static_cast<double>(be16Signed(b, w)), static_cast<double>(be16Signed(b, h))};
}

Size ImageSizeReader::pngSizeWithRequest(const HttpRequest& request) {
  return sizeWithRange(request, kPngRange, &pngSizeFromRange);
}
Size ImageSizeReader::gifSizeWithRequest(const HttpRequest& request) {
  return sizeWithRange(request, kGifRange, &gifSizeFromRange);
}
Size ImageSizeReader::jpgSizeWithRequest(const HttpRequest& request) {
  return sizeWithRange(request, kJpgRange, &jpgSizeFromRange);
}

Size ImageSizeReader::imageSizeWithURL(const std::string& address) {
  if (!filePath(address) && !isRemote(address)) return {};
  HttpRequest request;
  request.url = address;
  const std::string ext = lowerExtension(address);
  Size size = ext == "png"   ? pngSizeWithRequest(request)
              : ext == "gif" ? gifSizeWithRequest(request)
                             : jpgSizeWithRequest(request);
  if (size.width != 0 || size.height != 0) return size;
  // No size in the header: the whole image, decoded.
  auto whole = fetch(request);
  if (!whole) return {};
  // Scale 1 makes the size in points equal the pixel size that the header readers return.
  ImagePtr image = Image::fromData(*whole, 1);
  return image ? image->size() : Size{};
}

void ImageSizeReader::imageSizeWithURL(const std::string& address, std::function<void(Size)> done) {
  if (!isRemote(address)) {
    // File addresses and unusable ones are handled on the calling thread, but the answer still
    // goes through the main queue, as it does for remote ones.
    Size size = imageSizeWithURL(address);
    dispatchMain([done = std::move(done), size] { done(size); });
    return;
  }
  // The lambda is mutable so that the callback can be moved out of its capture into the main-queue
  // task.
  dispatchBackground([address, done = std::move(done)]() mutable {
    Size size = imageSizeWithURL(address);
    dispatchMain([done = std::move(done), size] { done(size); });
  });
}

}  // namespace plat
