/*
 * Lays item buttons out in rows on a panel and fades that panel in and out. A factory builds the
 * panel, buttons are added next, and showViewController then attaches it to a host, lays it out
 * and starts the fade. A tap goes through btnClick, which runs the item's action and calls
 * hideView; when the fade ends, teardown detaches the views and releases the window. The layout
 * writes windowHeight_, which sizes the panel, and usingNewWindow_ decides the host and whether
 * the earlier key window gets its place back.
 */
#include "frames/SuspersionShowView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

std::shared_ptr<SuspersionShowView> SuspersionShowView::initWithWindowWidth(double width) {
  auto panel = plat::ViewController::make<SuspersionShowView>();
  panel->setUp(width);
  return panel;
}

std::shared_ptr<SuspersionShowView> SuspersionShowView::initWithNewWindow() {
  auto panel = initWithWindowWidth(kDefaultWidth);
  // Taken before the new window exists, since hideView gives the key status back to this one. The
  // weak reference does not keep it alive.
  if (plat::Window* key = plat::Window::keyWindow())
    panel->previousWindow_ = std::static_pointer_cast<plat::Window>(key->shared_from_this());
  // Set after initWithWindowWidth, because setUp puts it back to false.
  panel->usingNewWindow_ = true;
  panel->alertWindow_ = plat::Window::make();
  panel->alertWindow_->setWindowLevel(plat::Window::LevelAlert);
  panel->alertWindow_->setBackgroundColor(plat::Color::clear());
  panel->alertWindow_->setRootViewController(plat::ViewController::make());
  panel->alertWindow_->rootViewController()->view()->setBackgroundColor(plat::Color::clear());
  return panel;
}

void SuspersionShowView::loadView() { setView(plat::View::make(plat::Rect(0, 0, windowWidth_, windowHeight_))); }

void SuspersionShowView::setUp(double width) {
  // loadView sizes the view from these two fields, so they are set before view() is used below.
  windowWidth_ = width;
  windowHeight_ = kEmptyHeight;
  usingNewWindow_ = false;
  backgroundView_ = plat::View::make<plat::ImageView>(plat::Screen::main().bounds());
  backgroundView_->setUserInteractionEnabled(true);
  contentView_ = plat::View::make(plat::Rect(0, 0, windowWidth_, windowHeight_));
  contentView_->setBackgroundColor(plat::Color{0.1, 0.1, 0.1, 0.5});
  contentView_->setCornerRadius(5);
  contentView_->setClipsToBounds(true);
  contentView_->setBorder(0.5, plat::Color{0.8, 0.8, 0.8, 1});
  view()->addSubview(contentView_);
}

std::shared_ptr<SuspersionShowButton> SuspersionShowView::addCustomButtonTitle(const std::string& title,
                                                                               plat::ImagePtr image,
                                                                               std::function<void()> action) {
  auto button = plat::View::make<SuspersionShowButton>();
  int type = SuspersionShowButton::ImageAndTitle;
  if (title.empty()) type = SuspersionShowButton::ImageOnly;
  if (!image) type = SuspersionShowButton::TitleOnly;  // also when the title is empty too
  button->setSubuttonType(type);
  if (type == SuspersionShowButton::ImageOnly) {
    button->setImage(image);
  } else if (type == SuspersionShowButton::TitleOnly) {
    button->setTitle(title);
  } else {
    button->setTitle(title);
    button->setImage(image);
    button->setFont(12);
  }
  button->actionBlock = std::move(action);
  // The panel owns the button and the button owns this handler, so a shared pointer here would
  // keep all three alive.
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  button->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control& c) {
    if (auto self = std::static_pointer_cast<SuspersionShowView>(weak.lock()))
      self->btnClick(static_cast<SuspersionShowButton&>(c));
  });
  inputs_.push_back(button);
  contentView_->addSubview(button);
  view()->setNeedsLayout();
  return button;
}

// The recogniser is made once, at the first true. A later false leaves it attached, and the flag,
// tested at each tap, stops it from hiding the panel.
void SuspersionShowView::setShouldDismissOnTapOutside(bool flag) {
  shouldDismissOnTapOutside_ = flag;
  if (!flag || gestureRecognizer_) return;
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  gestureRecognizer_ = plat::GestureRecognizer::make<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer&) {
    auto self = std::static_pointer_cast<SuspersionShowView>(weak.lock());
    if (self && self->shouldDismissOnTapOutside_) self->hideView();
  });
  backgroundView_->addGestureRecognizer(gestureRecognizer_);
}

plat::Size SuspersionShowView::hostSize() const {
  if (!usingNewWindow_)
    if (auto host = rootViewController_.lock(); host && host->isViewLoaded()) return host->view()->bounds().size;
  return plat::Screen::main().bounds().size;
}

void SuspersionShowView::viewWillLayoutSubviews() {
  // Items flow in rows: 5 points apart (12 for image-only items), rows 10 apart.
  double x = 0, y = 10;
  for (auto& item : inputs_) {
    const double g = item->subuttonType() == SuspersionShowButton::ImageOnly ? 12 : 5;
    const plat::Size s = item->frame().size;
    x += g;
    // A gap is kept free on the right too. At width 265, titled items of 60 start at 5, 70, 135
    // and 200, and the fourth just fits (5 + 200 + 60 = 265); the fifth would need 330 and wraps.
    // Image-only items of 53 go three to a row.
    if (g + x + s.width > windowWidth_) {
      y += s.height + 10;
      x = g;
    }
    item->setFrame(plat::Rect(x, y, s.width, s.height));
    item->setCornerRadius(3);
    x += s.width;
    // One row of 53-point items gives 10 + 53 + 10 = 73, two give 136. Without items the height
    // stays at kEmptyHeight.
    windowHeight_ = y + s.height + 10;
  }
  const plat::Size S = hostSize();
  const double top = view()->superview() ? (S.height - windowHeight_) / 2 : -windowHeight_;
  view()->setFrame(plat::Rect((S.width - windowWidth_) / 2, top, windowWidth_, windowHeight_));
  backgroundView_->setFrame(plat::Rect(0, 0, S.width, S.height));
  contentView_->setFrame(plat::Rect(0, 0, windowWidth_, windowHeight_));
}

void SuspersionShowView::showViewController(const std::shared_ptr<plat::ViewController>& controller) {
  plat::ViewController* host = nullptr;
  if (usingNewWindow_) {
    host = alertWindow_->rootViewController();
  } else {
    rootViewController_ = controller;
    host = controller.get();
  }
  // With a window of its own the controller passed in goes unused; otherwise a null one ends the
  // call before any change to the views.
  if (!host) return;
  plat::View* hostView = host->view();
  backgroundView_->setFrame(hostView->bounds());
  host->addChildViewController(shared_from_this());
  hostView->addSubview(backgroundView_);
  view()->setAlpha(0);
  hostView->addSubview(viewPtr());
  didMoveToParentViewController(host);
  backgroundView_->setAutoresizingMask(plat::AutoresizeFill);
  backgroundView_->setBackgroundColor(plat::Color::clear());
  backgroundOpacity_ = kBackgroundOpacity;
  view()->setNeedsLayout();
  // Needs the superview set above: without one the layout puts the panel above the top edge
  // instead of centring it.
  view()->layoutIfNeeded();
  if (usingNewWindow_) alertWindow_->makeKeyAndVisible();
  // Fade in: the background to its opacity (it stays clear), the panel to full.
  backgroundView_->setAlpha(0);
  plat::AnimationOptions easeIn;
  easeIn.curve = plat::AnimationCurve::EaseIn;
  plat::animate(kFadeDuration, easeIn, [this] {
    backgroundView_->setAlpha(backgroundOpacity_);
    view()->setAlpha(1);
  });
}

void SuspersionShowView::btnClick(SuspersionShowButton& button) {
  if (button.actionBlock) {
    auto action = button.actionBlock;  // the action may hide the panel and clear itself
    action();
  }
  hideView();
}

void SuspersionShowView::hideView() {
  // The flag is not reset, so a panel hides once and a new showing takes a new panel.
  if (hiding_) return;
  hiding_ = true;
  // The panel is gone from the screen at once; its window, kept until the fade
  // ends, must not swallow the taps meant for the page below meanwhile.
  if (alertWindow_) alertWindow_->setUserInteractionEnabled(false);
  backgroundView_->setUserInteractionEnabled(false);
  // Held by the completion handler, so the panel outlives the fade even if its owner lets go
  // meanwhile, and teardown can detach it from its parent without destroying it halfway.
  std::shared_ptr<plat::ViewController> keep = shared_from_this();
  plat::animate(
      kFadeDuration,
      [this] {
        backgroundView_->setAlpha(0);
        view()->setAlpha(0);
      },
      [keep](bool) { std::static_pointer_cast<SuspersionShowView>(keep)->teardown(); });
  if (usingNewWindow_) {
    if (auto previous = previousWindow_.lock()) previous->makeKeyAndVisible();
    previousWindow_.reset();
  }
  for (auto& item : inputs_) item->actionBlock = nullptr;
}

void SuspersionShowView::teardown() {
  backgroundView_->removeFromSuperview();
  view()->removeFromSuperview();
  removeFromParentViewController();
  if (alertWindow_) {
    alertWindow_->setHidden(true);
    alertWindow_->setRootViewController(nullptr);
    alertWindow_.reset();
  }
}
