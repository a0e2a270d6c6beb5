// What a media address holds, read by GStreamer's discoverer: whether it has a
// video track. Blocking: call it off the main thread.
#pragma once

#include <string>

namespace plat {

class MediaProbe {
 public:
  // An http(s) or file address; false for anything else, for an address that
  // cannot be read in `timeoutSeconds`, and for media without a video track.
  static bool hasVideoTrack(const std::string& url, double timeoutSeconds = 15);
};

}  // namespace plat
