// Images that frames show from an address a configuration or a page names:
// fetched over http or https only, through the HTTP client on the worker pool.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Image.h"

class RemoteImage {
 public:
  // An address the frames fetch images from: "http://" or "https://".
  static bool isWebAddress(const std::string& url);
  // Fetches the image; `done` runs on the main queue, with none for any other
  // address, a failed request, a status outside 2xx or bytes that are no image.
  static void fetch(const std::string& url, std::function<void(plat::ImagePtr)> done);
};
