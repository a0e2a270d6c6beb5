#include "platform/device/Pedometer.h"

#include <mutex>

#include "platform/foundation/EventLoop.h"

namespace plat {
namespace {

// No step counter: every query answers without data, later, as a sensor query would.
class NoPedometer : public Pedometer {
 public:
  void queryPedometerData(std::time_t, std::time_t, Handler handler) override {
    dispatchBackground([handler] { handler(std::nullopt); });
  }
};

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}
Pedometer::Factory& factory() {
  static Pedometer::Factory f;
  return f;
}

}  // namespace

std::shared_ptr<Pedometer> Pedometer::make() {
  std::lock_guard<std::mutex> lock(factoryMutex());
  if (factory()) return factory()();
  return std::make_shared<NoPedometer>();
}

void Pedometer::setFactory(Factory f) {
  std::lock_guard<std::mutex> lock(factoryMutex());
  factory() = std::move(f);
}

}  // namespace plat
