// One shared object of a type, made on first use and dropped by reset(): the
// app's single location model, purchase manager, keychain store... The next
// use after a reset makes a fresh one (tests start from a clean object).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace plat {

template <typename T>
class SharedInstance {
 public:
  using Make = std::function<std::shared_ptr<T>()>;

  SharedInstance() : make_([] { return std::make_shared<T>(); }) {}
  explicit SharedInstance(Make make) : make_(std::move(make)) {}
  SharedInstance(const SharedInstance&) = delete;
  SharedInstance& operator=(const SharedInstance&) = delete;

  T& get() { return *pointer(); }

  std::shared_ptr<T> pointer() {
    std::lock_guard lock(mutex_);
    if (!object_) object_ = make_();
    return object_;
  }

  // The object goes once the lock is released, so that its destructor may use
  // the shared object again.
  void reset() {
    std::shared_ptr<T> old;
    {
      std::lock_guard lock(mutex_);
      old.swap(object_);
    }
  }

 private:
  Make make_;
  std::mutex mutex_;
  std::shared_ptr<T> object_;
};

}  // namespace plat
