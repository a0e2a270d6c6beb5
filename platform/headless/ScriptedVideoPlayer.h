// The headless backend's video player: nothing is decoded; a test says when the
// file turns ready or fails, shows frames and lets playback reach the end, and
// reads what the player was asked to do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/VideoPlayer.h"

namespace plat::headless {

class ScriptedVideoPlayer : public VideoPlayer {
 public:
  // Makes every player from now on a scripted one, turning ready (or failed,
  // for a file that does not exist) on the main queue once it is played;
  // `manual`: the test turns it itself.
  static void install(bool manual = false);
  static void uninstall();
  // The players made since install(), oldest first.
  static std::vector<std::shared_ptr<ScriptedVideoPlayer>>& made();
  static std::shared_ptr<ScriptedVideoPlayer> last();

  using VideoPlayer::VideoPlayer;

  void play() override;
  void pause() override { playing_ = false; }
  void seekToTime(double seconds) override;
  void stop() override;
  double currentTime() const override { return position_; }
  double duration() const override { return duration_; }

  // Scripting.
  void finishLoading(VideoPlayerStatus status);
  void showFrame(ImagePtr frame) { deliverFrame(std::move(frame)); }
  void playToEnd();
  void setDuration(double seconds) { duration_ = seconds; }

  int playCount() const { return plays_; }
  int seekCount() const { return seeks_; }
  bool isStopped() const { return stopped_; }

 private:
  bool manual_ = false;
  int plays_ = 0, seeks_ = 0;
  double position_ = 0, duration_ = 0;
};

}  // namespace plat::headless
