/*
 * Keeps observers in one vector in registration order and delivers a post by calling handlers on
 * the posting thread. The mutex guards the vector but is not held during a handler, so a handler
 * may add or remove observers or post again. For that, post works from a snapshot of ids and
 * shared handlers and looks each id up again before its call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace plat {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter();  // lives for the whole process
  return *center;
}

void NotificationCenter::addObserver(const void* owner, std::string name, Handler handler) {
  std::lock_guard lock(m_);
  // Ids are not reused, so post can tell a removed entry from a later one with the same owner and
  // name. The shared pointer keeps a handler alive if it removes itself while running.
  entries_.push_back({nextId_++, owner, std::move(name), std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(m_);
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeAllObservers() {
  std::vector<Entry> gone;
  {
    std::lock_guard lock(m_);
    gone.swap(entries_);
  }
  // The handlers go outside the lock: what they hold may remove observers as it goes.
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
  std::lock_guard lock(m_);
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::post(std::string name, Value object, Value userInfo) {
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> targets;
  {
    std::lock_guard lock(m_);
    // An observer added by a handler of this post is not in the snapshot and hears only later
    // posts.
    for (const Entry& e : entries_)
      if (e.name == name) targets.emplace_back(e.id, e.handler);
  }
  // The name is moved only now because the loop above still compares against it.
  Notification note{std::move(name), std::move(object), std::move(userInfo)};
  for (auto& [id, handler] : targets) {
    // An observer removed by an earlier handler of this same post is skipped.
    bool stillThere;
    {
      std::lock_guard lock(m_);
      stillThere = std::any_of(entries_.begin(), entries_.end(), [id = id](const Entry& e) { return e.id == id; });
    }
    if (stillThere) (*handler)(note);
  }
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  std::lock_guard lock(m_);
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

std::size_t NotificationCenter::observerCountForOwner(const void* owner) const {
  std::lock_guard lock(m_);
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; }));
}

}  // namespace plat
