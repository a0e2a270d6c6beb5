#include "frames/RemoteImage.h"

#include "platform/net/Url.h"
#include "services/ImageDownloader.h"

void RemoteImage::fetch(const std::string& url, std::function<void(plat::ImagePtr)> done) {
  if (!plat::isLowerCaseWebAddress(url)) {
    done(nullptr);
    return;
  }
  // Downloaded and decoded off the main queue by the app's picture downloader.
  ImageDownloader::shared().downloadImage(
      url, ImageDownloadPriority::Default, {},
      [done = std::move(done)](plat::ImagePtr image, std::string, auto, bool) { done(std::move(image)); });
}
