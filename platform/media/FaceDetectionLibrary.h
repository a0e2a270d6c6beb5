// The face detection library of the face screens: judges each camera frame with
// the face detector and answers a status and a result dictionary. What it judges:
// a face in the frame (19 none, 6 not wholly inside), its size (18 too small,
// 17 too big), light on the face (5), steadiness between frames (9), all
// conditions met (29), a captured face (0, after kGoodFramesForSuccess good
// frames in a row) and the condition time-out (28, once). It has no landmarks, so
// it never answers the head-pose statuses 1 to 4, the occlusion statuses 10 to 16,
// 7, 8 or the verification statuses 20 to 27, and its result has no "landMarks".
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/media/FaceDetector.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {

struct FaceDetectionConfig {
  double minFaceShare = 0.25;         // face width / frame width below this: closer
  double maxFaceShare = 0.85;         // above this: further away
  double illumination = 40;           // mean grey of the face below this: more light
  double steadiness = 0.1;            // centre moved more than this share of the face width: hold still
  double conditionTimeout = 10;       // seconds from start without a capture
  int maxCropImageNum = 1;            // "bestImage" and crops kept
  double jpegQuality = 0.8;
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

  // The face part of a frame, a little larger than the detector's box.
  static ImagePtr faceImage(const Image& frame, const Rect& box);

 private:
  std::function<double()> now_;
  FaceDetectionConfig config_;
  FaceDetector detector_;
  std::mutex m_;
  std::optional<double> startedAt_;
  bool timedOut_ = false;
  std::optional<Rect> lastBox_;
  int goodFrames_ = 0;
};

}  // namespace plat
