/*
 * Moves camera frames from the camera's thread to the delegate through a one-frame mailbox and a
 * worker thread. enqueueFrame overwrites the mailbox and wakes Queue::run, which takes the frame
 * and calls the sink; the sink leads to deliver, which mirrors the frame if needed and hands it
 * over. The worker lives as long as the device, across session stops and restarts. Both the
 * observer and the sink hold the device weakly, so it must be owned by a shared_ptr (see make) for
 * frames to arrive.
 */
#include "services/VideoCaptureDevice.h"

#include <pthread.h>

#include <condition_variable>
#include <functional>
#include <thread>

#include "platform/foundation/Log.h"

// The serial queue: one thread and one waiting frame. The thread keeps the queue
// alive itself, so the device may go away on it (its last owner let go there).
struct VideoCaptureDevice::Queue {
  std::mutex m;
  std::condition_variable wake;
  plat::ImagePtr waiting;
  bool stopping = false;
  std::function<void(const plat::ImagePtr&)> sink;  // under m
  std::thread thread;

  static void run(std::shared_ptr<Queue> q) {
    // Linux limits thread names to 15 characters plus the terminator and refuses longer ones, so
    // the label becomes "video_buffer_ha".
    pthread_setname_np(pthread_self(), std::string(kQueueLabel).substr(0, 15).c_str());
    for (;;) {
      plat::ImagePtr frame;
      std::function<void(const plat::ImagePtr&)> sink;
      {
        std::unique_lock lock(q->m);
        q->wake.wait(lock, [&] { return q->stopping || q->waiting; });
        // Tested before the frame is taken, so shutdown drops a frame that is still waiting.
        if (q->stopping) return;
        frame = std::move(q->waiting);
        q->waiting.reset();
        // The sink is copied and called after the lock is released: enqueueFrame does not wait for
        // a slow delegate, and the copy stays valid if the destructor clears the original during
        // the call.
        sink = q->sink;
      }
      if (sink) sink(frame);
    }
  }
};

VideoCaptureDevice::VideoCaptureDevice() : queue_(std::make_shared<Queue>()) {
  queue_->thread = std::thread(&Queue::run, queue_);
}

VideoCaptureDevice::~VideoCaptureDevice() {
  if (captureDevice_) {
    captureDevice_->removeFrameObserver(observer_);
    captureDevice_->stop();
  }
  {
    std::lock_guard lock(queue_->m);
    queue_->stopping = true;
    queue_->sink = nullptr;
  }
  queue_->wake.notify_all();
  // If the sink held the last reference, this runs on the worker itself, and joining its own
  // thread would fail; it is detached and leaves run() once it sees `stopping`.
  if (queue_->thread.get_id() == std::this_thread::get_id())
    queue_->thread.detach();
  else
    queue_->thread.join();
}

void VideoCaptureDevice::setDelegate(std::weak_ptr<CaptureDataOutputProtocol> d) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(d);
}

std::shared_ptr<CaptureDataOutputProtocol> VideoCaptureDevice::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_.lock();
}

void VideoCaptureDevice::startSession() {
  if (sessionRunning_ || isSessionBegin_) return;
  isSessionBegin_ = true;
  {
    std::weak_ptr<VideoCaptureDevice> weak = weak_from_this();
    std::lock_guard lock(queue_->m);
    queue_->sink = [weak](const plat::ImagePtr& frame) {
      if (auto self = weak.lock()) self->deliver(frame);
    };
  }
  std::shared_ptr<plat::CameraCapture> camera = plat::CameraCapture::defaultDevice();
  std::string error = "no camera";
  if (camera) {
    std::weak_ptr<VideoCaptureDevice> weak = weak_from_this();
    observer_ = camera->addFrameObserver([weak](const plat::ImagePtr& frame) {
      if (auto self = weak.lock()) self->enqueueFrame(frame);
    });
    // A failed start takes the observer off again and leaves captureDevice_ null, so stopSession
    // and the destructor have no camera to close.
    if (!camera->start(&error)) {
      camera->removeFrameObserver(observer_);
      camera.reset();
    }
  }
  captureDevice_ = camera;
  // Without a camera the session still runs, with no picture.
  sessionRunning_ = true;
  if (!camera) {
    plat::log("VideoCaptureDevice: the camera cannot be opened (" + error + ")");
    if (auto d = delegate()) d->captureError();
  }
}

void VideoCaptureDevice::stopSession() {
  if (!sessionRunning_ || !isSessionBegin_) return;
  isSessionBegin_ = false;
  sessionRunning_ = false;
  if (captureDevice_) {
    captureDevice_->removeFrameObserver(observer_);
    captureDevice_->stop();
    captureDevice_.reset();
  }
  // Only the waiting frame is dropped; one the worker has already taken can still reach the
  // delegate.
  std::lock_guard lock(queue_->m);
  queue_->waiting.reset();
}

void VideoCaptureDevice::resetSession() {
  stopSession();
  startSession();
}

void VideoCaptureDevice::setPosition(int position) {
  if (position == position_) return;
  position_ = position;
  if (isSessionBegin_) resetSession();
}

void VideoCaptureDevice::switchCamera() {
  position_ = position_ == kPositionFront ? kPositionBack : kPositionFront;
  if (isSessionBegin_) resetSession();
}

void VideoCaptureDevice::enqueueFrame(plat::ImagePtr frame) {
  if (!frame) return;
  {
    std::lock_guard lock(queue_->m);
    queue_->waiting = std::move(frame);
  }
  queue_->wake.notify_one();
}

void VideoCaptureDevice::deliver(const plat::ImagePtr& frame) {
  if (!runningStatus) return;
  const plat::ImagePtr image = convertFrame(frame, position_);
  std::shared_ptr<CaptureDataOutputProtocol> d = delegate();
  if (!d || !image) return;
  ++delivered_;
  d->captureOutputSampleBuffer(image);
}

plat::ImagePtr VideoCaptureDevice::convertFrame(const plat::ImagePtr& frame, int position) {
  if (!frame || frame->frameCount() == 0) return nullptr;
  if (position != kPositionFront) return frame;
  // Mirrors the first frame only, row by row: with a width of 4, column 0 is read from column 3.
  // The source image is not changed.
  const plat::Image::Frame& in = frame->frame(0);
  plat::Image::Frame out{in.width, in.height, {}};
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    const std::uint32_t* row = in.pixels.data() + static_cast<std::size_t>(y) * in.width;
    std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y) * in.width;
    for (int x = 0; x < in.width; ++x) to[x] = row[in.width - 1 - x];
  }
  std::vector<plat::Image::Frame> frames;
  frames.push_back(std::move(out));
  return plat::Image::fromFrames(std::move(frames));
}
