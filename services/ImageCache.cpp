/*
 * Pairs a map for lookup with a list for recency; the mutex guards both together with the running
 * cost, and each map entry holds an iterator to its own list node. Disk paths depend on the key
 * alone, so file work is done outside the lock. A picture found by queryDisk re-enters memory
 * through storeImage without its bytes, so it is not written again.
 */
#include "services/ImageCache.h"

#include <unistd.h>

#include "base/StringExtras.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace {
// Counts four bytes for each element of each frame's pixels, so an animation costs the sum of its
// frames: two frames of 10000 elements cost 80000.
std::size_t costOf(const plat::ImagePtr& image) {
  std::size_t cost = 0;
  for (std::size_t i = 0; i < image->frameCount(); ++i) cost += image->frame(i).pixels.size() * 4;
  return cost;
}
}  // namespace

ImageCache& ImageCache::shared() {
  static ImageCache c;
  return c;
}

std::string ImageCache::diskPathForKey(const std::string& key) {
  return plat::AppFolders::ensure("Library/Caches/RemoteImages") + "/" + StringExtras::md5String(key);
}

plat::ImagePtr ImageCache::imageFromMemory(const std::string& key) {
  std::lock_guard lock(m_);
  auto it = memory_.find(key);
  if (it == memory_.end()) return nullptr;
  // Splicing moves the node without invalidating iterators, so the entry's stored position stays
  // right.
  order_.splice(order_.begin(), order_, it->second.at);
  return it->second.image;
}

plat::ImagePtr ImageCache::imageFromDisk(const std::string& key) {
  std::optional<std::string> bytes = plat::readFile(diskPathForKey(key));
  if (!bytes || bytes->empty()) return nullptr;
  return plat::Image::fromData(*bytes);
}

void ImageCache::storeImage(const std::string& key, const plat::ImagePtr& image, std::string data, bool toDisk) {
  if (!image) return;
  {
    std::lock_guard lock(m_);
    // An entry already under this key leaves first, or its cost would be counted twice and its old
    // node would stay in the list.
    if (auto it = memory_.find(key); it != memory_.end()) {
      cost_ -= it->second.cost;
      order_.erase(it->second.at);
      memory_.erase(it);
    }
    order_.push_front(key);
    const std::size_t cost = costOf(image);
    memory_[key] = Entry{image, cost, order_.begin()};
    cost_ += cost;
    // The new picture is at the front and so goes last. With a limit of 100, adding 50 to a held
    // 60 makes 110 and drops the 60; a picture larger than the limit drops out itself.
    trim();
  }
  if (!toDisk || data.empty()) return;
  plat::dispatchBackground([key, data = std::move(data)] {
    std::string error;
    if (!plat::writeFileAtomically(diskPathForKey(key), data, 0600, &error))
      plat::log("ImageCache: a picture could not be kept on disk: " + error);
  });
}

void ImageCache::diskImageExistsWithKey(const std::string& key, std::function<void(bool)> completion) {
  plat::dispatchBackground([key, completion = std::move(completion)] {
    const bool exists = plat::fileExists(diskPathForKey(key));
    plat::dispatchMain([completion, exists] {
      if (completion) completion(exists);
    });
  });
}

void ImageCache::queryDisk(const std::string& key, std::function<void(plat::ImagePtr)> completion) {
  plat::dispatchBackground([this, key, completion = std::move(completion)] {
    plat::ImagePtr image = imageFromDisk(key);
    plat::dispatchMain([this, key, image, completion] {
      if (image) storeImage(key, image, {}, false);
      if (completion) completion(image);
    });
  });
}

void ImageCache::removeImage(const std::string& key) {
  {
    std::lock_guard lock(m_);
    if (auto it = memory_.find(key); it != memory_.end()) {
      cost_ -= it->second.cost;
      order_.erase(it->second.at);
      memory_.erase(it);
    }
  }
  ::unlink(diskPathForKey(key).c_str());
}

void ImageCache::clearMemory() {
  std::lock_guard lock(m_);
  memory_.clear();
  order_.clear();
  cost_ = 0;
}

void ImageCache::setMemoryLimit(std::size_t bytes) {
  std::lock_guard lock(m_);
  limit_ = bytes;
  trim();
}

// Callers hold the mutex already, and it is not recursive, so this must not lock it. The lookup is
// used unchecked because each key in the list also has a map entry.
void ImageCache::trim() {
  while (cost_ > limit_ && !order_.empty()) {
    auto it = memory_.find(order_.back());
    cost_ -= it->second.cost;
    memory_.erase(it);
    order_.pop_back();
  }
}
