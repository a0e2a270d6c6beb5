// The face screens' camera: the camera pipeline's BGRA frames, handed one at a
// time to the delegate on the serial queue "video_buffer_handle_queue" while
// `runningStatus` is on. A frame that arrives while the queue is still busy with
// an earlier one replaces the waiting one (late frames are dropped, so the
// judgement follows the live picture). Front-camera frames are mirrored.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/CameraCapture.h"
#include "platform/ui/Image.h"

// What the camera tells its delegate.
class CaptureDataOutputProtocol {
 public:
  virtual ~CaptureDataOutputProtocol() = default;
  // One frame, on the capture queue.
  virtual void captureOutputSampleBuffer(const plat::ImagePtr& image) { (void)image; }
  // The camera cannot be opened (missing, or no permission); on the caller's thread.
  virtual void captureError() {}
};

class VideoCaptureDevice : public std::enable_shared_from_this<VideoCaptureDevice> {
 public:
  static constexpr const char* kQueueLabel = "video_buffer_handle_queue";
  static constexpr int kPositionBack = 1, kPositionFront = 2;

  static std::shared_ptr<VideoCaptureDevice> make() { return std::make_shared<VideoCaptureDevice>(); }
  VideoCaptureDevice();
  ~VideoCaptureDevice();
  VideoCaptureDevice(const VideoCaptureDevice&) = delete;
  VideoCaptureDevice& operator=(const VideoCaptureDevice&) = delete;

  // Frames reach the delegate only while this is on (any thread may read it).
  std::atomic<bool> runningStatus{false};
  bool isSessionBegin() const { return isSessionBegin_; }
  bool isRunning() const { return sessionRunning_; }
  void setDelegate(std::weak_ptr<CaptureDataOutputProtocol> d);
  std::shared_ptr<CaptureDataOutputProtocol> delegate() const;
  int position() const { return position_; }

  // Main thread. Opens the camera the build names; when it cannot, the delegate
  // hears captureError and the session runs without a picture.
  void startSession();
  void stopSession();
  void resetSession();
  void setPosition(int position);
  void switchCamera();

  // The camera in use; none before the start or when it could not be opened.
  const std::shared_ptr<plat::CameraCapture>& captureDevice() const { return captureDevice_; }
  // Queues one frame as the camera does (the camera's own thread calls it).
  void enqueueFrame(plat::ImagePtr frame);
  // Frames handed to the delegate so far.
  std::uint64_t deliveredFrames() const { return delivered_; }

  // The frame as the screen shows it: mirrored for the front camera.
  static plat::ImagePtr convertFrame(const plat::ImagePtr& frame, int position);

 private:
  struct Queue;
  void deliver(const plat::ImagePtr& frame);
  std::shared_ptr<Queue> queue_;
  mutable std::mutex delegateMutex_;
  std::weak_ptr<CaptureDataOutputProtocol> delegate_;
  std::atomic<int> position_{kPositionFront};
  bool isSessionBegin_ = false;
  bool sessionRunning_ = false;
  std::shared_ptr<plat::CameraCapture> captureDevice_;
  int observer_ = 0;
  std::atomic<std::uint64_t> delivered_{0};
};
