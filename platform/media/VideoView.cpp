#include "platform/media/VideoView.h"

namespace plat {

VideoView::VideoView() : VideoView(Rect()) {}

VideoView::VideoView(Rect frame) : ImageView(frame) {
  setContentMode(ContentMode::AspectFill);
  setClipsToBounds(true);
}

VideoView::~VideoView() { setPlayer(nullptr); }

void VideoView::setPlayer(const std::shared_ptr<VideoPlayer>& player) {
  if (player_) player_->removeFrameObserver(observer_);
  player_ = player;
  observer_ = 0;
  if (!player) return;
  if (ImagePtr frame = player->currentFrame()) setImage(frame);
  // The player outlives no view it feeds: the view removes its observer when it goes.
  observer_ = player->addFrameObserver([this](const ImagePtr& frame) { setImage(frame); });
}

}  // namespace plat
