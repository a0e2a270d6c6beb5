// The step counter. A desktop has none: the default pedometer answers every
// query without data, as a phone does without permission or sensor. A test (or
// a port with a real counter) installs a factory whose pedometers answer steps.
// Answers may arrive on any thread; callers move them to the main queue.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace plat {

class Pedometer {
 public:
  virtual ~Pedometer() = default;
  // The steps taken between the two times (seconds since 1970); none without data.
  using Handler = std::function<void(std::optional<std::int64_t> steps)>;
  virtual void queryPedometerData(std::time_t from, std::time_t to, Handler handler) = 0;

  using Factory = std::function<std::shared_ptr<Pedometer>()>;
  static std::shared_ptr<Pedometer> make();
  static void setFactory(Factory factory);  // none: the desktop's, without data
};

}  // namespace plat
