#include "frames/RemoteImage.h"

#include "platform/net/HttpClient.h"

bool RemoteImage::isWebAddress(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

void RemoteImage::fetch(const std::string& url, std::function<void(plat::ImagePtr)> done) {
  if (!isWebAddress(url)) {
    done(nullptr);
    return;
  }
  plat::HttpRequest request;
  request.url = url;
  plat::HttpClient::send(std::move(request), [done = std::move(done)](plat::HttpResult r) {
    const bool ok = r.ok() && r.response.status >= 200 && r.response.status < 300;
    done(ok ? plat::Image::fromData(r.response.body) : nullptr);
  });
}
