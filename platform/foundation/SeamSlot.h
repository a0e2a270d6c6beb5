// One replaceable implementation of an interface for the whole app: the one a
// part hands down once at start-up, else the "none" implementation, which
// answers until then (and after a set with nullptr). Main thread only.
#pragma once

#include <memory>
#include <utility>

namespace plat {

template <class Seam, class None>
class SeamSlot {
 public:
  static Seam& get() {
    static None none;
    const std::shared_ptr<Seam>& seam = installed();
    return seam ? *seam : none;
  }
  static void set(std::shared_ptr<Seam> seam) { installed() = std::move(seam); }
  // Whether a part has handed its implementation down.
  static bool isSet() { return installed() != nullptr; }

 private:
  static std::shared_ptr<Seam>& installed() {
    static std::shared_ptr<Seam> seam;
    return seam;
  }
};

}  // namespace plat
