// The pixel size of a PNG, GIF or JPEG image, read from a few bytes of its
// header with a "Range" request, so that a large remote picture need not be
// downloaded to learn its size. When the header gives no size, the whole image
// is loaded and decoded.
//
// file: addresses are read from disk on the calling thread. http and https
// addresses go through the HTTP client, which blocks: the synchronous readers
// refuse them on the main thread (size zero, one log line); the asynchronous
// form reads them on the worker pool and answers on the main queue.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/ui/Geometry.h"

namespace plat {

class ImageSizeReader {
 public:
  // The reader is chosen by the address's lower-cased path extension: "png",
  // "gif", anything else JPEG. Zero for an empty or unreadable address.
  static Size imageSizeWithURL(const std::string& address);
  // The same, without blocking the main thread: `done` runs on the main queue
  // (at once for a file: address, later for a remote one).
  static void imageSizeWithURL(const std::string& address, std::function<void(Size)> done);

  // The three readers: each sends `request` (a GET of the image's address)
  // with its own "Range" field and reads the answer below; zero when it gives none.
  static Size pngSizeWithRequest(const HttpRequest& request);
  static Size gifSizeWithRequest(const HttpRequest& request);
  static Size jpgSizeWithRequest(const HttpRequest& request);

  // The answers of the readers' ranges ("bytes=16-23", "bytes=6-9", "bytes=0-209").
  static Size pngSizeFromRange(std::string_view bytes);
  static Size gifSizeFromRange(std::string_view bytes);
  static Size jpgSizeFromRange(std::string_view bytes);

  static constexpr const char* kPngRange = "bytes=16-23";
  static constexpr const char* kGifRange = "bytes=6-9";
  static constexpr const char* kJpgRange = "bytes=0-209";
};

}  // namespace plat
