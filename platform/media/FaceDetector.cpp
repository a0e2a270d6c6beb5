/*
 * Finds faces through the vision module's function table and measures how bright a part of a
 * picture is. The first detect on a usable picture loads the module and makes the detector, which
 * Impl keeps for later calls. Results come back one by one through a callback and are then sorted
 * by confidence. brightness needs neither module nor detector.
 */
#include "platform/media/FaceDetector.h"

#include <algorithm>
#include <cmath>

#include "platform/media/VisionModule.h"

namespace plat {

namespace {

// The detector's sub-detectors, in the order the frontal detector holds them.
FaceView viewOf(unsigned long subDetector) {
  switch (subDetector) {
    case 1:
      return FaceView::TurnedLeft;
    case 2:
      return FaceView::TurnedRight;
    case 3:
    case 4:
      return FaceView::Tilted;
    default:
      return FaceView::Front;
  }
}

}  // namespace

// The detector lives in the vision module, made on the first detection so that
// neither the module nor the detector's model is loaded before faces are wanted.
struct FaceDetector::Impl {
  bool made = false;
  const AppshellVisionFunctions* module = nullptr;
  void* detector = nullptr;

  ~Impl() {
    // A detector is only ever made through the module, so module is set whenever detector is.
    if (detector) module->freeFaceDetector(detector);
  }
};

FaceDetector::FaceDetector() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
FaceDetector::~FaceDetector() = default;

std::vector<DetectedFace> FaceDetector::detect(const Image& image, bool upsample, double minConfidence) {
  std::vector<DetectedFace> faces;
  if (image.frameCount() == 0) return faces;
  const Image::Frame& f = image.frame(0);
  if (f.width <= 0 || f.height <= 0) return faces;
  if (!impl_->made) {
    // Set before loading, so a failed attempt is not repeated: later calls find no detector and
    // return no faces.
    impl_->made = true;
    impl_->module = visionModule();
    if (impl_->module) impl_->detector = impl_->module->newFaceDetector();
  }
  if (!impl_->detector) return faces;
  const AppshellVisionPicture picture{f.width, f.height, f.pixels.data(), 0, 0, f.width, f.height};
  // Captures nothing, so it can be passed as a plain function pointer; the vector travels as the
  // context.
  auto found = [](void* context, const AppshellVisionFace* face) {
    static_cast<std::vector<DetectedFace>*>(context)->push_back(
        {Rect(face->left, face->top, face->width, face->height), face->confidence, viewOf(face->subDetector)});
  };
  // On a failure status, faces already collected are dropped as well.
  if (impl_->module->detectFaces(impl_->detector, &picture, upsample, minConfidence, found, &faces) != 0) return {};
  std::sort(faces.begin(), faces.end(),
            [](const DetectedFace& a, const DetectedFace& b) { return a.confidence > b.confidence; });
  return faces;
}

double FaceDetector::brightness(const Image& image, const Rect& area) {
  if (image.frameCount() == 0) return 0;
  const Image::Frame& f = image.frame(0);
  // Rounds outwards so that partly covered pixels count: x 10.4 with width 5 takes columns 10 to
  // 15. An area with no pixels in the frame returns 0 before the division.
  const int left = std::clamp(static_cast<int>(std::floor(area.x())), 0, f.width);
  const int top = std::clamp(static_cast<int>(std::floor(area.y())), 0, f.height);
  const int right = std::clamp(static_cast<int>(std::ceil(area.x() + area.width())), left, f.width);
  const int bottom = std::clamp(static_cast<int>(std::ceil(area.y() + area.height())), top, f.height);
  if (right <= left || bottom <= top) return 0;
  double sum = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) sum += appshellVisionGrey(f.pixels[static_cast<std::size_t>(y) * f.width + x]);
  return sum / (static_cast<double>(right - left) * (bottom - top));
}

}  // namespace plat
