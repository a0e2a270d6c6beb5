// Images that the frames show from the web: bar buttons, the side menu's ad
// strip and share images. Only http and https addresses are fetched.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Image.h"

struct RemoteImage {
  // Fetches the image; `done` gets none for any other address, a failed request
  // or bytes that are no image. It runs on the main queue.
  static void fetch(const std::string& url, std::function<void(plat::ImagePtr)> done);
};
