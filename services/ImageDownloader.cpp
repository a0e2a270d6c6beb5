/*
 * Checks the address, then performs the request and decodes the reply in one worker task before
 * handing the outcome to the main queue. Transport error, status and decoding are tested in that
 * order, each only if nothing failed before, so the first failure is the one reported.
 */
#include "services/ImageDownloader.h"

#include <atomic>
#include <memory>

#include "platform/foundation/EventLoop.h"
#include "platform/net/Url.h"

ImageDownloader& ImageDownloader::shared() {
  static ImageDownloader d;
  return d;
}

bool ImageDownloader::isFetchable(const std::string& url) {
  std::optional<plat::UrlParts> parts = plat::parseUrl(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

void ImageDownloader::downloadImage(const std::string& url, ImageDownloadPriority, ImageDownloadProgress progress,
                                    ImageDownloadCompletion completion) {
  if (!isFetchable(url)) {
    plat::dispatchMain([completion] {
      if (completion)
        completion(nullptr, {}, plat::HttpError{plat::kUrlErrorDomain, plat::urlerror::BadUrl, "Not an http address."},
                   false);
    });
    return;
  }
  plat::dispatchBackground([url, progress, completion] {
    plat::HttpRequest request;
    request.url = url;
    if (progress) {
      // One report per change, and none queued while the last is still waiting.
      auto waiting = std::make_shared<std::atomic<bool>>(false);
      // Starts at a value no byte count has, so a first report of 0 bytes still passes.
      auto last = std::make_shared<long long>(-2);
      request.progress = [progress, waiting, last](long long received, long long expected) {
        // The count is compared first: setting the flag for an unchanged count would queue nothing
        // to clear it, and later reports would all be dropped.
        if (received == *last || waiting->exchange(true)) return;
        *last = received;
        plat::dispatchMain([progress, waiting, received, expected] {
          *waiting = false;
          progress(received, expected);
        });
      };
    }
    plat::HttpResult result = plat::HttpClient::perform(request);
    plat::ImagePtr image;
    std::optional<plat::HttpError> error = result.error;
    bool finished = result.ok();
    // Both 200 and 299 pass; a 404 becomes kBadStatus with finished false.
    if (!error && (result.response.status < 200 || result.response.status > 299)) {
      error = plat::HttpError{kErrorDomain, kBadStatus,
                              "The server answered " + std::to_string(result.response.status) + "."};
      finished = false;
    }
    // An undecodable reply sets the error but leaves finished as it was, since the transfer itself
    // ended.
    if (!error) {
      image = plat::Image::fromData(result.response.body);
      if (!image) error = plat::HttpError{kErrorDomain, kNotAnImage, "The reply is no picture."};
    }
    // Bytes go along only with a decoded picture, and are moved only after decoding has read them.
    std::string data = image ? std::move(result.response.body) : std::string();
    plat::dispatchMain([completion, image, data = std::move(data), error, finished]() mutable {
      if (completion) completion(image, std::move(data), error, finished);
    });
  });
}
