#include "platform/media/FaceDetectionLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/foundation/Base64.h"

namespace plat {

namespace {

double steadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Point centre(const Rect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

}  // namespace

FaceDetectionLibrary::FaceDetectionLibrary(std::function<double()> now)
    : now_(now ? std::move(now) : std::function<double()>(steadyNow)) {}

void FaceDetectionLibrary::configure(const FaceDetectionConfig& config) {
  std::lock_guard lock(m_);
  config_ = config;
}

void FaceDetectionLibrary::startInitial() {
  std::lock_guard lock(m_);
  startedAt_ = now_();
  timedOut_ = false;
  lastBox_.reset();
  goodFrames_ = 0;
}

void FaceDetectionLibrary::reset() {
  std::lock_guard lock(m_);
  startedAt_.reset();
  timedOut_ = false;
  lastBox_.reset();
  goodFrames_ = 0;
}

ImagePtr FaceDetectionLibrary::faceImage(const Image& frame, const Rect& box) {
  if (frame.frameCount() == 0) return nullptr;
  const Image::Frame& f = frame.frame(0);
  // A fifth more on each side, so the crop holds the forehead and the chin.
  const double grow = box.width() * 0.2;
  const int left = std::clamp(static_cast<int>(box.x() - grow), 0, f.width);
  const int top = std::clamp(static_cast<int>(box.y() - grow), 0, f.height);
  const int right = std::clamp(static_cast<int>(box.x() + box.width() + grow), left, f.width);
  const int bottom = std::clamp(static_cast<int>(box.y() + box.height() + grow), top, f.height);
  Image::Frame out{right - left, bottom - top, {}};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.pixels.push_back(f.pixels[static_cast<std::size_t>(y) * f.width + x]);
  return Image::fromFrames({std::move(out)});
}

void FaceDetectionLibrary::detectStrategyWithImage(const Image& frame, const Rect&, const Rect&,
                                                   const Handler& handler) {
  std::unique_lock lock(m_);
  if (!handler) return;
  auto answer = [&](unsigned status, const Value& result = Value::dictionary()) {
    lock.unlock();
    handler(result, status);
  };
  if (startedAt_ && !timedOut_ && now_() - *startedAt_ > config_.conditionTimeout) {
    timedOut_ = true;
    return answer(28);
  }
  if (timedOut_ || frame.frameCount() == 0) return;
  const double width = frame.pixelWidth(), height = frame.pixelHeight();
  const std::vector<DetectedFace> faces = detector_.detect(frame);
  if (faces.empty()) {
    lastBox_.reset();
    goodFrames_ = 0;
    return answer(19);
  }
  const Rect box = faces[0].box;
  const std::optional<Rect> previous = std::exchange(lastBox_, box);
  auto judged = [&]() -> unsigned {
    if (box.x() < 0 || box.y() < 0 || box.x() + box.width() > width || box.y() + box.height() > height) return 6;
    if (box.width() < config_.minFaceShare * width) return 18;
    if (box.width() > config_.maxFaceShare * width) return 17;
    if (FaceDetector::brightness(frame, box) < config_.illumination) return 5;
    if (previous) {
      const Point a = centre(box), b = centre(*previous);
      if (std::hypot(a.x - b.x, a.y - b.y) > config_.steadiness * box.width()) return 9;
    }
    return 29;
  }();
  if (judged != 29) {
    goodFrames_ = 0;
    return answer(judged);
  }
  if (++goodFrames_ < kGoodFramesForSuccess) return answer(29);
  goodFrames_ = 0;
  const ImagePtr face = faceImage(frame, box);
  std::string jpeg = face ? face->jpegData(config_.jpegQuality) : std::string();
  if (jpeg.empty() && face) jpeg = face->pngData();
  Value result = Value::dictionary();
  Value best = Value::array();
  best.push_back(base64::encode(jpeg));
  result["bestImage"] = best;
  result["cropImage"] = Value(Bytes(jpeg.begin(), jpeg.end()));
  startedAt_.reset();  // captured: no time-out after this
  answer(0, result);
}

}  // namespace plat
