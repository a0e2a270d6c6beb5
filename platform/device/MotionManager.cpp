/*
 * Finds a sysfs device folder that has the wanted channel and polls its text attributes on a
 * repeating timer. Both public start methods go through the shared start(), which picks the folder
 * once and fixes the conversion factor; each tick then reads three axes and passes on either a
 * full reading or an error.
 */
#include "platform/device/MotionManager.h"

#include <filesystem>
#include <fstream>

namespace plat {
namespace {

constexpr const char* kGyroChannel = "in_anglvel";
constexpr const char* kAccelChannel = "in_accel";

std::optional<double> readNumber(const std::filesystem::path& file) {
  std::ifstream in(file);
  double v = 0;
  if (!(in >> v)) return std::nullopt;
  return v;
}

// The axis's own attribute, else the channel type's shared one.
double attribute(const std::filesystem::path& dir, const std::string& channel, char axis, const char* name,
                 double fallback) {
  if (auto v = readNumber(dir / (channel + "_" + axis + "_" + name))) return *v;
  if (auto v = readNumber(dir / (channel + "_" + name))) return *v;
  return fallback;
}

std::optional<MotionReading> sample(const std::filesystem::path& dir, const std::string& channel, double toUnit,
                                    std::string& error) {
  double values[3];
  const char axes[3] = {'x', 'y', 'z'};
  for (int i = 0; i < 3; ++i) {
    const auto raw = readNumber(dir / (channel + "_" + axes[i] + "_raw"));
    if (!raw) {
      error = "no reading from " + (dir / (channel + "_" + axes[i] + "_raw")).string();
      return std::nullopt;
    }
    const double offset = attribute(dir, channel, axes[i], "offset", 0);
    const double scale = attribute(dir, channel, axes[i], "scale", 1);
    // The offset is added in raw counts, before scaling. An accelerometer raw value of 1000 with
    // offset 0 and scale 0.00980665 is 9.80665 m/s^2, and a toUnit of 1/9.80665 makes that 1 g.
    values[i] = (*raw + offset) * scale * toUnit;
  }
  return MotionReading{values[0], values[1], values[2]};
}

}  // namespace

// The timer callbacks hold a pointer to these members, so the repeating timers are stopped before
// the members go away.
MotionManager::~MotionManager() {
  gyroTimer_.invalidate();
  accelTimer_.invalidate();
}

// The x axis's raw file stands for the whole channel; the first folder that has it, in directory
// order, wins. An unreadable root counts as no sensor.
std::optional<std::string> MotionManager::deviceWith(const char* channel) const {
  std::error_code ec;
  std::filesystem::directory_iterator it(root_, ec), end;
  if (ec) return std::nullopt;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string axis = std::string(channel) + "_x_raw";
    if (std::filesystem::exists(it->path() / axis, ec)) return it->path().string();
  }
  return std::nullopt;
}

bool MotionManager::isGyroAvailable() const { return deviceWith(kGyroChannel).has_value(); }
bool MotionManager::isAccelerometerAvailable() const { return deviceWith(kAccelChannel).has_value(); }

void MotionManager::start(const char* channel, double toUnit, double interval, Timer& timer, MotionHandler handler) {
  // Stopping first means that a restart with no sensor or an empty handler leaves the stream
  // stopped instead of running on with the old handler.
  timer.invalidate();
  const auto dir = deviceWith(channel);
  if (!dir || !handler) return;
  Timer* slot = &timer;
  // The interval is read only here, so a changed one takes effect at the next start; zero or less
  // becomes 0.01 s.
  timer = Timer::scheduled(interval > 0 ? interval : 0.01, true,
                           [dir = *dir, name = std::string(channel), toUnit, handler, slot] {
                             std::string error;
                             auto reading = sample(dir, name, toUnit, error);
                             // A sensor that stops answering ends its stream.
                             if (!reading) slot->invalidate();
                             handler(reading, error);
                           });
}

void MotionManager::startGyroUpdates(MotionHandler handler) {
  start(kGyroChannel, 1.0, gyroInterval_, gyroTimer_, std::move(handler));
}

void MotionManager::startAccelerometerUpdates(MotionHandler handler) {
  start(kAccelChannel, 1.0 / kStandardGravity, accelInterval_, accelTimer_, std::move(handler));
}

void MotionManager::stopGyroUpdates() { gyroTimer_.invalidate(); }
void MotionManager::stopAccelerometerUpdates() { accelTimer_.invalidate(); }

}  // namespace plat
