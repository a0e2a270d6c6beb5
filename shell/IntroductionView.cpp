/*
 * Shows a set of images as full-screen pages and fades itself away when the user enters the app,
 * by the button or by swiping past the last page. Create it through initWithImage, which runs
 * setUp once the object is shared. Each scroll event updates the current page, which decides
 * whether the button or the page control is faded in. Both ways of entering end in enterApp, which
 * acts once.
 */
#include "shell/IntroductionView.h"

#include <cmath>

#include "base/GetPlist.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

std::shared_ptr<IntroductionView> IntroductionView::initWithImage(std::vector<std::string> imageNames,
                                                                  std::shared_ptr<plat::Button> button) {
  auto v = std::make_shared<IntroductionView>(std::move(imageNames), std::move(button));
  v->setUp();
  return v;
}

IntroductionView::IntroductionView(std::vector<std::string> imageNames, std::shared_ptr<plat::Button> button)
    : View(plat::Screen::main().bounds()), imageArray_(std::move(imageNames)), button_(std::move(button)) {}

// The enterType setting picks the ways in: "1" leaves only the button, "2" hides the button and
// leaves only the swipe, and other values allow both.
void IntroductionView::setUp() {
  const std::string enterType = GetPlist::enumText("enterType");
  scroll_ = plat::View::make<plat::ScrollView>(bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  // Room to swipe past the last page where that enters.
  if (enterType != "1") scroll_->setContentInset(plat::EdgeInsets{0, 0, 0, kSwipeToEnter + 1});
  // The view owns the scroll view and the button, so a strong reference in their callbacks would
  // form a cycle and keep the view alive.
  std::weak_ptr<View> weak = weak_from_this();
  scroll_->onScroll = [weak](plat::ScrollView&) {
    if (auto v = std::static_pointer_cast<IntroductionView>(weak.lock())) v->scrollViewDidScroll();
  };
  addSubview(scroll_);

  pageControl_ = plat::View::make(frameOfPageControl());
  pageControl_->setUserInteractionEnabled(false);
  // Hidden, yet its alpha still matters: pagingScrollViewDidChangePages reads it to tell which of
  // the two is faded in.
  pageControl_->setHidden(true);
  addSubview(pageControl_);

  if (!button_) {
    button_ = plat::View::make<plat::Button>(frame());
    button_->setBackgroundColor(plat::Color::clear());
  }
  button_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto v = std::static_pointer_cast<IntroductionView>(weak.lock())) v->enterApp();
  });
  button_->setHidden(enterType == "2");
  addSubview(button_);

  // Must come after the scroll view, page control and button exist, since it uses all three.
  reloadPages();
  setBackgroundColor(plat::Color::white());
}

plat::Size IntroductionView::contentSizeOfScrollView() const {
  return plat::Size{bounds().width() * pages(), bounds().height()};
}

void IntroductionView::reloadPages() {
  plat::Size content = contentSizeOfScrollView();
  double x = 0;
  for (const std::string& name : imageArray_) {
    auto page = std::make_shared<plat::ImageView>(plat::Rect(x, frame().y(), bounds().width(), bounds().height()));
    page->setTag(kPageTag);
    page->setContentMode(plat::ContentMode::AspectFill);
    page->setClipsToBounds(true);
    page->setImage(plat::Image::named(name));
    scroll_->addSubview(page);
    x += bounds().width();
  }
  // A single page is already the last one, so the button shows at once. Alpha 0 on the page
  // control keeps the first scroll event from fading the button in again.
  if (pages() == 1) {
    button_->setAlpha(1);
    pageControl_->setAlpha(0);
  } else {
    button_->setAlpha(0);
  }
  if (content.width == scroll_->bounds().width()) content.width += 1;  // so that the page can be dragged
  scroll_->setContentSize(content);
}

plat::Rect IntroductionView::frameOfPageControl() const {
  return plat::Rect(0, bounds().height() - 30, bounds().width(), 30);
}

// Centres the button just above the page control strip. For a button without a size in a 375 by
// 667 view, the size becomes 225 by 40, x is 75 and y is 637 - 40 = 597.
plat::Rect IntroductionView::frameOfEnterButton() const {
  plat::Size size = button_->frame().size;
  if (size.width == 0 && size.height == 0) size = plat::Size{bounds().width() * 0.6, 40};
  return plat::Rect(bounds().width() / 2 - size.width / 2, frameOfPageControl().y() - size.height, size.width,
                    size.height);
}

// Lays everything out again for the current bounds and scrolls back to the current page. Pages are
// recognised by their tag, so other subviews of the scroll view keep their frames.
void IntroductionView::notice() {
  button_->setFrame(frameOfEnterButton());
  pageControl_->setFrame(frameOfPageControl());
  scroll_->setFrame(bounds());
  scroll_->setContentSize(contentSizeOfScrollView());
  scroll_->setContentOffset(plat::Point{bounds().width() * currentPage_, 0});
  double x = 0;
  for (const auto& v : scroll_->subviews()) {
    if (v->tag() != kPageTag) continue;
    v->setFrame(plat::Rect(x, frame().y(), bounds().width(), bounds().height()));
    x += bounds().width();
  }
}

void IntroductionView::scrollViewDidScroll() {
  const double width = bounds().width();
  const double offset = scroll_->contentOffset().x;
  // Truncation keeps a page current until the next one is fully reached: at width 375, offset 374
  // gives page 0 and 375 gives page 1. Pulling back slightly before the first page, as at -50,
  // also gives 0.
  if (width > 0) currentPage_ = static_cast<int>(std::trunc(offset / width));
  pagingScrollViewDidChangePages();
  // With three pages of 375 points the last one rests at 1125 - 375 = 750, so entering takes more
  // than 750 + kSwipeToEnter. The inset in setUp is one point larger than that distance, which
  // lets the offset pass the limit.
  if (offset > scroll_->contentSize().width - scroll_->bounds().width() + kSwipeToEnter &&
      GetPlist::enumText("enterType") != "1")
    enterApp();
}

void IntroductionView::pagingScrollViewDidChangePages() {
  const bool last = isLast();
  plat::Button* button = button_.get();
  plat::View* control = pageControl_.get();
  // Scroll events arrive continuously, and the alpha test lets a fade start only when the state
  // really changes.
  if (last && control->alpha() == 1) {
    button->setAlpha(0);
    plat::animate(0.4, [button, control] {
      button->setAlpha(1);
      control->setAlpha(0);
    });
  } else if (!last && control->alpha() == 0) {
    plat::animate(0.4, [button, control] {
      button->setAlpha(0);
      control->setAlpha(1);
    });
  }
}

void IntroductionView::enterApp() {
  // Scroll events can keep coming during the fade, and the button may be pressed as well; only the
  // first call starts it.
  if (leaving_) return;
  leaving_ = true;
  std::weak_ptr<View> weak = weak_from_this();
  plat::View* control = pageControl_.get();
  // The view stays in place for the one-second fade and is removed afterwards. The completion
  // holds it weakly, so it does nothing if the view has already gone.
  plat::animate(
      1.0,
      [this, control] {
        setAlpha(0);
        control->setAlpha(0);
      },
      [weak](bool) {
        if (auto v = weak.lock()) v->removeFromSuperview();
      });
}
