/*
 * Downloads pictures off the main thread, shrinks them according to how many were asked for, and
 * offers them together in the share sheet. Both public share calls end in share(), differing only
 * in the excluded activities and the keepsAppTargets flag. Control moves from the worker pool,
 * where the downloads block, to the main thread, where the progress display is handled, the
 * pictures are scaled and the sheet is presented.
 */
#include "accounts/WXShareImages.h"

#include <cmath>
#include <memory>

#include "platform/foundation/EventLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

const std::vector<std::string>& WXShareImages::timelineExcludedActivities() {
  namespace A = plat::ShareActivity;
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> excluded = {
      A::PostToFacebook, A::PostToTwitter,    A::PostToWeibo,        A::Message,          A::Mail,
      A::Print,          A::CopyToPasteboard, A::AssignToContact,    A::SaveToCameraRoll, A::AddToReadingList,
      A::PostToFlickr,   A::PostToVimeo,      A::PostToTencentWeibo, A::AirDrop,          A::OpenInBooks};
  return excluded;
}

void WXShareImages::shareImagesToWXSceneTimeline(plat::ViewController* controller,
                                                 const std::vector<std::string>& images, const std::string&) {
  share(controller, images, timelineExcludedActivities(), true);
}

void WXShareImages::shareImagesToSystem(plat::ViewController* controller, const std::vector<std::string>& images) {
  share(controller, images, {}, false);
}

// One address gives 1280, four give 640, nine about 426.67. n must not be 0, which share ensures
// by returning early.
double WXShareImages::limitForCount(std::size_t n) { return 1280.0 / std::sqrt(static_cast<double>(n)); }

void WXShareImages::share(plat::ViewController* controller, const std::vector<std::string>& images,
                          std::vector<std::string> excluded, bool keepsAppTargets) {
  // No address: no limit to compute and nothing to offer.
  if (images.empty()) return;
  // Held weakly so a long download does not keep the page alive. If the page has gone by then,
  // lock() gives null and the sheet is presented with a null controller.
  std::weak_ptr<plat::ViewController> from;
  if (controller) from = controller->weak_from_this();
  plat::dispatchBackground([images, excluded = std::move(excluded), keepsAppTargets, from]() mutable {
    plat::dispatchMain([] {
      if (plat::Window* w = plat::Window::keyWindow()) plat::ProgressHUD::showHUDAddedTo(*w, true);
    });
    std::vector<plat::ImagePtr> decoded;
    for (const std::string& address : images)
      if (plat::ImagePtr image = downloadImageWithURL(address)) decoded.push_back(std::move(image));
    // Counts the addresses, not the decoded pictures: four addresses with one failed download
    // still give the limit 640 for the other three.
    const std::size_t n = images.size();
    plat::dispatchMain([decoded = std::move(decoded), n, excluded = std::move(excluded), keepsAppTargets, from] {
      if (plat::Window* w = plat::Window::keyWindow()) plat::ProgressHUD::hideAllHUDsForView(*w, true);
      plat::ShareSheetRequest request;
      for (const plat::ImagePtr& limited : getJPEGImagerImgArr(decoded, limitForCount(n))) {
        // Handed on as the picture its PNG (or JPEG) bytes decode to.
        std::string bytes = limited->pngData();
        // JPEG is the fallback when no PNG data could be made.
        if (bytes.empty()) bytes = limited->jpegData(1.0);
        if (plat::ImagePtr again = plat::Image::fromData(bytes))
          request.items.push_back(plat::ShareActivityItem::ofImage(std::move(again)));
      }
      request.excludedActivities = excluded;
      request.keepsAppTargets = keepsAppTargets;
      std::shared_ptr<plat::ViewController> controller = from.lock();
      plat::ShareSheet::present(controller.get(), std::move(request));
    });
  });
}

plat::ImagePtr WXShareImages::downloadImageWithURL(const std::string& address) {
  // rfind with start 0 matches only at the very beginning. The test is case-sensitive, so an
  // upper-case scheme is refused.
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return nullptr;
  plat::HttpRequest request;
  request.url = address;
  plat::HttpResult result = plat::HttpClient::perform(request);
  if (!result.ok() || result.response.status < 200 || result.response.status > 299) return nullptr;
  return plat::Image::fromData(result.response.body);
}

plat::ImagePtr WXShareImages::getJPEGImagerImg(const plat::ImagePtr& image, double limit) {
  if (!image) return nullptr;
  const double width = image->pixelWidth(), height = image->pixelHeight();
  plat::Size size{width, height};
  // With limit 640, 4000 x 3000 becomes 640 x 480 and 3000 x 4000 becomes 480 x 640. A larger
  // square takes the second branch and gets the limit on both sides.
  if (width > limit || height > limit) {
    if (width > height)
      size = {limit, height * limit / width};
    else
      size = {width * limit / height, limit};
  }
  return imageWithImage(image, size);
}

std::vector<plat::ImagePtr> WXShareImages::getJPEGImagerImgArr(const std::vector<plat::ImagePtr>& images,
                                                               double limit) {
  std::vector<plat::ImagePtr> out;
  // Pictures that cannot be drawn are skipped; the rest keep their order.
  for (const plat::ImagePtr& image : images)
    if (plat::ImagePtr limited = getJPEGImagerImg(image, limit)) out.push_back(std::move(limited));
  return out;
}

plat::ImagePtr WXShareImages::imageWithImage(const plat::ImagePtr& image, plat::Size size) {
  if (!image) return nullptr;
  // Rounds to the nearest pixel, so a side of 426.67 becomes 427.
  return image->drawnAtPixelSize(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
}
