// Several pictures at once through the platform's share sheet: the pictures at
// a page's addresses, read one after another on the worker pool, each limited
// to a longer side of 1280 / sqrt(n) pixels for n addresses and offered in
// their order. The moments form leaves out the sheet's own activities (what
// is left is where the picture apps take them: on the desktop, which has no
// such apps, its own picture rows); the plain form offers all.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {
class ViewController;
}

class WXShareImages {
 public:
  // The activities the moments form leaves out, in order.
  static const std::vector<std::string>& timelineExcludedActivities();

  // `descript` is not used. An empty list shares nothing.
  static void shareImagesToWXSceneTimeline(plat::ViewController* controller, const std::vector<std::string>& images,
                                           const std::string& descript);
  static void shareImagesToSystem(plat::ViewController* controller, const std::vector<std::string>& images);

  // The decoded picture at an http(s) address (within `http_timeout`); nothing
  // for any other address or a failed read. Blocks: worker pool only.
  static plat::ImagePtr downloadImageWithURL(const std::string& address);
  // The picture with its longer side at most `compressibilityFactor` pixels,
  // proportions kept; a picture within the limit is drawn at its own size.
  static plat::ImagePtr getJPEGImagerImg(const plat::ImagePtr& image, double compressibilityFactor);
  static std::vector<plat::ImagePtr> getJPEGImagerImgArr(const std::vector<plat::ImagePtr>& images,
                                                         double compressibilityFactor);
  // Drawn into a new bitmap of exactly that size at scale 1.
  static plat::ImagePtr imageWithImage(const plat::ImagePtr& image, plat::Size scaledToSize);
  // The longer side's limit for n addresses: 1280 / sqrt(n).
  static double limitForCount(std::size_t n);

 private:
  static void share(plat::ViewController* controller, const std::vector<std::string>& images,
                    std::vector<std::string> excluded, bool keepsAppTargets);
};
