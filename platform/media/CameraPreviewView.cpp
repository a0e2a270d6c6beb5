/*
 * Carries a camera's frames from the streaming thread to the main queue and shows them there. The
 * observer only posts a task, and the task fetches the newest frame itself. Both hold the Feed
 * weakly, so they do nothing once the view is gone.
 */
#include "platform/media/CameraPreviewView.h"

#include "platform/foundation/EventLoop.h"

namespace plat {

struct CameraPreviewView::Feed {
  std::atomic<bool> posted{false};
  CameraPreviewView* view = nullptr;  // main thread; cleared when the view goes
  std::weak_ptr<CameraCapture> camera;
};

CameraPreviewView::CameraPreviewView() : feed_(std::make_shared<Feed>()) {
  feed_->view = this;
  setContentMode(ContentMode::AspectFill);
  setClipsToBounds(true);
}

CameraPreviewView::~CameraPreviewView() {
  setCamera(nullptr);
  feed_->view = nullptr;
}

void CameraPreviewView::setCamera(const std::shared_ptr<CameraCapture>& camera) {
  if (camera_) camera_->removeFrameObserver(observer_);
  camera_ = camera;
  observer_ = 0;
  feed_->camera = camera;
  if (!camera) return;
  std::weak_ptr<Feed> weak = feed_;
  observer_ = camera->addFrameObserver([weak](const ImagePtr&) {
    auto feed = weak.lock();
    if (!feed || feed->posted.exchange(true)) return;
    dispatchMain([weak] {
      auto f = weak.lock();
      if (!f) return;
      // Cleared before the frame is read: a frame arriving in between then posts another task
      // instead of staying unshown.
      f->posted = false;
      auto cam = f->camera.lock();
      if (f->view && cam) f->view->setImage(cam->latestFrame());
    });
  });
}

}  // namespace plat
