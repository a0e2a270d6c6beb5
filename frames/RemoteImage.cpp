#include "frames/RemoteImage.h"

#include "services/ImageDownloader.h"

bool RemoteImage::isWebAddress(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

void RemoteImage::fetch(const std::string& url, std::function<void(plat::ImagePtr)> done) {
  if (!isWebAddress(url)) {
    done(nullptr);
    return;
  }
  // Downloaded and decoded off the main queue by the app's picture downloader.
  ImageDownloader::shared().downloadImage(url, ImageDownloadPriority::Default, {},
                                          [done = std::move(done)](plat::ImagePtr image, std::string, auto, bool) {
                                            done(std::move(image));
                                          });
}
