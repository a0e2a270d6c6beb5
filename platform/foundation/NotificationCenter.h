// Named notifications between frames, pages and web containers. Delivery runs on
// the posting thread, to observers in the order they registered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace plat {

// The application's own notifications: it is about to leave the foreground
// (an alert, a switch to another program) and it is active again.
inline constexpr std::string_view kApplicationWillResignActiveNotification = "ApplicationWillResignActive";
inline constexpr std::string_view kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActive";

struct Notification {
  std::string name;
  Value object;
  Value userInfo;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // `owner` identifies the observer for removal (usually `this`).
  void addObserver(const void* owner, std::string name, Handler handler);
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, std::string_view name);
  // Every observer of every owner (tests: one test's observers never hear the next's posts).
  void removeAllObservers();
  void post(std::string name, Value object = {}, Value userInfo = {});
  // Observers of a name (tests check that closed controllers left none behind).
  std::size_t observerCount(std::string_view name) const;
  std::size_t observerCountForOwner(const void* owner) const;

 private:
  struct Entry {
    std::uint64_t id;
    const void* owner;
    std::string name;
    std::shared_ptr<Handler> handler;
  };
  mutable std::mutex m_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace plat
