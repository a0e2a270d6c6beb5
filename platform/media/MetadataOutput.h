// Reads codes in a camera's frames: the newest frame goes to the worker pool
// while no read is running (frames that arrive meanwhile replace each other), and
// what a read finds reaches the delegate on the main queue. Only the part of the
// frame under the rect of interest is read.
//
// The rect of interest is normalised in the axes of a phone's landscape sensor
// (x runs down the portrait preview, y across it). It is mapped onto the preview:
// the frame is drawn aspect-filled into a preview of `previewSize` points, and
// the part of the frame under the window is what gets read.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/media/BarcodeReader.h"
#include "platform/media/CameraCapture.h"
#include "platform/ui/Geometry.h"

namespace plat {

struct MetadataObject {
  BarcodeType type = BarcodeType::Other;
  std::string stringValue;
};

class MetadataOutput {
 public:
  using Delegate = std::function<void(const std::vector<MetadataObject>& objects)>;

  MetadataOutput();
  ~MetadataOutput();
  MetadataOutput(const MetadataOutput&) = delete;
  MetadataOutput& operator=(const MetadataOutput&) = delete;

  // Main thread. The delegate hears of each delivery holding at least one code.
  void setDelegate(Delegate d);
  void setMetadataObjectTypes(std::vector<BarcodeType> types);
  const std::vector<BarcodeType>& metadataObjectTypes() const { return types_; }
  void setRectOfInterest(Rect normalised);
  Rect rectOfInterest() const { return roi_; }
  void setPreviewSize(Size points);

  // Starts reading the camera's frames; detach() (or destruction) stops it, and
  // nothing reaches the delegate afterwards.
  void attach(CameraCapture& camera);
  void detach();

  // The pixel part of a `frameSize` frame that lies under the rect of interest
  // on the aspect-filled preview (tests and the reader).
  static Rect frameRectOfInterest(Rect normalised, Size previewSize, Size frameSize);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  std::vector<BarcodeType> types_;
  Rect roi_{0, 0, 1, 1};
  CameraCapture* camera_ = nullptr;
  int observer_ = 0;
};

}  // namespace plat
