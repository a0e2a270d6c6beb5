/*
 * Shows a list of pictures as pages of a paging scroll view that wraps round at both ends. New
 * addresses rebuild the pages and dots, and layout then places them and scrolls to the current
 * page. A drag stops the timer; once it ends, settling turns the scroll offset back into an index,
 * which layout, dots and taps all read. Page positions count the extra copies at the ends, while
 * the indexes callers see do not.
 */
#include "platform/ui/ImageCarousel.h"

#include <cmath>

#include "platform/ui/GestureRecognizer.h"

namespace plat {

namespace {
constexpr double kDot = 7, kDotGap = 8, kDotsBottom = 10;
}

ImageCarousel::ImageCarousel() : ImageCarousel(Rect()) {}

ImageCarousel::ImageCarousel(Rect frame) : View(frame) {
  scroll_ = View::make<ScrollView>(bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setBounces(false);
  scroll_->setClipsToBounds(true);
  scroll_->onWillBeginDragging = [this](ScrollView&) { timer_.invalidate(); };
  scroll_->onDidEndDragging = [this](ScrollView&, bool decelerate) {
    if (!decelerate) settle();
    restartTimer();
  };
  scroll_->onDidEndDecelerating = [this](ScrollView&) { settle(); };
  addSubview(scroll_);
  dots_ = View::make<View>();
  dots_->setUserInteractionEnabled(false);
  addSubview(dots_);
  addGestureRecognizer(GestureRecognizer::make<TapGestureRecognizer>([this](GestureRecognizer&) {
    if (didSelectItemAtIndex && pageCount() > 0) didSelectItemAtIndex(current_);
  }));
}

void ImageCarousel::setImageURLs(std::vector<std::string> urls) {
  urls_ = std::move(urls);
  // Reset before build, which lays out from this index: a leftover 4 would scroll past the end of
  // a new list of two.
  current_ = 0;
  build();
  restartTimer();
}

void ImageCarousel::setAutoScrollTimeInterval(double seconds) {
  interval_ = seconds;
  restartTimer();
}

void ImageCarousel::setAutoScroll(bool on) {
  autoScroll_ = on;
  restartTimer();
}

void ImageCarousel::restartTimer() {
  // Dropping the old timer first leaves at most one running. A single page, or an interval of zero
  // or less, leaves none.
  timer_.invalidate();
  if (autoScroll_ && pageCount() > 1 && interval_ > 0 && hasMainLoop())
    timer_ = Timer::scheduled(interval_, true, [this] { scrollToNext(); });
}

// Pages: with more than one image a copy of the last leads and a copy of the
// first trails, so the scroll can always move on and then jump back unseen.
void ImageCarousel::build() {
  for (auto& p : pages_) p->removeFromSuperview();
  pages_.clear();
  for (auto& d : std::vector<ViewPtr>(dots_->subviews())) d->removeFromSuperview();
  const int n = pageCount();
  std::vector<int> order;
  if (n > 1) order.push_back(n - 1);
  for (int i = 0; i < n; ++i) order.push_back(i);
  if (n > 1) order.push_back(0);
  for (int i : order) {
    auto iv = View::make<ImageView>();
    iv->setContentMode(ContentMode::ScaleToFill);
    iv->setClipsToBounds(true);
    // The placeholder goes in first so that a picture set by loadImage replaces it. With three
    // addresses loadImage runs five times, twice each for the first and the last.
    iv->setImage(placeholder_);
    if (loadImage) loadImage(iv, urls_[static_cast<std::size_t>(i)]);
    scroll_->addSubview(iv);
    pages_.push_back(iv);
  }
  if (n > 1) {
    for (int i = 0; i < n; ++i) {
      auto dot = View::make<View>(Rect(i * (kDot + kDotGap), 0, kDot, kDot));
      dot->setCornerRadius(kDot / 2);
      dots_->addSubview(dot);
    }
  }
  dots_->setHidden(n <= 1);
  setNeedsLayout();
  layoutSubviews();
}

void ImageCarousel::layoutSubviews() {
  const Rect b = bounds();
  scroll_->setFrame(Rect(0, 0, b.width(), b.height()));
  for (std::size_t i = 0; i < pages_.size(); ++i)
    pages_[i]->setFrame(Rect(b.width() * static_cast<double>(i), 0, b.width(), b.height()));
  scroll_->setContentSize({b.width() * static_cast<double>(pages_.size()), b.height()});
  const int lead = pageCount() > 1 ? 1 : 0;
  // A new width moves the page origins, so the offset is set again to keep the current page in
  // view.
  scroll_->setContentOffset({b.width() * (current_ + lead), 0});
  const double dotsWidth = pageCount() * kDot + std::max(0, pageCount() - 1) * kDotGap;
  dots_->setFrame(Rect((b.width() - dotsWidth) / 2, b.height() - kDotsBottom - kDot, dotsWidth, kDot));
  updateDots();
}

void ImageCarousel::updateDots() {
  const auto& dots = dots_->subviews();
  for (std::size_t i = 0; i < dots.size(); ++i)
    dots[i]->setBackgroundColor(static_cast<int>(i) == current_ ? Color::white() : Color{0.75, 0.75, 0.75, 0.8});
}

// After a scroll: the page in view becomes the current one; on a copy the
// offset jumps to the page it copies.
void ImageCarousel::settle() {
  const double w = bounds().width();
  const int n = pageCount();
  if (w <= 0 || n <= 1) return;
  // At width 300 with three images, offset 1200 is page 4, the trailing copy, and becomes page 1,
  // index 0. Offset 0 is the leading copy and becomes page 3, index 2.
  int page = static_cast<int>(std::lround(scroll_->contentOffset().x / w));
  if (page <= 0) page = n;
  if (page >= n + 1) page = 1;
  current_ = page - 1;
  scroll_->setContentOffset({w * page, 0});
  updateDots();
}

void ImageCarousel::scrollToNext() {
  const double w = bounds().width();
  if (pageCount() <= 1 || w <= 0) return;
  // Adds one for the leading copy and one for the step: from index 2 of three, the target is page
  // 4, the copy of the first.
  scroll_->setContentOffset({w * (current_ + 2), 0}, true);
  settle();
}

ImageView* ImageCarousel::imageViewAt(int index) const {
  const int lead = pageCount() > 1 ? 1 : 0;
  const std::size_t i = static_cast<std::size_t>(index + lead);
  // The sign test matters: with a leading copy, index -1 would otherwise land on it.
  if (index < 0 || index >= pageCount() || i >= pages_.size()) return nullptr;
  return pages_[i].get();
}

}  // namespace plat
