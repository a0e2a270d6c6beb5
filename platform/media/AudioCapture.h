// The microphone: a GStreamer pipeline whose source is the build setting
// `audio_capture_source` ("autoaudiosrc" by default; "audiotestsrc is-live=true"
// in tests), converted to 16-bit signed little-endian PCM at the configured rate
// and channel count. Every captured chunk goes to the delegate on the capture's
// streaming thread, at the source's pace.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class MicrophoneAuthorization { NotDetermined, Restricted, Denied, Authorized };

struct AudioCaptureConfig {
  int sampleRate = 48000;
  int channels = 1;
};

class AudioCapture {
 public:
  using Chunk = std::function<void(const std::vector<std::uint8_t>& pcm)>;

  // A desktop asks no per-app permission: the microphone is authorised when
  // its source can be opened, denied when it cannot. Tests may fix the answer.
  static MicrophoneAuthorization authorizationStatus();
  static void setAuthorizationForTesting(std::optional<MicrophoneAuthorization> status);
  // Answers whether access is granted, on a worker thread (as a system answers
  // a permission request on a thread of its own).
  static void requestAccess(std::function<void(bool granted)> answer);

  explicit AudioCapture(AudioCaptureConfig config, std::string source = {});
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  void setDelegate(Chunk delegate);
  // Starts or stops the pipeline; false when it cannot start (the error is logged).
  bool setRunning(bool running);
  bool isRunning() const { return running_; }
  const AudioCaptureConfig& config() const { return config_; }

  // Called by the pipeline's sink with each chunk (streaming thread).
  void deliver(std::vector<std::uint8_t> pcm);

 private:
  AudioCaptureConfig config_;
  std::string source_;
  void* pipeline_ = nullptr;  // GstElement*
  std::atomic<bool> running_{false};
  std::mutex m_;
  Chunk delegate_;
};

}  // namespace plat
