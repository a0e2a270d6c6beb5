// Downloads of remote pictures: http and https addresses only, through the HTTP
// client on the worker pool; the reply is decoded there too, so the main queue
// only receives the finished picture. Progress and the completion run on the
// main queue.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"

// The worker pool runs downloads in the order they were asked for: the priority
// is kept for the callers' sake and orders nothing yet.
enum class ImageDownloadPriority { Low, Default, High };

// Bytes received and expected (-1 while the reply names no length).
using ImageDownloadProgress = std::function<void(long long received, long long expected)>;
// The picture (none on failure), its bytes, the failure, and whether the
// download ran to its end.
using ImageDownloadCompletion =
    std::function<void(plat::ImagePtr image, std::string data, std::optional<plat::HttpError> error, bool finished)>;

class ImageDownloader {
 public:
  static constexpr const char* kErrorDomain = "ImageDownloader";
  static constexpr long kNotAnImage = -2;
  static constexpr long kBadStatus = -3;

  static ImageDownloader& shared();

  // An address that is not an absolute http or https address fails at once
  // (code BadUrl of the URL error domain) without any request.
  void downloadImage(const std::string& url, ImageDownloadPriority priority, ImageDownloadProgress progress,
                     ImageDownloadCompletion completion);
  // Whether the text is an address this downloader fetches.
  static bool isFetchable(const std::string& url);
};
