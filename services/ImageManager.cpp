/*
 * Looks for a picture in memory, then on disk, then on the network, each step starting only when
 * the one before found nothing. The view functions share one map from a view to its latest
 * request, whose token decides whether an answer may still reach the view. That map and the token
 * counter have no lock, so these functions belong on the main queue, where the answers also run.
 */
#include "services/ImageManager.h"

#include <map>

#include "platform/foundation/EventLoop.h"
#include "services/ImageCache.h"

ImageManager& ImageManager::shared() {
  static ImageManager m;
  return m;
}

void ImageManager::loadImage(const std::string& url, ImageDownloadProgress progress, ImageLoadCompletion completion) {
  if (plat::ImagePtr cached = ImageCache::shared().imageFromMemory(url)) {
    plat::dispatchMain([completion, cached] {
      if (completion) completion(cached, std::nullopt, ImageCacheType::Memory);
    });
    return;
  }
  // Skips the disk lookup; the downloader makes no request for such an address and only supplies
  // the error.
  if (!ImageDownloader::isFetchable(url)) {
    ImageDownloader::shared().downloadImage(url, ImageDownloadPriority::Default, {},
                                            [completion](plat::ImagePtr, std::string, auto error, bool) {
                                              if (completion) completion(nullptr, error, ImageCacheType::None);
                                            });
    return;
  }
  ImageCache::shared().queryDisk(url, [url, progress, completion](plat::ImagePtr onDisk) {
    if (onDisk) {
      if (completion) completion(onDisk, std::nullopt, ImageCacheType::Disk);
      return;
    }
    ImageDownloader::shared().downloadImage(
        url, ImageDownloadPriority::Default, progress,
        [url, completion](plat::ImagePtr image, std::string data, std::optional<plat::HttpError> error, bool) {
          // Stored before the completion runs, so a load of the same address started there can
          // already find it in memory.
          if (image) ImageCache::shared().storeImage(url, image, std::move(data));
          if (completion) completion(image, error, ImageCacheType::None);
        });
  });
}

namespace RemoteImageView {

namespace {
// The pending address of each image view that was given one, by view, with a
// number that tells this request from a later one for the same view.
struct Pending {
  // Weak, so that a waiting request does not keep its view alive.
  std::weak_ptr<plat::ImageView> view;
  std::uint64_t token;
  std::string url;
};
std::map<const plat::ImageView*, Pending>& pending() {
  static std::map<const plat::ImageView*, Pending> p;
  return p;
}
std::uint64_t gNextToken = 1;

// Runs at each new request, because nothing else removes the entry of a view that went away
// without cancelling.
void dropGoneViews() {
  std::erase_if(pending(), [](const auto& entry) { return entry.second.view.expired(); });
}
}  // namespace

void setImageWithURL(const std::shared_ptr<plat::ImageView>& view, const std::string& url, plat::ImagePtr placeholder,
                     ImageDownloadProgress progress, ImageLoadCompletion completion) {
  if (!view) return;
  dropGoneViews();
  const std::uint64_t token = gNextToken++;
  // Replaces the view's earlier entry, and must precede loadImage, whose answers look it up. If
  // address A got token 1 and B then token 2, A's answer finds 2 and is dropped; the same holds
  // when one address is set twice.
  pending()[view.get()] = Pending{view, token, url};
  view->setImage(std::move(placeholder));
  std::weak_ptr<plat::ImageView> weak = view;
  auto current = [weak, token]() -> std::shared_ptr<plat::ImageView> {
    auto v = weak.lock();
    if (!v) return nullptr;
    auto it = pending().find(v.get());
    return it != pending().end() && it->second.token == token ? v : nullptr;
  };
  ImageDownloadProgress onProgress;
  if (progress)
    onProgress = [current, progress](long long received, long long expected) {
      if (current()) progress(received, expected);
    };
  ImageManager::shared().loadImage(
      url, onProgress,
      [current, completion](plat::ImagePtr image, std::optional<plat::HttpError> error, ImageCacheType type) {
        auto v = current();
        if (!v) return;  // the view shows another address now, or has gone
        // On failure the placeholder stays, and the completion still gets the error.
        if (image) v->setImage(image);
        if (completion) completion(image, error, type);
      });
}

// Only the entry goes: a running download continues, and its picture is still cached.
void cancelCurrentImageLoad(const plat::ImageView& view) { pending().erase(&view); }

// The entry outlives the answer, so the address can still be read after the picture has arrived.
std::string imageURL(const plat::ImageView& view) {
  auto it = pending().find(&view);
  return it == pending().end() ? std::string() : it->second.url;
}

}  // namespace RemoteImageView
