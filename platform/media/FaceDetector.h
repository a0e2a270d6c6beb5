// Faces in a picture: a HOG detector (dlib's frontal face detector, which needs
// no model file) over the picture's grey levels. Besides where each face is, it
// tells which of its views found it: a face looking at the camera, or turned to
// the left or the right, so turning the head can be judged without landmarks.
// One detector per thread: detection keeps scratch state.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace plat {

enum class FaceView {
  Front,        // looking at the camera
  TurnedLeft,   // the face turned to its own left (seen from the camera: to the right)
  TurnedRight,  // the face turned to its own right
  Tilted,       // looking at the camera, head tilted to one side
};

struct DetectedFace {
  Rect box;           // in the picture's pixels
  double confidence;  // the detector's score; above 0 is a face
  FaceView view;
};

class FaceDetector {
 public:
  FaceDetector();
  ~FaceDetector();
  FaceDetector(const FaceDetector&) = delete;
  FaceDetector& operator=(const FaceDetector&) = delete;

  // A confidence this low is found in plain backgrounds now and then.
  static constexpr double kMinConfidence = 0.3;

  // The faces in the first frame scoring at least `minConfidence`, the most
  // confident first. Faces smaller than about 80 pixels are not found (70 in a
  // good picture); `upsample` doubles the picture first (slower).
  std::vector<DetectedFace> detect(const Image& image, bool upsample = false, double minConfidence = kMinConfidence);
  // Mean grey level (0-255) of the part `area` (pixels) of the first frame.
  static double brightness(const Image& image, const Rect& area);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
