/*
 * Shows a centred bezel with an indicator or custom view above two optional texts, and fades it in
 * and out. Setters for content and text lay the bezel out at once, as its size depends on both.
 * Showing and hiding advance a generation number; delayed work remembers the number it started
 * with and does nothing if it has changed, so an old timer or fade cannot hide a HUD that was
 * shown again.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ViewRenderer.h"

namespace plat {

ActivityIndicator::ActivityIndicator() : View(Rect(0, 0, kSize, kSize)) {
  setUserInteractionEnabled(false);
  const double dot = 6, radius = (kSize - dot) / 2;
  for (int i = 0; i < 8; ++i) {
    // Starts at the top, a quarter turn back from the x axis, and goes round in steps of 45
    // degrees. Opacity falls from 1.0 at the first dot to 0.3 at the eighth.
    const double a = i * M_PI / 4 - M_PI / 2;
    auto d = View::make(
        Rect(kSize / 2 + radius * std::cos(a) - dot / 2, kSize / 2 + radius * std::sin(a) - dot / 2, dot, dot));
    d->setCornerRadius(dot / 2);
    d->setBackgroundColor(Color{0.25, 0.25, 0.25, 1.0 - i * 0.1});
    addSubview(d);
  }
}

ProgressHUD::ProgressHUD(Rect frame) : View(frame) {
  setBackgroundColor(Color::clear());
  setAutoresizingMask(AutoresizeFill);
  bezel_ = View::make(Rect());
  bezel_->setBackgroundColor(Color{0.9, 0.9, 0.9, 0.95});
  bezel_->setCornerRadius(5);
  bezel_->setClipsToBounds(true);
  addSubview(bezel_);
  indicator_ = View::make<ActivityIndicator>();
  bezel_->addSubview(indicator_);
  label_ = View::make<Label>();
  label_->setFont(16, true);
  label_->setTextAlignment(TextAlignment::Center);
  label_->setNumberOfLines(0);
  bezel_->addSubview(label_);
  details_ = View::make<Label>();
  details_->setFont(12, true);
  details_->setTextAlignment(TextAlignment::Center);
  details_->setNumberOfLines(0);
  bezel_->addSubview(details_);
  // Starts transparent; show() brings it to full opacity.
  setAlpha(0);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& host, bool animated) {
  auto hud = View::make<ProgressHUD>(host.bounds());
  host.addSubview(hud);
  hud->show(animated);
  return hud;
}

int ProgressHUD::hideAllHUDsForView(View& host, bool animated) {
  int hidden = 0;
  // Walks a copy, because an unanimated hide can take the HUD out of the host's list during the
  // loop.
  for (const auto& v : std::vector<ViewPtr>(host.subviews()))
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(v)) {
      hud->hide(animated);
      ++hidden;
    }
  return hidden;
}

void ProgressHUD::setMode(Mode m) {
  mode_ = m;
  setNeedsLayout();
  layoutIfNeeded();
}

void ProgressHUD::setCustomView(ViewPtr v) {
  // The old view must leave the bezel before its pointer is replaced. Passing null just clears the
  // custom view.
  if (custom_) custom_->removeFromSuperview();
  custom_ = std::move(v);
  if (custom_) bezel_->addSubview(custom_);
  setNeedsLayout();
  layoutIfNeeded();
}

void ProgressHUD::setLabelText(std::string text) {
  label_->setText(std::move(text));
  setNeedsLayout();
  layoutIfNeeded();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
  details_->setText(std::move(text));
  setNeedsLayout();
  layoutIfNeeded();
}

void ProgressHUD::layoutSubviews() {
  const Rect b = bounds();
  // Leaves two margins on either side: a 320-point view with a margin of 20 allows 240 points of
  // text.
  const double maxText = std::max(0.0, b.width() - 4 * margin_);
  indicator_->setHidden(mode_ != Mode::Indeterminate);
  if (custom_) custom_->setHidden(mode_ != Mode::CustomView);
  // Null when the mode shows no graphic or no custom view is set; the texts then start at the top
  // margin.
  View* content = mode_ == Mode::Indeterminate ? indicator_.get() : mode_ == Mode::CustomView ? custom_.get() : nullptr;
  const Size contentSize = content ? content->frame().size : Size{0, 0};
  auto textSize = [&](const Label& l) {
    return l.text().empty() ? Size{0, 0} : measureText(l.text(), l.fontSize(), l.isBold(), maxText, 0);
  };
  const Size labelSize = textSize(*label_), detailsSize = textSize(*details_);
  double width = std::max({contentSize.width, labelSize.width, detailsSize.width}) + 2 * margin_ + extraWidth_;
  // With margin 20, spacing 4, content 40 high and a label 20 high, this comes to 40 + 40 + 4 + 20
  // = 104.
  double height = 2 * margin_ + contentSize.height;
  if (labelSize.height > 0) height += (contentSize.height > 0 ? spacing_ : 0) + labelSize.height;
  if (detailsSize.height > 0) height += (contentSize.height + labelSize.height > 0 ? spacing_ : 0) + detailsSize.height;
  // Only the width is held to the view; the height is not limited.
  width = std::min(width, b.width());
  bezel_->setFrame(Rect(std::round((b.width() - width) / 2), std::round((b.height() - height) / 2), width, height));
  double y = margin_;
  if (content) {
    content->setFrame(Rect((width - contentSize.width) / 2, y, contentSize.width, contentSize.height));
    y += contentSize.height;
  }
  auto place = [&](Label& l, Size s) {
    l.setHidden(s.height == 0);
    if (s.height == 0) return;
    // A gap is added only below something already placed. This must match the height sum above: in
    // that example the label starts at 20 + 40 + 4 = 64 and ends at 84, leaving the bottom margin
    // of 20.
    if (y > margin_) y += spacing_;
    l.setFrame(Rect((width - s.width) / 2, y, s.width, s.height));
    y += s.height;
  };
  place(*label_, labelSize);
  place(*details_, detailsSize);
}

void ProgressHUD::show(bool animated) {
  // Makes any earlier timer or unfinished fade out of date.
  ++generation_;
  showing_ = true;
  setHidden(false);
  // Gives the bezel its frame before the fade, so that only the opacity animates.
  layoutIfNeeded();
  if (animated)
    animate(kFadeDuration, [this] { setAlpha(1); });
  else
    setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
  // A second hide leaves the first fade and its completion undisturbed.
  if (!showing_) return;
  showing_ = false;
  const unsigned generation = ++generation_;
  if (!animated) {
    setAlpha(0);
    finishHide();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  animate(
      kFadeDuration, [this] { setAlpha(0); },
      [weak, generation](bool) {
        auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
        // If show() ran during the fade, the numbers differ and the HUD stays in place.
        if (self && self->generation_ == generation) self->finishHide();
      });
}

void ProgressHUD::hideAfter(bool animated, double delay) {
  std::weak_ptr<View> weak = weak_from_this();
  // Only read here, not advanced, so several timers can wait together; the first to fire hides the
  // HUD and thereby cancels the rest.
  const unsigned generation = generation_;
  dispatchAfter(delay, [weak, animated, generation] {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (self && self->generation_ == generation) self->hide(animated);
  });
}

void ProgressHUD::finishHide() {
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
}

}  // namespace plat
