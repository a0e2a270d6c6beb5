// The camera: a GStreamer pipeline whose source is the build setting
// `camera_source` (a pipeline fragment: "v4l2src" by default, or for instance
// "filesrc location=F ! pngdec ! imagefreeze" for a still picture). Frames are
// converted to the image layout of the view tree and handed to an appsink; the
// newest one is kept, and observers hear of every new frame on the streaming
// thread. The scanner's preview and reader and the face screens share it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace plat {

enum class CameraAuthorization { NotDetermined, Restricted, Denied, Authorized };
enum class TorchMode { Off = 0, On = 1 };

class CameraCapture : public std::enable_shared_from_this<CameraCapture> {
 public:
  using FrameObserver = std::function<void(const ImagePtr& frame)>;

  // Whether the app may use the camera: denied when the source is a video
  // device whose node exists but cannot be opened; authorised otherwise (a
  // desktop does not ask).
  static CameraAuthorization authorizationStatus();
  // The camera the build setting names; none when it names a video device that
  // is not there.
  static std::shared_ptr<CameraCapture> defaultDevice();
  // A camera on an explicit pipeline fragment (tests, benchmarks).
  static std::shared_ptr<CameraCapture> withSource(std::string source);
  // Test devices: every camera made from now on has a torch and a flash.
  static void setSimulatesTorch(bool on);

  explicit CameraCapture(std::string source);
  ~CameraCapture();
  CameraCapture(const CameraCapture&) = delete;
  CameraCapture& operator=(const CameraCapture&) = delete;

  const std::string& source() const { return source_; }
  // Builds and starts the pipeline; false (and no pipeline) when it cannot start.
  bool start(std::string* error = nullptr);
  // Stops and drops the pipeline; no observer is called once it returns.
  void stop();
  bool isRunning() const { return running_; }

  // The newest frame (any thread); none before the first.
  ImagePtr latestFrame() const;
  std::uint64_t frameCount() const { return frames_; }
  int addFrameObserver(FrameObserver observer);
  void removeFrameObserver(int id);

  // A video device has no torch: these answer false and the modes stay off.
  bool hasTorch() const { return torch_; }
  bool hasFlash() const { return torch_; }
  TorchMode torchMode() const { return torchMode_; }
  TorchMode flashMode() const { return flashMode_; }
  // False when the device cannot be configured (no torch or flash).
  bool lockForConfiguration() const { return torch_; }
  void setTorchMode(TorchMode m);
  void setFlashMode(TorchMode m);

  // Called by the pipeline's sink with each new frame (streaming thread).
  void deliver(ImagePtr frame);

 private:
  std::string source_;
  void* pipeline_ = nullptr;  // GstElement*
  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> frames_{0};
  mutable std::mutex m_;
  ImagePtr latest_;
  std::vector<std::pair<int, FrameObserver>> observers_;
  int nextObserver_ = 1;
  bool torch_ = false;
  TorchMode torchMode_ = TorchMode::Off;
  TorchMode flashMode_ = TorchMode::Off;
};

// The video device node a source fragment opens ("/dev/video0" for a plain
// "v4l2src"); empty when the source is no video device.
std::string videoDeviceOfSource(const std::string& source);

}  // namespace plat
