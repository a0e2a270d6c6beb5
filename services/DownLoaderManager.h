// Downloads of a page's pictures and videos into the photo album. Pictures come
// through the remote image loader's downloader and keep their bytes; videos are
// transferred into the Caches folder under the name the address suggests (whole
// files only: a partial one waits under a hidden name) and copied into the album
// when they hold a video track. Each download hands its progress texts to the
// callback that was set when it started. Main thread, but for the checks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"

class LCDownloadOperation;

using DownloadManagerFinish = std::function<void(const std::string& text)>;

class DownLoaderManager {
 public:
  static DownLoaderManager& DownloadMyManager();

  void setDownloadManagerFinish(DownloadManagerFinish callback) { finish_ = std::move(callback); }
  // http(s) addresses only; anything else is logged and left.
  void startDownloadVedioWithUrl(const std::string& url);
  void startDownloadImageWithUrl(const std::string& url);
  const std::shared_ptr<LCDownloadOperation>& downloadTask() const { return downloadTask_; }

  // Whether the address's first bytes are an image (asked with a range request,
  // and no more is read when the server sends the whole resource). Blocking:
  // off the main thread.
  static bool judgeImageWithUrl(const std::string& url);
  // "image/jpeg", "image/png", "image/gif", "image/tiff", "image/webp", or empty.
  static std::string contentTypeForImageData(std::string_view data);
  // Writes a decoded image to the album (PNG), off the main queue.
  static void saveImage(const plat::ImagePtr& image);
  static void progressOverAndChangeViewContents();

  // Where a finished video waits for the album: <Caches>/<suggested name>.
  static std::string videoPathForUrl(const std::string& url);

 private:
  DownloadManagerFinish finish_;
  std::shared_ptr<LCDownloadOperation> downloadTask_;
};
