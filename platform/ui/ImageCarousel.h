// An image carousel: pages of images side by side in a paging scroll view,
// looping from the last back to the first, advancing by itself on a main-queue
// timer (paused while the user drags), with page dots at the bottom. The owner
// says how a page's image view loads an address and hears which page was tapped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace plat {

class ImageCarousel : public View {
 public:
  ImageCarousel();
  explicit ImageCarousel(Rect frame);

  // The addresses shown, in order; the carousel starts at the first.
  void setImageURLs(std::vector<std::string> urls);
  const std::vector<std::string>& imageURLs() const { return urls_; }
  // Loads an address into a page's image view (none: the pages stay empty).
  std::function<void(const std::shared_ptr<ImageView>&, const std::string& url)> loadImage;
  ImagePtr placeholderImage() const { return placeholder_; }
  void setPlaceholderImage(ImagePtr image) { placeholder_ = std::move(image); }
  // A tap on the page at that index.
  std::function<void(int index)> didSelectItemAtIndex;

  double autoScrollTimeInterval() const { return interval_; }
  void setAutoScrollTimeInterval(double seconds);
  bool autoScroll() const { return autoScroll_; }
  void setAutoScroll(bool on);
  int currentIndex() const { return current_; }
  // The next page (from the last: the first), as the timer does.
  void scrollToNext();

  ScrollView* scrollView() const { return scroll_.get(); }
  View* pageControl() const { return dots_.get(); }
  // The image view of page `index` (none for no such page).
  ImageView* imageViewAt(int index) const;

  // Lays out at once: the desktop draws without a layout pass of its own.
  void setFrame(Rect frame) override {
    View::setFrame(frame);
    layoutIfNeeded();
  }
  void layoutSubviews() override;
  const char* kind() const override { return "ImageCarousel"; }

 private:
  void build();
  void restartTimer();
  void settle();
  void updateDots();
  int pageCount() const { return static_cast<int>(urls_.size()); }
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<View> dots_;
  std::vector<std::shared_ptr<ImageView>> pages_;  // with a copy of the last first and the first last when looping
  std::vector<std::string> urls_;
  ImagePtr placeholder_;
  double interval_ = 2;
  bool autoScroll_ = true;
  int current_ = 0;
  Timer timer_;
};

}  // namespace plat
