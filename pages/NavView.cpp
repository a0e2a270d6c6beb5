/*
 * Builds the bar's label and two buttons, places them below the status bar, and passes taps on to
 * the optional block and then the delegate. The constructor makes the subviews, so the setters can
 * rely on them. Positions are computed in layoutSubviews from the current bounds.
 */
#include "pages/NavView.h"

#include "pages/NativeLayout.h"
#include "platform/ui/Image.h"

using NativeLayout::aH;
using NativeLayout::aW;

std::shared_ptr<NavView> NavView::make() { return std::make_shared<NavView>(); }

NavView::NavView() {
  titleLabel_ = plat::View::make<plat::Label>();
  titleLabel_->setTextAlignment(plat::TextAlignment::Center);
  titleLabel_->setTextColor(plat::Color::black());
  addSubview(titleLabel_);
  auto button = [this](bool left) {
    auto b = plat::View::make<plat::Button>();
    b->setImage(plat::Image::named("back"));
    b->setImageContentMode(plat::ContentMode::AspectFit);
    // The handler holds the bar as a raw pointer, so a button must not outlive its bar.
    b->addTarget(plat::ControlEvent::TouchUpInside,
                 [this, left](plat::Control&) { left ? leftAction() : rightAction(); });
    addSubview(b);
    return b;
  };
  leftButton_ = button(true);
  rightButton_ = button(false);
}

double NavView::titleTop() { return NativeLayout::isNotchScreen() ? aH(44) : aH(20); }

void NavView::layoutSubviews() {
  const plat::Rect b = bounds();
  const double t = titleTop();
  // A hidden bar gets height 0, which would make this difference negative; the max turns it into
  // an empty label.
  titleLabel_->setFrame(plat::Rect(0, t, b.width(), std::max(0.0, b.height() - t)));
  leftButton_->setFrame(plat::Rect(aW(15), t + aH(12), 20, 20));
  // Mirrors the left button's margin: if aW(15) is 15 and the bar is 375 wide, x is 375 - 15 - 20
  // = 340.
  rightButton_->setFrame(plat::Rect(b.width() - aW(15) - 20, t + aH(12), 20, 20));
}

void NavView::setTitle(std::string title) { titleLabel_->setText(std::move(title)); }

void NavView::setTitleColor(std::optional<plat::Color> colour) {
  if (colour) titleLabel_->setTextColor(*colour);
}

void NavView::setLeftBtnImage(plat::ImagePtr image) { leftButton_->setImage(std::move(image)); }
void NavView::setRightBtnImage(plat::ImagePtr image) { rightButton_->setImage(std::move(image)); }
void NavView::setLeftBtnHidden(bool hidden) { leftButton_->setHidden(hidden); }
void NavView::setRightBtnHidden(bool hidden) { rightButton_->setHidden(hidden); }

void NavView::setLeftBtnTintColor(std::optional<plat::Color> colour) {
  if (colour) leftTint_ = *colour;
}
void NavView::setRightBtnTintColor(std::optional<plat::Color> colour) {
  if (colour) rightTint_ = *colour;
}

void NavView::leftAction() {
  if (navViewBack_) navViewBack_();
  // lock() holds the delegate for the length of the call, so a page that pops itself from its
  // stack isn't destroyed in the middle of its own method.
  if (auto d = delegate_.lock()) d->leftBtnAction();
}

void NavView::rightAction() {
  if (quitChooseBack_) quitChooseBack_();
  if (auto d = delegate_.lock()) d->rightBtnAction();
}
