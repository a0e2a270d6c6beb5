// A video player view with its default controls: the video (aspect-fit on
// black), a top bar with a back button and the title, a bottom bar with a
// play/pause button and the time. It plays the model's address in the model's
// holder view, showing the placeholder image until the first frame comes.
#pragma once

#include <memory>
#include <string>

#include "platform/media/VideoPlayer.h"
#include "platform/media/VideoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

struct VideoPlayerModel {
  std::string videoURL;
  std::string title;
  ImagePtr placeholderImage;
  std::weak_ptr<View> fatherView;  // the view the player fills
};

class VideoPlayerViewDelegate {
 public:
  virtual ~VideoPlayerViewDelegate() = default;
  // The back button of the controls.
  virtual void zf_playerBackAction() = 0;
};

class VideoPlayerView : public View {
 public:
  VideoPlayerView();
  ~VideoPlayerView() override;

  // Takes the default controls and the model: the view goes into the model's
  // holder view, filling it.
  void playerControlView(const VideoPlayerModel& model);
  void setDelegate(std::weak_ptr<VideoPlayerViewDelegate> d) { delegate_ = std::move(d); }
  bool hasPreviewView() const { return hasPreviewView_; }
  void setHasPreviewView(bool on) { hasPreviewView_ = on; }
  void setTitle(const std::string& title);

  // Makes the player of the model's address and plays it.
  void autoPlayTheVideo();
  void play();
  void pause();
  bool isPlaying() const { return player_ && player_->isPlaying(); }
  const std::shared_ptr<VideoPlayer>& player() const { return player_; }
  // Ends playback for good.
  void stop();

  void layoutSubviews() override;
  const char* kind() const override { return "VideoPlayerView"; }

  Button* backButton() const { return back_.get(); }
  Button* playButton() const { return playPause_.get(); }
  const std::string& timeText() const { return time_->text(); }

 private:
  void updateControls();
  VideoPlayerModel model_;
  std::weak_ptr<VideoPlayerViewDelegate> delegate_;
  bool hasPreviewView_ = false;
  std::shared_ptr<VideoPlayer> player_;
  std::shared_ptr<VideoView> video_;
  std::shared_ptr<View> top_, bottom_;
  std::shared_ptr<Button> back_, playPause_;
  std::shared_ptr<Label> title_, time_;
  int observer_ = 0;
};

}  // namespace plat
