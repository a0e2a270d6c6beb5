// The face detection library of the face screens: judges each camera frame with
// the face detector and answers a status and a result dictionary. What it judges:
// a face in the frame (19 none, 6 not wholly inside), its size (18 too small,
// 17 too big), light on the face (5), steadiness between frames (9), all
// conditions met (29), a captured face (0, after kGoodFramesForSuccess good
// frames in a row) and the condition time-out (28, once). It has no landmarks, so
// it never answers the head-pose statuses 1 to 4, the occlusion statuses 10 to 16,
// 7, 8 or the verification statuses 20 to 27, and its result has no "landMarks".
//
// The liveness check asks for a list of actions once the face meets the
// conditions (37 while it does, kGoodFramesForSuccess frames in a row): it
// prompts the current action (20 + its number), answers 27 when one is done and
// 0 with the result when the last is, and 36 on the time-out (once). From the
// detector's views it sees turning the head right (2), left (3) and shaking it
// (6: turned both ways); it cannot see blinking (0), the mouth (1) or raising and
// lowering the head (4, 5), so those stay prompted until the time-out. An empty
// list asks no action: the check passes once the conditions are met. The result
// holds "bestImage", "cropImage" and, for the turns, "yawRight" and "yawLeft".
// Liveness never answers 1 to 4, 7, 8, 10 to 16 or 28 to 35.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/media/FaceDetector.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {

struct FaceDetectionConfig {
  double minFaceShare = 0.25;    // face width / frame width below this: closer
  double maxFaceShare = 0.85;    // above this: further away
  double illumination = 40;      // mean grey of the face below this: more light
  double steadiness = 0.1;       // centre moved more than this share of the face width: hold still
  double conditionTimeout = 10;  // seconds from start without a capture
  int maxCropImageNum = 1;       // "bestImage" and crops kept
  double jpegQuality = 0.8;
  // The frames come mirrored (the front camera's picture): a face turned to the
  // picture's left is the user turning to their own right.
  bool mirroredFrames = true;
};

// The liveness actions by number.
enum class LivenessAction {
  Blink = 0,
  OpenMouth = 1,
  TurnRight = 2,
  TurnLeft = 3,
  RaiseHead = 4,
  LowerHead = 5,
  Shake = 6
};

// The operations the face screens use of a detection library.
class FaceDetecting {
 public:
  using Handler = std::function<void(const Value& result, unsigned status)>;
  virtual ~FaceDetecting() = default;
  virtual void configure(const FaceDetectionConfig& config) = 0;
  virtual void startInitial() = 0;
  virtual void reset() = 0;
  virtual void detectStrategyWithImage(const Image& frame, const Rect& previewRect, const Rect& detectRect,
                                       const Handler& handler) = 0;
  // The liveness check: the actions (numbers), whether they must come in list
  // order, and how many of them are asked (0: all).
  virtual void livenesswithList(const std::vector<int>& actions, bool order, int numberOfLiveness) = 0;
  virtual void livenessStrategyWithImage(const Image& frame, const Rect& previewRect, const Rect& detectRect,
                                         const Handler& handler) = 0;
};

class FaceDetectionLibrary : public FaceDetecting {
 public:
  static constexpr int kGoodFramesForSuccess = 3;

  // `now` gives seconds on any clock (the tests' virtual one).
  explicit FaceDetectionLibrary(std::function<double()> now = {});

  void configure(const FaceDetectionConfig& config) override;
  const FaceDetectionConfig& config() const { return config_; }
  // Starts the time-out clock and forgets earlier frames.
  void startInitial() override;
  // Forgets earlier frames; no time-out runs until the next start.
  void reset() override;
  // Judges one frame (the rectangles are the screen's and do not change the
  // judgement: the frame is the viewfinder). The handler runs on the calling thread.
  void detectStrategyWithImage(const Image& frame, const Rect& previewRect, const Rect& detectRect,
                               const Handler& handler) override;
  void livenesswithList(const std::vector<int>& actions, bool order, int numberOfLiveness) override;
  void livenessStrategyWithImage(const Image& frame, const Rect& previewRect, const Rect& detectRect,
                                 const Handler& handler) override;
  // The liveness judgement of one frame in which the detector found `faces`.
  void livenessWithFaces(const Image& frame, const std::vector<DetectedFace>& faces, const Handler& handler);
  // The actions still asked, the current one first.
  std::vector<int> remainingActions() const;

  // The face part of a frame, a little larger than the detector's box.
  static ImagePtr faceImage(const Image& frame, const Rect& box);

 private:
  std::function<double()> now_;
  FaceDetectionConfig config_;
  FaceDetector detector_;
  mutable std::mutex m_;
  std::optional<double> startedAt_;
  bool timedOut_ = false;
  std::optional<Rect> lastBox_;
  int goodFrames_ = 0;

  // The time-out, answered once; no frame is judged after it (under m_).
  enum class Gate { Judge, TimedOut, Silent };
  Gate timeOutGate();
  // Forgets the face of earlier frames; the status of a frame without one.
  unsigned lostFace();

  // Liveness (under m_).
  void restartLiveness();
  // The status of the frame's face before any action: 29 when the conditions hold.
  unsigned judgeConditions(const Image& frame, const Rect& box, bool steadiness);
  std::string faceJpeg(const Image& frame, const Rect& box) const;
  std::vector<int> actions_;
  bool order_ = false;
  int numberOfLiveness_ = 0;
  std::vector<int> remaining_;
  bool conditionsMet_ = false;
  bool seenLeft_ = false, seenRight_ = false;
  std::string bestJpeg_;
  Value actionImages_ = Value::dictionary();
};

}  // namespace plat
