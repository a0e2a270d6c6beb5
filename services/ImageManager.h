// Loading a remote picture by address: the memory cache, then the disk cache,
// then a download, whose picture is kept in both caches. And image views that
// show an address's picture: a view keeps only the answer for the address it was
// last given, so a late answer for an earlier address is dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "services/ImageDownloader.h"

enum class ImageCacheType { None, Memory, Disk };

// The picture (none on failure), the failure, and where it came from.
using ImageLoadCompletion =
    std::function<void(plat::ImagePtr image, std::optional<plat::HttpError> error, ImageCacheType cacheType)>;

class ImageManager {
 public:
  static ImageManager& shared();
  // All callbacks on the main queue.
  void loadImage(const std::string& url, ImageDownloadProgress progress, ImageLoadCompletion completion);
};

namespace RemoteImageView {
// Shows the placeholder at once, then the address's picture when it arrives
// (unless the view was given another address, or none, meanwhile). The
// completion runs for that answer only.
void setImageWithURL(const std::shared_ptr<plat::ImageView>& view, const std::string& url,
                     plat::ImagePtr placeholder = nullptr, ImageDownloadProgress progress = {},
                     ImageLoadCompletion completion = {});
// Forgets the view's pending address: its answer will be dropped.
void cancelCurrentImageLoad(const plat::ImageView& view);
// The address the view was last given; empty for none.
std::string imageURL(const plat::ImageView& view);
}  // namespace RemoteImageView
