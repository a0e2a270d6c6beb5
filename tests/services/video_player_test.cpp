// The GStreamer video player on a clip made at test time: ready, frames in the
// view, the end of playback and a loop; files it cannot play fail.
#include <gtest/gtest.h>

#include "platform/media/VideoView.h"
#include "tests/support/TestClip.h"
#include "tests/support/TestSupport.h"

namespace {

class VideoPlayerTest : public testsupport::AppTest {};

TEST_F(VideoPlayerTest, PlaysAClipIntoItsViewAndLoopsWhenAsked) {
  const std::string clip = data_->file("clip.mp4");  // named as a download would be; the content decides
  ASSERT_TRUE(testsupport::writeTestClip(clip, 8));
  auto player = plat::VideoPlayer::make(clip);
  plat::VideoView view(plat::Rect(0, 0, 200, 100));
  view.setPlayer(player);
  std::vector<plat::VideoPlayerStatus> statuses;
  int ends = 0;
  player->statusChanged = [&](plat::VideoPlayerStatus s) { statuses.push_back(s); };
  player->playedToEnd = [&] { ++ends; };
  player->play();
  ASSERT_TRUE(testsupport::runMainUntil(
      *loop_, [&] { return ends == 1; }, 60));
  ASSERT_EQ(statuses, std::vector<plat::VideoPlayerStatus>{plat::VideoPlayerStatus::ReadyToPlay});
  ASSERT_TRUE(view.image());
  EXPECT_EQ(view.image()->pixelWidth(), 64);
  EXPECT_EQ(view.contentMode(), plat::ContentMode::AspectFill);
  EXPECT_GT(player->duration(), 0.3);

  // Back to the start and on again: the clip plays a second time.
  player->seekToTime(0);
  player->play();
  ASSERT_TRUE(testsupport::runMainUntil(
      *loop_, [&] { return ends == 2; }, 60));
  player->stop();
  loop_->drain(2);
  EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, AFileThatIsNoVideoFails) {
  testsupport::writeText(data_->file("text.mp4"), "<html>not a video</html>");
  for (const std::string& path : {data_->file("text.mp4"), data_->file("missing.mp4")}) {
    SCOPED_TRACE(path);
    auto player = plat::VideoPlayer::make(path);
    bool failed = false;
    player->statusChanged = [&](plat::VideoPlayerStatus s) { failed = s == plat::VideoPlayerStatus::Failed; };
    player->play();
    ASSERT_TRUE(testsupport::runMainUntil(
        *loop_, [&] { return failed; }, 60));
    EXPECT_FALSE(player->error().empty());
    player->stop();
  }
}

}  // namespace
