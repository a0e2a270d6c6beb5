/*
 * Imitates playback with counters, flags and a position, without opening the file's contents.
 * install replaces the VideoPlayer factory, and the players it makes are also held in one static
 * list, which keeps them alive until install or uninstall clears it. A player's first play posts
 * its load result to the main queue, unless it is manual and waits for finishLoading.
 */
#include "platform/headless/ScriptedVideoPlayer.h"

#include <sys/stat.h>

#include "platform/foundation/EventLoop.h"

namespace plat::headless {

std::vector<std::shared_ptr<ScriptedVideoPlayer>>& ScriptedVideoPlayer::made() {
  static std::vector<std::shared_ptr<ScriptedVideoPlayer>> players;
  return players;
}

std::shared_ptr<ScriptedVideoPlayer> ScriptedVideoPlayer::last() { return made().empty() ? nullptr : made().back(); }

void ScriptedVideoPlayer::install(bool manual) {
  made().clear();
  VideoPlayer::setFactory([manual](const std::string& path) {
    auto player = std::make_shared<ScriptedVideoPlayer>(path);
    player->manual_ = manual;
    made().push_back(player);
    return player;
  });
}

void ScriptedVideoPlayer::uninstall() {
  VideoPlayer::setFactory({});
  made().clear();
}

void ScriptedVideoPlayer::play() {
  if (stopped_) return;
  playing_ = true;
  // The count rises before the test, so manual and repeated plays are counted too, though they
  // post nothing.
  if (++plays_ > 1 || manual_) return;
  struct stat st {};
  const bool exists = ::stat(path().c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // The queued task must not keep the player alive; if it is gone by then, the task does nothing.
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  dispatchMain([weak, exists] {
    if (auto p = weak.lock())
      static_cast<ScriptedVideoPlayer&>(*p).finishLoading(exists ? VideoPlayerStatus::ReadyToPlay
                                                                 : VideoPlayerStatus::Failed);
  });
}

void ScriptedVideoPlayer::seekToTime(double seconds) {
  ++seeks_;
  position_ = seconds;
}

void ScriptedVideoPlayer::stop() {
  stopped_ = true;
  playing_ = false;
}

void ScriptedVideoPlayer::finishLoading(VideoPlayerStatus status) {
  setStatus(status, status == VideoPlayerStatus::Failed ? "scripted failure" : "");
}

void ScriptedVideoPlayer::playToEnd() {
  position_ = duration_;
  reachedEnd();
}

}  // namespace plat::headless
