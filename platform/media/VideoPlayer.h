// A player of one video (a local file, or an http or https address streamed): play, pause, seek, stop, position and
// duration, volume, a status that becomes ready once the first frame is
// decoded or failed when the file cannot be played, and a signal when playback
// reaches the end (a caller loops by seeking to the start and playing again).
// Frames go to the views that show the player (VideoView).
//
// `make` builds the backend's player: GStreamer by default (decoding on its own
// threads, frames handed over as images of the view tree, so every backend that
// draws the view tree draws the video); tests install a scripted one.
//
// The callbacks and observers run on the main queue; none runs after stop().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace plat {

enum class VideoPlayerStatus { Unknown, ReadyToPlay, Failed };

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
 public:
  using Factory = std::function<std::shared_ptr<VideoPlayer>(const std::string& path)>;
  // A player of the file at `path` (nothing plays before play()).
  static std::shared_ptr<VideoPlayer> make(const std::string& path);
  // Replaces the backend's player (none: the GStreamer one again).
  static void setFactory(Factory factory);

  explicit VideoPlayer(std::string path);
  virtual ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  const std::string& path() const { return path_; }
  VideoPlayerStatus status() const { return status_; }
  // Why the status is failed.
  const std::string& error() const { return error_; }
  bool isPlaying() const { return playing_; }

  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seekToTime(double seconds) = 0;
  // Ends playback for good and frees the decoder.
  virtual void stop() = 0;
  virtual double currentTime() const = 0;
  // Seconds; 0 while unknown.
  virtual double duration() const = 0;
  virtual void setVolume(double volume) { volume_ = volume; }
  double volume() const { return volume_; }

  // Each change of the status.
  std::function<void(VideoPlayerStatus)> statusChanged;
  // Playback reached the end of the file.
  std::function<void()> playedToEnd;

  // The newest frame (any thread); none before the first.
  ImagePtr currentFrame() const;
  // Hears of new frames on the main queue (frames that arrive while one report
  // waits are folded into it).
  int addFrameObserver(std::function<void(const ImagePtr&)> observer);
  void removeFrameObserver(int id);

 protected:
  // Main queue.
  void setStatus(VideoPlayerStatus status, std::string error = {});
  void reachedEnd();
  // Any thread.
  void deliverFrame(ImagePtr frame) { deliverTo(frames_, std::move(frame)); }
  // Where a decoder thread hands its frames without holding the player.
  struct FrameSlot;
  const std::shared_ptr<FrameSlot>& frameSlot() const { return frames_; }
  static void deliverTo(const std::shared_ptr<FrameSlot>& slot, ImagePtr frame);
  bool playing_ = false;
  bool stopped_ = false;

 private:
  const std::string path_;
  VideoPlayerStatus status_ = VideoPlayerStatus::Unknown;
  std::string error_;
  double volume_ = 1.0;
  std::shared_ptr<FrameSlot> frames_;
  std::vector<std::pair<int, std::function<void(const ImagePtr&)>>> observers_;
  int nextObserver_ = 1;
};

}  // namespace plat
