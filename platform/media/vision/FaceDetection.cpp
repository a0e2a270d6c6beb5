// Faces with dlib's HOG frontal face detector (it needs no model file).
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms/interpolation.h>

#include "platform/media/vision/VisionModule.h"

namespace vision {

void* newFaceDetector() {
  try {
    // The detector is a heap object that the caller owns and gives back to freeFaceDetector.
    return new dlib::frontal_face_detector(dlib::get_frontal_face_detector());
  } catch (...) {
    return nullptr;
  }
}

void freeFaceDetector(void* detector) { delete static_cast<dlib::frontal_face_detector*>(detector); }

int detectFaces(void* detector, const AppshellVisionPicture* picture, int upsample, double minConfidence,
                AppshellVisionFaceFound found, void* context) {
  try {
    const int width = picture->width, height = picture->height;
    dlib::array2d<unsigned char> pixels(height, width);
    // Row y starts at word y * width: in a picture 640 wide, x = 5 and y = 2 read word 1285.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[y][x] = appshellVisionGrey(picture->pixels[static_cast<size_t>(y) * width + x]);
    double factor = 1;
    if (upsample) {
      dlib::pyramid_up(pixels);
      // Both sides are now doubled, so boxes are halved on the way out: a left edge at 200 in the
      // enlarged picture is reported as 100.
      factor = 0.5;
    }
    std::vector<dlib::rect_detection> detections;
    (*static_cast<dlib::frontal_face_detector*>(detector))(pixels, detections, minConfidence);
    for (const dlib::rect_detection& d : detections) {
      const dlib::rectangle& r = d.rect;
      const AppshellVisionFace face{r.left() * factor,   r.top() * factor,       r.width() * factor,
                                    r.height() * factor, d.detection_confidence, d.weight_index};
      // `face` lives only for this turn of the loop, so the callback must copy what it wants to
      // keep.
      found(context, &face);
    }
    return 0;
  } catch (...) {
    // Exceptions become a return code because callers come in through a C function table.
    return -1;
  }
}

}  // namespace vision
