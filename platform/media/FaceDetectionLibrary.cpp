/*
 * Judges camera frames one at a time and answers each with a status number, adding pictures once a
 * face is captured. The plain and the liveness check both pass the time-out gate, judge the
 * detector's most confident face with judgeConditions and want several good frames in a row.
 * Liveness then works through its list of actions. Both checks share the clock, the last box and
 * the good-frame count, all kept under m_, which is released before the handler runs.
 */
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

// The configured action list survives a start: restartLiveness fills the remaining actions from it
// again.
void FaceDetectionLibrary::startInitial() {
  std::lock_guard lock(m_);
  startedAt_ = now_();
  timedOut_ = false;
  lastBox_.reset();
  goodFrames_ = 0;
  restartLiveness();
}

void FaceDetectionLibrary::reset() {
  std::lock_guard lock(m_);
  startedAt_.reset();
  timedOut_ = false;
  lastBox_.reset();
  goodFrames_ = 0;
  restartLiveness();
}

ImagePtr FaceDetectionLibrary::faceImage(const Image& frame, const Rect& box) {
  if (frame.frameCount() == 0) return nullptr;
  const Image::Frame& f = frame.frame(0);
  // A fifth more on each side, so the crop holds the forehead and the chin.
  const double grow = box.width() * 0.2;
  // Each edge is clamped to the frame, and right and bottom never fall below left and top, so the
  // size cannot be negative. A box at x 20, 200 wide, grows by 40: left goes from -20 to 0 and
  // right becomes 260.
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

// The first call past the limit sets timedOut_ and returns TimedOut; later calls return Silent
// until startInitial or reset clears it. Without a start time it does not time out.
FaceDetectionLibrary::Gate FaceDetectionLibrary::timeOutGate() {
  if (startedAt_ && !timedOut_ && now_() - *startedAt_ > config_.conditionTimeout) {
    timedOut_ = true;
    return Gate::TimedOut;
  }
  return timedOut_ ? Gate::Silent : Gate::Judge;
}

unsigned FaceDetectionLibrary::lostFace() {
  // Dropping the box keeps the next face from being compared with one seen before the gap.
  lastBox_.reset();
  goodFrames_ = 0;
  return 19;
}

unsigned FaceDetectionLibrary::judgeConditions(const Image& frame, const Rect& box, bool steadiness) {
  const double width = frame.pixelWidth(), height = frame.pixelHeight();
  // The box is stored before any check, so even a rejected frame is the reference for the next
  // one's steadiness.
  const std::optional<Rect> previous = std::exchange(lastBox_, box);
  if (box.x() < 0 || box.y() < 0 || box.x() + box.width() > width || box.y() + box.height() > height) return 6;
  // The first failing check decides the status. With the default shares and a frame 640 wide, a
  // face under 160 pixels answers 18 and one over 544 answers 17.
  if (box.width() < config_.minFaceShare * width) return 18;
  if (box.width() > config_.maxFaceShare * width) return 17;
  if (FaceDetector::brightness(frame, box) < config_.illumination) return 5;
  if (steadiness && previous) {
    const Point a = centre(box), b = centre(*previous);
    // The allowed movement scales with the face: at the default 0.1, the centre of a face 200
    // pixels wide may move 20 pixels between frames. The first frame after a reset has nothing to
    // compare with and passes.
    if (std::hypot(a.x - b.x, a.y - b.y) > config_.steadiness * box.width()) return 9;
  }
  return 29;
}

std::string FaceDetectionLibrary::faceJpeg(const Image& frame, const Rect& box) const {
  const ImagePtr face = faceImage(frame, box);
  std::string jpeg = face ? face->jpegData(config_.jpegQuality) : std::string();
  // PNG is the fallback when JPEG encoding yields nothing, so the returned bytes are not always
  // JPEG.
  if (jpeg.empty() && face) jpeg = face->pngData();
  return jpeg;
}

void FaceDetectionLibrary::detectStrategyWithImage(const Image& frame, const Rect&, const Rect&,
                                                   const Handler& handler) {
  std::unique_lock lock(m_);
  if (!handler) return;
  // Unlocks first, so the handler can call back into the library. It can run only once per call
  // and must come last, since members are no longer protected after it.
  auto answer = [&](unsigned status, const Value& result = Value::dictionary()) {
    lock.unlock();
    handler(result, status);
  };
  const Gate gate = timeOutGate();
  if (gate == Gate::TimedOut) return answer(28);
  // The handler is not called at all for a silent gate or an empty frame.
  if (gate == Gate::Silent || frame.frameCount() == 0) return;
  const std::vector<DetectedFace> faces = detector_.detect(frame);
  if (faces.empty()) return answer(lostFace());
  const Rect box = faces[0].box;
  const unsigned judged = judgeConditions(frame, box, true);
  if (judged != 29) {
    goodFrames_ = 0;
    return answer(judged);
  }
  // Frames one and two of a good run answer 29 and the third goes on to the capture. A rejected
  // frame or a lost face starts the count again.
  if (++goodFrames_ < kGoodFramesForSuccess) return answer(29);
  goodFrames_ = 0;
  const std::string jpeg = faceJpeg(frame, box);
  Value result = Value::dictionary();
  Value best = Value::array();
  best.push_back(base64::encode(jpeg));
  result["bestImage"] = best;
  result["cropImage"] = Value(Bytes(jpeg.begin(), jpeg.end()));
  startedAt_.reset();  // captured: no time-out after this
  answer(0, result);
}

void FaceDetectionLibrary::livenesswithList(const std::vector<int>& actions, bool order, int numberOfLiveness) {
  std::lock_guard lock(m_);
  actions_ = actions;
  order_ = order;
  numberOfLiveness_ = numberOfLiveness;
  restartLiveness();
}

// Needs m_ held by the caller. With the actions 2, 3, 6 and a number of 2, the check asks 2 and 3;
// a number of 0, or one not below the list's length, keeps them all.
void FaceDetectionLibrary::restartLiveness() {
  remaining_ = actions_;
  if (numberOfLiveness_ > 0 && static_cast<std::size_t>(numberOfLiveness_) < remaining_.size())
    remaining_.resize(static_cast<std::size_t>(numberOfLiveness_));
  conditionsMet_ = false;
  seenLeft_ = seenRight_ = false;
  bestJpeg_.clear();
  actionImages_ = Value::dictionary();
}

std::vector<int> FaceDetectionLibrary::remainingActions() const {
  std::lock_guard lock(m_);
  return remaining_;
}

void FaceDetectionLibrary::livenessStrategyWithImage(const Image& frame, const Rect&, const Rect&,
                                                     const Handler& handler) {
  if (!handler || frame.frameCount() == 0) return;
  std::vector<DetectedFace> faces;
  {
    // Both checks share one detector, which keeps state between calls, so it runs under the mutex.
    // The block ends before livenessWithFaces, which locks the same non-recursive mutex.
    std::lock_guard lock(m_);
    faces = detector_.detect(frame);
  }
  livenessWithFaces(frame, faces, handler);
}

void FaceDetectionLibrary::livenessWithFaces(const Image& frame, const std::vector<DetectedFace>& faces,
                                             const Handler& handler) {
  std::unique_lock lock(m_);
  if (!handler) return;
  auto answer = [&](unsigned status, const Value& result = Value::dictionary()) {
    lock.unlock();
    handler(result, status);
  };
  const Gate gate = timeOutGate();
  if (gate == Gate::TimedOut) return answer(36);
  if (gate == Gate::Silent) return;
  if (faces.empty()) return answer(lostFace());
  const DetectedFace& face = faces[0];
  // Reads the pictures before restartLiveness clears them, and answers last because that releases
  // the lock. The check is then ready to run again with the same actions, with no time-out until
  // the next start.
  auto finished = [&] {
    Value result = actionImages_;
    Value best = Value::array();
    best.push_back(base64::encode(bestJpeg_));
    result["bestImage"] = best;
    result["cropImage"] = Value(Bytes(bestJpeg_.begin(), bestJpeg_.end()));
    startedAt_.reset();
    restartLiveness();
    answer(0, result);
  };
  if (!conditionsMet_) {
    // A face looking at the camera, steady, big and bright enough, for some frames.
    unsigned judged = judgeConditions(frame, face.box, true);
    // A face that is turned or tilted gets the same answer as an unsteady one, and also breaks the
    // run of good frames.
    if (judged == 29 && face.view != FaceView::Front) judged = 9;
    if (judged != 29) {
      goodFrames_ = 0;
      return answer(judged);
    }
    if (++goodFrames_ < kGoodFramesForSuccess) return answer(37);
    goodFrames_ = 0;
    conditionsMet_ = true;
    bestJpeg_ = faceJpeg(frame, face.box);
    if (remaining_.empty()) return finished();
    // The prompt is 20 plus the action's number, so TurnRight (2) answers 22.
    return answer(20 + static_cast<unsigned>(remaining_.front()));
  }
  // Turning moves the face: only its place, size and light count now.
  const unsigned judged = judgeConditions(frame, face.box, false);
  // A bad frame in this phase only reports its status; finished actions and the turns seen so far
  // are kept.
  if (judged != 29) return answer(judged);
  // The user's own turn: a mirrored picture shows it the other way round.
  const bool turnedRight = face.view == (config_.mirroredFrames ? FaceView::TurnedLeft : FaceView::TurnedRight);
  const bool turnedLeft = face.view == (config_.mirroredFrames ? FaceView::TurnedRight : FaceView::TurnedLeft);
  // These add up over frames, because one frame shows one view and Shake needs both. The single
  // turns look at the current frame only.
  seenRight_ = seenRight_ || turnedRight;
  seenLeft_ = seenLeft_ || turnedLeft;
  auto done = [&](int action) {
    switch (static_cast<LivenessAction>(action)) {
      case LivenessAction::TurnRight:
        return turnedRight;
      case LivenessAction::TurnLeft:
        return turnedLeft;
      case LivenessAction::Shake:
        return seenLeft_ && seenRight_;
      default:
        return false;  // the detector cannot see eyes, mouth or pitch
    }
  };
  // In list order only the first action can be met; otherwise any remaining one can, at most one
  // per frame. The list is not empty here: conditionsMet_ stays true only while actions remain,
  // since finishing restarts the check.
  const std::size_t candidates = order_ ? 1 : remaining_.size();
  for (std::size_t i = 0; i < candidates; ++i) {
    const int action = remaining_[i];
    if (!done(action)) continue;
    if (action == static_cast<int>(LivenessAction::TurnRight))
      actionImages_["yawRight"] = base64::encode(faceJpeg(frame, face.box));
    if (action == static_cast<int>(LivenessAction::TurnLeft))
      actionImages_["yawLeft"] = base64::encode(faceJpeg(frame, face.box));
    remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(i));
    // A Shake that follows must see both turns in later frames; those that served an earlier
    // action do not count.
    seenLeft_ = seenRight_ = false;
    if (remaining_.empty()) return finished();
    return answer(27);
  }
  // Nothing was done in this frame, so the first remaining action is prompted again, even when the
  // others would be accepted too.
  answer(20 + static_cast<unsigned>(remaining_.front()));
}

}  // namespace plat
