/*
 * Shows a video with a bar above for back and title and one below for play/pause and time.
 * playerControlView stores the model and places the view in its parent, and autoPlayTheVideo then
 * creates a player from the stored address and starts it. The controls are refreshed on play, on
 * pause and with each reported frame, so the time needs no timer. The frame observer and button
 * handlers hold a plain pointer to the view, so stop() runs on destruction to detach the observer.
 */
#include "platform/media/VideoPlayerView.h"

#include <cmath>
#include <cstdio>

namespace plat {

namespace {

constexpr double kBar = 44;

// Fractions are cut off and values not above zero show as 00:00. Minutes run past 59: 125.7 gives
// "02:05" and 3725 gives "62:05".
std::string clock(double seconds) {
  const int s = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
  return text;
}

std::shared_ptr<Button> barButton(const std::string& title) {
  auto b = View::make<Button>();
  b->setTitle(title);
  b->setTitleColor(Color::white());
  b->setFont(15);
  return b;
}

}  // namespace

VideoPlayerView::VideoPlayerView() {
  setBackgroundColor(Color::black());
  setClipsToBounds(true);
  video_ = View::make<VideoView>();
  video_->setContentMode(ContentMode::AspectFit);
  addSubview(video_);
  const Color shade = Color::rgb(0x000000, 0.45);
  top_ = View::make<View>();
  top_->setBackgroundColor(shade);
  bottom_ = View::make<View>();
  bottom_->setBackgroundColor(shade);
  addSubview(top_);
  addSubview(bottom_);
  back_ = barButton("‹ 返回");
  back_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
    if (auto d = delegate_.lock()) d->zf_playerBackAction();
  });
  top_->addSubview(back_);
  title_ = View::make<Label>();
  title_->setTextColor(Color::white());
  title_->setFont(16, true);
  top_->addSubview(title_);
  playPause_ = barButton("播放");
  // The action is chosen at the moment of the tap from the player's state, not from the button's
  // title.
  playPause_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { isPlaying() ? pause() : play(); });
  bottom_->addSubview(playPause_);
  time_ = View::make<Label>();
  time_->setTextColor(Color::white());
  time_->setFont(13);
  time_->setTextAlignment(TextAlignment::Right);
  time_->setText(clock(0) + " / " + clock(0));
  bottom_->addSubview(time_);
}

VideoPlayerView::~VideoPlayerView() { stop(); }

// With the parent gone or unset, the model is still stored but the view is not placed. Placing
// needs the view to be owned by a shared_ptr.
void VideoPlayerView::playerControlView(const VideoPlayerModel& model) {
  model_ = model;
  setTitle(model.title);
  video_->setImage(model.placeholderImage);
  if (auto father = model.fatherView.lock()) {
    setFrame(father->bounds());
    setAutoresizingMask(AutoresizeFlexibleWidth | AutoresizeFlexibleHeight);
    father->addSubview(std::static_pointer_cast<View>(shared_from_this()));
  }
}

void VideoPlayerView::setTitle(const std::string& title) {
  model_.title = title;
  title_->setText(title);
}

void VideoPlayerView::autoPlayTheVideo() {
  // A stopped player reports no more frames, so the old observer cannot fire after the
  // replacement.
  if (player_) player_->stop();
  player_ = VideoPlayer::make(model_.videoURL);
  video_->setPlayer(player_);
  observer_ = player_->addFrameObserver([this](const ImagePtr&) { updateControls(); });
  play();
}

void VideoPlayerView::play() {
  if (!player_) return;
  player_->play();
  updateControls();
}

void VideoPlayerView::pause() {
  if (!player_) return;
  player_->pause();
  updateControls();
}

void VideoPlayerView::stop() {
  if (!player_) return;
  // The player may be held elsewhere too, so the observer is removed explicitly before the
  // reference is dropped.
  player_->removeFrameObserver(observer_);
  video_->setPlayer(nullptr);
  player_->stop();
  player_.reset();
}

void VideoPlayerView::updateControls() {
  // The title names what a tap will do, not the current state.
  playPause_->setTitle(isPlaying() ? "暂停" : "播放");
  if (player_) time_->setText(clock(player_->currentTime()) + " / " + clock(player_->duration()));
}

void VideoPlayerView::layoutSubviews() {
  const Rect b = bounds();
  video_->setFrame(b);
  top_->setFrame(Rect(0, 0, b.width(), kBar));
  bottom_->setFrame(Rect(0, b.height() - kBar, b.width(), kBar));
  back_->setFrame(Rect(8, 0, 70, kBar));
  // The width stops at 0 because a view narrower than 100 would give a negative one. At 320 wide,
  // the title spans 86 to 306.
  title_->setFrame(Rect(86, 0, std::max(0.0, b.width() - 100), kBar));
  playPause_->setFrame(Rect(8, 0, 60, kBar));
  time_->setFrame(Rect(76, 0, std::max(0.0, b.width() - 92), kBar));
}

}  // namespace plat
