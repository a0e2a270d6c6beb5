// The remote pictures already fetched: a memory cache (dropped in least-recently
// used order past its cost limit) and a disk cache in Library/Caches/RemoteImages,
// one file per picture named by the MD5 of its key (the address). The memory
// cache is for the main queue; disk reads run on the worker pool, with their
// answers on the main queue.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ui/Image.h"

class ImageCache {
 public:
  static constexpr std::size_t kDefaultMemoryLimit = 64u << 20;  // bytes of decoded pixels

  static ImageCache& shared();

  // The file that holds (or would hold) the picture of `key`.
  static std::string diskPathForKey(const std::string& key);

  plat::ImagePtr imageFromMemory(const std::string& key);
  // The picture on disk, decoded on the calling thread; none when there is none.
  plat::ImagePtr imageFromDisk(const std::string& key);
  // Keeps the picture in memory and, with its bytes, on disk (written on the
  // worker pool).
  void storeImage(const std::string& key, const plat::ImagePtr& image, std::string data, bool toDisk = true);
  // Whether the disk cache holds the key; the answer runs on the main queue.
  void diskImageExistsWithKey(const std::string& key, std::function<void(bool)> completion);
  void queryDisk(const std::string& key, std::function<void(plat::ImagePtr)> completion);
  void removeImage(const std::string& key);
  void clearMemory();
  void setMemoryLimit(std::size_t bytes);

 private:
  std::mutex m_;
  std::list<std::string> order_;  // most recent first
  struct Entry {
    plat::ImagePtr image;
    std::size_t cost;
    std::list<std::string>::iterator at;
  };
  std::unordered_map<std::string, Entry> memory_;
  std::size_t cost_ = 0, limit_ = kDefaultMemoryLimit;
  void trim();
};
