/*
 * Passes camera frames through a barcode reader on a background worker and hands the codes found
 * to a delegate on the main queue. The shared Core holds all that the threads exchange; camera and
 * queued callbacks keep only weak references to it, so destroying the output ends the chain. Its
 * mutex guards the waiting frame and the settings, while the generation number ties each result to
 * the attachment it was read under.
 */
#include "platform/media/MetadataOutput.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/foundation/EventLoop.h"

namespace plat {

struct MetadataOutput::Core : std::enable_shared_from_this<Core> {
  std::mutex m;
  ImagePtr waiting;  // the newest frame not read yet
  bool reading = false;
  BarcodeTypes types = 0;
  Rect roi{0, 0, 1, 1};
  Size preview;
  std::atomic<std::uint64_t> generation{0};  // bumped by detach: older results are dropped
  Delegate delegate;                         // main thread only

  void offer(const ImagePtr& frame) {
    {
      std::lock_guard lock(m);
      waiting = frame;
      // A running reader will pick this frame up itself. It clears the flag under the same lock
      // under which it finds nothing waiting, so no frame falls between the two.
      if (reading) return;
      reading = true;
    }
    std::weak_ptr<Core> weak = shared_from_this();
    dispatchBackground([weak] {
      if (auto self = weak.lock()) self->readWaiting();
    });
  }

  void readWaiting() {
    for (;;) {
      ImagePtr frame;
      BarcodeTypes t;
      Rect r;
      Size p;
      // A detach after this point makes the number stale, and the delivery below then drops these
      // codes.
      std::uint64_t gen = generation;
      {
        std::lock_guard lock(m);
        frame = std::move(waiting);
        waiting.reset();
        if (!frame) {
          reading = false;
          return;
        }
        // The settings are copied under the lock so that the slow read runs without it, and a
        // change applies from the next frame on.
        t = types;
        r = roi;
        p = preview;
      }
      const Rect crop = frameRectOfInterest(
          r, p, Size{static_cast<double>(frame->pixelWidth()), static_cast<double>(frame->pixelHeight())});
      std::vector<Barcode> codes = BarcodeReader::read(*frame, t, crop);
      if (codes.empty()) continue;
      std::vector<MetadataObject> objects;
      for (auto& c : codes) objects.push_back({c.type, std::move(c.text)});
      std::weak_ptr<Core> weak = shared_from_this();
      dispatchMain([weak, gen, objects = std::move(objects)] {
        auto self = weak.lock();
        // Checked at delivery, on the main queue, because a detach can happen while the result is
        // still queued.
        if (!self || self->generation != gen || !self->delegate) return;
        Delegate d = self->delegate;  // the delegate may detach the output
        d(objects);
      });
    }
  }
};

MetadataOutput::MetadataOutput() : core_(std::make_shared<Core>()) {}

MetadataOutput::~MetadataOutput() { detach(); }

void MetadataOutput::setDelegate(Delegate d) { core_->delegate = std::move(d); }

void MetadataOutput::setMetadataObjectTypes(std::vector<BarcodeType> types) {
  types_ = std::move(types);
  BarcodeTypes mask = 0;
  // Each type contributes its bits to one mask; an empty list gives 0.
  for (BarcodeType t : types_) mask |= static_cast<unsigned>(t);
  std::lock_guard lock(core_->m);
  core_->types = mask;
}

void MetadataOutput::setRectOfInterest(Rect normalised) {
  roi_ = normalised;
  std::lock_guard lock(core_->m);
  core_->roi = normalised;
}

void MetadataOutput::setPreviewSize(Size points) {
  std::lock_guard lock(core_->m);
  core_->preview = points;
}

// Detaching first means at most one camera is observed. The camera is kept as a plain pointer and
// must still exist when detach() or the destructor runs.
void MetadataOutput::attach(CameraCapture& camera) {
  detach();
  camera_ = &camera;
  std::weak_ptr<Core> weak = core_;
  observer_ = camera.addFrameObserver([weak](const ImagePtr& frame) {
    if (auto core = weak.lock()) core->offer(frame);
  });
}

void MetadataOutput::detach() {
  ++core_->generation;
  if (camera_) camera_->removeFrameObserver(observer_);
  camera_ = nullptr;
  observer_ = 0;
}

Rect MetadataOutput::frameRectOfInterest(Rect roi, Size preview, Size frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  if (preview.width <= 0 || preview.height <= 0) preview = frame;
  // The window on the portrait preview: the sensor's x runs down it, its y across.
  const Rect window(roi.y() * preview.width, roi.x() * preview.height, roi.height() * preview.width,
                    roi.width() * preview.height);
  // Aspect fill: the frame scaled to cover the preview, centred, overflow cut off.
  const double scale = std::max(preview.width / frame.width, preview.height / frame.height);
  // The offsets are zero or negative. A 1080x1920 frame on a 400x800 preview has scale 0.4167 and
  // ox -25. With a rect of interest of x 0.25, y 0, width 0.5, height 1, the window is (0, 200,
  // 400, 400) and the result is (60, 480, 960, 960) in frame pixels.
  const double ox = (preview.width - frame.width * scale) / 2, oy = (preview.height - frame.height * scale) / 2;
  double left = (window.x() - ox) / scale, top = (window.y() - oy) / scale;
  double right = (window.maxX() - ox) / scale, bottom = (window.maxY() - oy) / scale;
  // The far edges are clamped from the near ones upwards, so a window wholly outside the frame
  // gives an empty rectangle, not a negative size.
  left = std::clamp(left, 0.0, frame.width);
  right = std::clamp(right, left, frame.width);
  top = std::clamp(top, 0.0, frame.height);
  bottom = std::clamp(bottom, top, frame.height);
  return Rect(left, top, right - left, bottom - top);
}

}  // namespace plat
