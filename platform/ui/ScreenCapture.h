// What the screen shows: every window of the app, back to front, in one image
// of the screen's size at its scale. The view trees alone draw a web view as
// its background; a backend that shows real pages installs a capturer that
// puts them in (the desktop window composes each page's own rendering).
#pragma once

#include <functional>

#include "platform/ui/Image.h"

namespace plat {

class ScreenCapture {
 public:
  using Done = std::function<void(ImagePtr)>;
  using Capturer = std::function<void(Done done)>;

  // The picture of this moment; `done` runs on the main thread (at once when
  // no capturer is installed).
  static void capture(Done done);
  static void setCapturer(Capturer capturer);
  // The windows' view trees drawn over each other into one image.
  static ImagePtr drawWindows();
};

}  // namespace plat
