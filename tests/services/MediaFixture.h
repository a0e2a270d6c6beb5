// Media for the download and album tests: a short video made with GStreamer
// (motion JPEG in a QuickTime/MP4 container), a JPEG, WebP bytes, and a local
// server that serves them the ways servers do: honouring a range, ignoring it,
// without a length, with an error status, or breaking off half-way.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/foundation/AppFolders.h"
#include "platform/ui/Image.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace media {

// Reading media over http goes through GStreamer's HTTP source, which leaves two
// of GLib's own start-up allocations unreachable at exit; LeakSanitizer reports
// them. Sanitizer runs leave those reads to the end-to-end tests.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kReadsMediaOverHttp = false;
#else
inline constexpr bool kReadsMediaOverHttp = true;
#endif

inline std::string makeVideo(const std::string& path) {
  const bool made = testsupport::runPipelineToEnd(
      "videotestsrc num-buffers=10 ! video/x-raw,width=64,height=48,framerate=10/1 ! jpegenc ! qtmux ! filesink "
      "location=" +
      path);
  EXPECT_TRUE(made) << "the video was not made";
  return made ? plat::readFile(path).value_or("") : std::string();
}

inline std::string makeJpeg(int width = 40, int height = 30) {
  plat::Image::Frame f;
  f.width = width;
  f.height = height;
  f.pixels.assign(static_cast<std::size_t>(width) * height, 0xff3366ccu);
  return plat::Image::fromFrames({f})->jpegData(0.9);
}

// The header of a WebP file (enough for the kind checks; not decodable).
inline std::string webpBytes() { return std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + std::string(24, '\x01'); }

// A body as the server hands it out.
enum class Serve { Ranges, IgnoresRange, NoLength, Error, BreaksOff };

// The way may change between requests (a server that breaks off, then answers).
using ServeWay = std::shared_ptr<std::atomic<Serve>>;

inline void serve(testsupport::LocalHttpServer& server, const std::string& path, std::string body, ServeWay way,
                  const std::string& type = "application/octet-stream") {
  server.server().Get(path, [body, way, type](const httplib::Request&, httplib::Response& res) {
    switch (way->load()) {
      case Serve::Ranges:  // cpp-httplib answers a Range header with 206 and Content-Range
        res.set_content(body, type);
        break;
      case Serve::IgnoresRange:
      case Serve::NoLength:
        // Without a length, in chunks: the whole body with 200, whatever was asked.
        res.set_chunked_content_provider(type, [body](std::size_t offset, httplib::DataSink& sink) {
          const std::size_t n = std::min<std::size_t>(8192, body.size() - offset);
          sink.write(body.data() + offset, n);
          if (offset + n >= body.size()) sink.done();
          return true;
        });
        break;
      case Serve::Error:
        res.status = 500;
        res.set_content("server error page", "text/html");
        break;
      case Serve::BreaksOff:
        // Announces the whole length, sends half, then drops the connection.
        res.set_content_provider(body.size(), type, [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset >= body.size() / 2) return false;
          sink.write(body.data() + offset, body.size() / 2 - offset);
          return true;
        });
        break;
    }
  });
}

inline void serve(testsupport::LocalHttpServer& server, const std::string& path, std::string body, Serve how,
                  const std::string& type = "application/octet-stream") {
  serve(server, path, std::move(body), std::make_shared<std::atomic<Serve>>(how), type);
}

}  // namespace media
