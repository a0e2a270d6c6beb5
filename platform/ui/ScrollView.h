// Scroll state: the content offset is the bounds origin (content moves up as
// it grows), within the content size plus the insets. A drag scrolls along the
// axes whose content exceeds the view; a fast release decelerates for a moment.
// The callbacks tell the owner about scrolling and dragging. With a refresh
// header the content can be pulled down past its top, and springs back.
#pragma once

#include <functional>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/View.h"

namespace plat {

class ScrollView : public View, private RefreshSurface {
 public:
  ScrollView();
  explicit ScrollView(Rect frame);

  Point contentOffset() const { return bounds().origin; }
  // Calls onScroll when the offset changes. Animated offsets land at once.
  void setContentOffset(Point offset, bool animated = false);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s) { contentSize_ = s; }
  EdgeInsets contentInset() const { return inset_; }
  // The insets include the room a refreshing header holds open.
  void setContentInset(EdgeInsets i) {
    inset_ = i;
    inset_.top += hold_;
  }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e);
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool p) { paging_ = p; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
  // The offsets the content can take.
  Point minimumOffset() const;
  Point maximumOffset() const;

  // The pull-to-refresh header above the content (none by default); it is
  // added as a subview and placed above the content.
  void setRefreshHeader(RefreshHeaderPtr header);
  RefreshHeader* refreshHeader() const { return header_.get(); }

  std::function<void(ScrollView&)> onScroll;
  std::function<void(ScrollView&)> onWillBeginDragging;
  std::function<void(ScrollView&, bool willDecelerate)> onDidEndDragging;
  std::function<void(ScrollView&)> onDidEndDecelerating;

  const char* kind() const override { return "ScrollView"; }

 protected:
  // Runs after every change of the offset, before onScroll.
  virtual void contentOffsetDidChange() {}

 private:
  void handlePan(PanGestureRecognizer& pan);
  Point clamp(Point p) const;
  // RefreshSurface.
  double refreshPullDistance() const override;
  bool refreshIsDragging() const override { return dragging_; }
  void setRefreshHold(double height) override;
  void placeRefreshHeader(RefreshHeader& header) override;
  RefreshHeaderPtr header_;
  double hold_ = 0;
  Size contentSize_;
  EdgeInsets inset_;
  bool scrollEnabled_ = true, bounces_ = true, paging_ = false;
  bool showsVertical_ = true, showsHorizontal_ = true;
  bool dragging_ = false, decelerating_ = false;
  Point dragStart_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  Timer deceleration_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace plat
