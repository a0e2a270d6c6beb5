// The camera's live picture: an image view that shows each new frame of a
// camera, aspect-filled, through the view tree's own image drawing (so both
// backends draw it). Frames that arrive while one is waiting for the main queue
// replace it.
#pragma once

#include <atomic>
#include <memory>

#include "platform/media/CameraCapture.h"
#include "platform/ui/ImageView.h"

namespace plat {

class CameraPreviewView : public ImageView {
 public:
  CameraPreviewView();
  ~CameraPreviewView() override;

  // Shows this camera's frames (none: stops showing any; the last one stays).
  void setCamera(const std::shared_ptr<CameraCapture>& camera);
  const char* kind() const override { return "CameraPreview"; }

 private:
  struct Feed;
  std::shared_ptr<Feed> feed_;
  std::shared_ptr<CameraCapture> camera_;
  int observer_ = 0;
};

}  // namespace plat
