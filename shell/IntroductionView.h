// The guide pages: full-screen pictures of the bundle side by side in a paging
// scroll view, left by a tap on the last page or by swiping past it, as the
// configuration's `enterType` allows ("1" tap only, "2" swipe only, else both).
//
// The scroll view does not drag past its content by itself: where swiping past
// the last page may enter, the view leaves it a little more than 30 points of
// room there, which is also what makes a single page leavable by a swipe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class IntroductionView : public plat::View {
 public:
  static constexpr int kPageTag = 1988;
  static constexpr double kSwipeToEnter = 30;

  // `button` may be none: the view makes a transparent one as large as itself.
  static std::shared_ptr<IntroductionView> initWithImage(std::vector<std::string> imageNames,
                                                         std::shared_ptr<plat::Button> button);
  IntroductionView(std::vector<std::string> imageNames, std::shared_ptr<plat::Button> button);

  void reloadPages();
  // The layout pass.
  void notice();
  void layoutSubviews() override { notice(); }
  plat::Rect frameOfPageControl() const;
  plat::Rect frameOfEnterButton() const;
  plat::Size contentSizeOfScrollView() const;
  bool isLast() const { return pages() == currentPage_ + 1; }
  void pagingScrollViewDidChangePages();
  void scrollViewDidScroll();
  void enterApp();

  plat::ScrollView* pagingScrollView() const { return scroll_.get(); }
  plat::Button* enterButton() const { return button_.get(); }
  // Stands in for the page control, which stays hidden: its alpha is 1 while
  // not on the last page and 0 on it.
  plat::View* pageControl() const { return pageControl_.get(); }
  int currentPage() const { return currentPage_; }
  int pages() const { return static_cast<int>(imageArray_.size()); }

 private:
  void setUp();
  std::vector<std::string> imageArray_;
  std::shared_ptr<plat::Button> button_;
  std::shared_ptr<plat::ScrollView> scroll_;
  std::shared_ptr<plat::View> pageControl_;
  int currentPage_ = 0;
  bool leaving_ = false;
};
