/*
 * Builds a list row whose opaque front view slides left over a fixed panel with two buttons.
 * Gestures on the front view end in `showRightBtn` or `hiddenRightBtn`, which set the state,
 * animate the front view into place and tell the delegate. Two fields carry the state: `open_` is
 * the current offset, and `shown_` is the resting state from which a pan is measured. `place`
 * turns `open_` into a frame, for animations, drags and relayouts alike. The delegate is held
 * weakly and locked for each use, so the row works without one.
 */
#include "services/DownloadCell.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Animation.h"

DownloadCell::DownloadCell(std::string reuseIdentifier) : plat::TableViewCell(std::move(reuseIdentifier)) {
  panel_ = plat::View::make();
  delete_ = plat::View::make<plat::Button>();
  delete_->setTitle("删除");
  delete_->setBackgroundColor(plat::Color::rgb(0xff3b30));
  redownload_ = plat::View::make<plat::Button>();
  redownload_->setTitle("重新下载");
  redownload_->setBackgroundColor(plat::Color::rgb(0xc7c7cc));
  // The panel enters the content view before `slide_` does, so the white front view covers it
  // until it moves aside.
  panel_->addSubview(redownload_);
  panel_->addSubview(delete_);
  contentView()->addSubview(panel_);

  slide_ = plat::View::make();
  slide_->setBackgroundColor(plat::Color::white());
  contentView()->addSubview(slide_);
  progress_ = plat::View::make<plat::CircularProgressView>();
  progress_->setLineWidth(2);
  progress_->setRingWidth(0.5);
  progress_->setRingColor(plat::Color{202 / 255.0, 202 / 255.0, 202 / 255.0, 1});
  progress_->setTintColor(plat::Color{107 / 255.0, 194 / 255.0, 251 / 255.0, 1});
  progress_->setFillOnTouch(false);
  typeImage_ = plat::View::make<plat::ImageView>();
  stateImage_ = plat::View::make<plat::ImageView>();
  name_ = plat::View::make<plat::Label>();
  name_->setFont(15);
  state_ = plat::View::make<plat::Label>();
  state_->setFont(12);
  state_->setTextColor(plat::Color::rgb(0x999999));
  percent_ = plat::View::make<plat::Label>();
  percent_->setFont(12);
  percent_->setTextAlignment(plat::TextAlignment::Right);
  // Later subviews lie on top, so the progress ring is drawn over the type image it surrounds. The
  // list names its element type because the members are pointers to different view classes.
  for (const auto& v :
       std::initializer_list<std::shared_ptr<plat::View>>{typeImage_, name_, state_, percent_, stateImage_, progress_})
    slide_->addSubview(v);

  // The buttons and recognizers belong to the cell's own views: they go with it.
  auto self = [this] { return this; };
  delete_->addTarget(plat::ControlEvent::TouchUpInside, [self](plat::Control&) { self()->deleteTapped(); });
  redownload_->addTarget(plat::ControlEvent::TouchUpInside, [self](plat::Control&) { self()->reDownloadTapped(); });
  auto left = plat::GestureRecognizer::make<plat::SwipeGestureRecognizer>([self](plat::GestureRecognizer& g) {
    if (g.state() == plat::GestureState::Ended) self()->swiped(true);
  });
  left->setDirection(plat::SwipeLeft);
  auto right = plat::GestureRecognizer::make<plat::SwipeGestureRecognizer>([self](plat::GestureRecognizer& g) {
    if (g.state() == plat::GestureState::Ended) self()->swiped(false);
  });
  right->setDirection(plat::SwipeRight);
  auto pan = plat::GestureRecognizer::make<plat::PanGestureRecognizer>([self](plat::GestureRecognizer& g) {
    auto& p = static_cast<plat::PanGestureRecognizer&>(g);
    // The translation is measured in the content view, which stays still. Measured in `slide_`, it
    // would be affected by the movement the pan itself causes.
    if (g.state() == plat::GestureState::Changed) self()->panMoved(p.translationInView(self()->contentView()).x);
    // A cancelled pan settles like a finished one, so the row does not stay half open.
    if (g.state() == plat::GestureState::Ended || g.state() == plat::GestureState::Cancelled) self()->panEnded();
  });
  // An open panel can be dragged even when the delegate refuses to show one, so the user can still
  // close it.
  pan->shouldBegin = [self](plat::GestureRecognizer&) { return self()->mayShow() || self()->isPanelShown(); };
  auto tap = plat::GestureRecognizer::make<plat::TapGestureRecognizer>([self](plat::GestureRecognizer& g) {
    if (g.state() == plat::GestureState::Ended) self()->tapped();
  });
  for (const std::shared_ptr<plat::GestureRecognizer>& g :
       std::initializer_list<std::shared_ptr<plat::GestureRecognizer>>{left, right, pan, tap}) {
    // Lets the four recognizers follow the same touch, so the pan does not shut out the swipes or
    // the tap.
    g->shouldRecognizeSimultaneously = [](plat::GestureRecognizer&, plat::GestureRecognizer&) { return true; };
    slide_->addGestureRecognizer(g);
  }
}

void DownloadCell::setDownload(const Download& d) {
  name_->setText(d.fileName);
  // Only the load state decides the text; a progress of 100% alone still reads "下载中".
  const bool done = d.loadState == Download::kFinished;
  state_->setText(done ? "已完成" : "下载中");
  char percent[16];
  // Clamping limits the text to "100%", which fits the buffer with its terminator. A progress of
  // 0.456 is shown as "46%".
  std::snprintf(percent, sizeof percent, "%.0f%%", std::clamp(d.progress, 0.0, 1.0) * 100);
  percent_->setText(percent);
  progress_->setProgress(d.progress);
}

void DownloadCell::layoutSubviews() {
  plat::TableViewCell::layoutSubviews();
  const plat::Rect b = contentView()->bounds();
  // The panel sits at the right edge: in a row 375 points wide it starts at 255, and its two
  // buttons take 60 points each.
  panel_->setFrame(plat::Rect(b.width() - kPanelWidth, 0, kPanelWidth, b.height()));
  redownload_->setFrame(plat::Rect(0, 0, kPanelWidth / 2, b.height()));
  delete_->setFrame(plat::Rect(kPanelWidth / 2, 0, kPanelWidth / 2, b.height()));
  // Positions the front view from `open_`, so a relayout during a drag or with the panel open
  // keeps the offset.
  place();
  const double h = b.height();
  progress_->setFrame(plat::Rect(15, (h - 36) / 2, 36, 36));
  // The 24-point image is centred in the 36-point ring, with 6 points free on each side (21 - 15).
  typeImage_->setFrame(plat::Rect(21, (h - 24) / 2, 24, 24));
  name_->setFrame(plat::Rect(61, 8, b.width() - 61 - 80, 20));
  state_->setFrame(plat::Rect(61, h - 26, 100, 16));
  percent_->setFrame(plat::Rect(b.width() - 75, h - 26, 60, 16));
  stateImage_->setFrame(plat::Rect(b.width() - 39, 8, 24, 24));
}

// The content view's right edge stands `open_` points in from the cell's.
void DownloadCell::place() {
  const plat::Rect b = contentView()->bounds();
  // An `open_` of 120 puts the left edge at -120. The width stays the same, so the contents move
  // without being laid out again.
  slide_->setFrame(plat::Rect(-open_, 0, b.width(), b.height()));
}

// Without a delegate, showing is allowed.
bool DownloadCell::mayShow() {
  auto d = delegate();
  return !d || d->DownloadCellShouldShowRightBtn(*this);
}

// The state changes at once and only the frame is animated, so `isPanelShown()` is already true
// when the delegate is told, and the call does not wait for the animation to end.
void DownloadCell::showRightBtn() {
  shown_ = true;
  open_ = kPanelWidth;
  plat::animate(kAnimationDuration, [this] { place(); });
  if (auto d = delegate()) d->DownloadCellShowRightBtn(*this);
}

// The delegate is told even if the panel was already closed, for example after a short pan that
// falls back.
void DownloadCell::hiddenRightBtn() {
  shown_ = false;
  open_ = 0;
  plat::animate(kAnimationDuration, [this] { place(); });
  if (auto d = delegate()) d->DownloadCellHiddenRightBtn(*this);
}

void DownloadCell::swiped(bool left) {
  // The delegate's refusal stops swipes in both directions, including the one that would hide the
  // panel.
  if (!mayShow()) return;
  if (left)
    showRightBtn();
  else
    hiddenRightBtn();
}

void DownloadCell::panMoved(double translationX) {
  // The translation is the total since the pan began, so it is applied to the resting offset and
  // not to the last `open_`. From closed, -80 opens 80 points; from open, 50 leaves 70; from
  // closed, a move of 30 to the right is held at 0.
  open_ = std::clamp((shown_ ? kPanelWidth : 0) - translationX, 0.0, kPanelWidth);
  place();
}

void DownloadCell::panEnded() {
  // Exactly 60 points counts as closed. Both branches animate from the dragged position to an end
  // position and update `shown_`, which `panMoved` leaves alone.
  if (open_ > kPanelWidth / 2)
    showRightBtn();
  else
    hiddenRightBtn();
}

void DownloadCell::tapped() {
  if (shown_) {
    hiddenRightBtn();
    return;
  }
  if (auto d = delegate()) d->DownloadCellSelecteCell(*this);
}

// Only passes the request on; the panel stays open and the row changes nothing itself.
void DownloadCell::deleteTapped() {
  if (auto d = delegate()) d->DownloadCellDeleteCell(*this);
}

void DownloadCell::reDownloadTapped() {
  // The panel closes first, then the download starts again.
  shown_ = false;
  // The fields are set directly instead of through `hiddenRightBtn`, so the delegate gets only the
  // download request and no hidden message.
  open_ = 0;
  // The row may be destroyed before the animation ends, so the completion holds it weakly and does
  // nothing if it is gone.
  std::weak_ptr<plat::View> cell = weak_from_this();
  plat::animate(
      kAnimationDuration, [this] { place(); },
      [cell](bool) {
        auto self = std::static_pointer_cast<DownloadCell>(cell.lock());
        if (!self) return;
        // The delegate is looked up when the animation ends, so one that was replaced or released
        // meanwhile is not called.
        if (auto d = self->delegate()) d->DownloadCellReDownloadCell(*self);
      });
}
