#include "platform/media/FaceDetector.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms/interpolation.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

std::uint8_t grey(std::uint32_t argb) {
  // Premultiplied ARGB: over black, which is what a camera frame without alpha is.
  const unsigned r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  return static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
}

// The detector's sub-detectors, in the order the frontal detector holds them.
FaceView viewOf(unsigned long weightIndex) {
  switch (weightIndex) {
    case 1: return FaceView::TurnedLeft;
    case 2: return FaceView::TurnedRight;
    case 3:
    case 4: return FaceView::Tilted;
    default: return FaceView::Front;
  }
}

}  // namespace

struct FaceDetector::Impl {
  dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
};

FaceDetector::FaceDetector() : impl_(std::make_unique<Impl>()) {}
FaceDetector::~FaceDetector() = default;

std::vector<DetectedFace> FaceDetector::detect(const Image& image, bool upsample, double minConfidence) {
  std::vector<DetectedFace> faces;
  if (image.frameCount() == 0) return faces;
  const Image::Frame& f = image.frame(0);
  if (f.width <= 0 || f.height <= 0) return faces;
  dlib::array2d<unsigned char> pixels(f.height, f.width);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) pixels[y][x] = grey(f.pixels[static_cast<std::size_t>(y) * f.width + x]);
  double factor = 1;
  if (upsample) {
    dlib::pyramid_up(pixels);
    factor = 0.5;
  }
  std::vector<dlib::rect_detection> found;
  impl_->detector(pixels, found, minConfidence);
  std::sort(found.begin(), found.end(),
            [](const dlib::rect_detection& a, const dlib::rect_detection& b) { return a.detection_confidence > b.detection_confidence; });
  for (const dlib::rect_detection& d : found) {
    const dlib::rectangle& r = d.rect;
    faces.push_back({Rect(r.left() * factor, r.top() * factor, r.width() * factor, r.height() * factor),
                     d.detection_confidence, viewOf(d.weight_index)});
  }
  return faces;
}

double FaceDetector::brightness(const Image& image, const Rect& area) {
  if (image.frameCount() == 0) return 0;
  const Image::Frame& f = image.frame(0);
  const int left = std::clamp(static_cast<int>(std::floor(area.x())), 0, f.width);
  const int top = std::clamp(static_cast<int>(std::floor(area.y())), 0, f.height);
  const int right = std::clamp(static_cast<int>(std::ceil(area.x() + area.width())), left, f.width);
  const int bottom = std::clamp(static_cast<int>(std::ceil(area.y() + area.height())), top, f.height);
  if (right <= left || bottom <= top) return 0;
  double sum = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) sum += grey(f.pixels[static_cast<std::size_t>(y) * f.width + x]);
  return sum / (static_cast<double>(right - left) * (bottom - top));
}

}  // namespace plat
