// Shows a video player's frames, aspect-filled by default, through the view
// tree's own image drawing (so both backends draw it).
#pragma once

#include <memory>

#include "platform/media/VideoPlayer.h"
#include "platform/ui/ImageView.h"

namespace plat {

class VideoView : public ImageView {
 public:
  VideoView();
  explicit VideoView(Rect frame);
  ~VideoView() override;

  // Shows this player's frames (none: stops; the last frame stays).
  void setPlayer(const std::shared_ptr<VideoPlayer>& player);
  const std::shared_ptr<VideoPlayer>& player() const { return player_; }
  const char* kind() const override { return "VideoView"; }

 private:
  std::shared_ptr<VideoPlayer> player_;
  int observer_ = 0;
};

}  // namespace plat
