// Scroll state: the content offset is the bounds origin (content moves up as
// it grows), within the content size plus the insets. A drag scrolls along the
// axes whose content exceeds the view; a fast release decelerates for a moment.
// The callbacks tell the owner about scrolling and dragging. With a zooming view
// (viewForZooming) and a zoom range, a pinch or zoomToRect scales that view: its
// frame grows from the content's top-left corner and becomes the content size.
// With a refresh header the content can be pulled down past its top, and springs
// back. A load-more footer sits below the content (the bottom inset makes room
// for it) and hears when a scroll by the user comes to rest.
#pragma once

#include <functional>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshFooter.h"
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
  // Places the load-more footer below the new size.
  void setContentSize(Size s);
  EdgeInsets contentInset() const { return inset_; }
  // The insets include the room a refreshing header holds open and the
  // footer's height.
  void setContentInset(EdgeInsets i) {
    inset_ = i;
    inset_.top += hold_;
    inset_.bottom += footerRoom_;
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
  // A wheel or touchpad turn over the view moves the content by `delta` points
  // (positive: toward its end), within its offsets; false when it cannot move
  // that way (the view around it may). A short pause ends the turn: a paging
  // view settles on a page, and the content has come to rest as after a fling.
  bool scrollByWheel(Point delta);
  // The turn has ended (a touchpad reports the fingers' lift).
  void endWheelScroll();

  // Zoom (ScrollViewZoom.cpp). Animated zooms land at once.
  double zoomScale() const { return zoomScale_; }
  double minimumZoomScale() const { return minZoom_; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMinimumZoomScale(double s) { minZoom_ = s; }
  void setMaximumZoomScale(double s) { maxZoom_ = s; }
  // Clamped to the range; calls onDidZoom.
  void setZoomScale(double scale, bool animated = false);
  // Zooms so that `rect` (in the zooming view's own unzoomed coordinates) fills
  // the view as far as the range allows, centred on it.
  void zoomToRect(Rect rect, bool animated);
  PinchGestureRecognizer& pinchGestureRecognizer() const { return *pinch_; }
  std::function<View*(ScrollView&)> viewForZooming;
  std::function<void(ScrollView&)> onDidZoom;
  // The pull-to-refresh header above the content (none by default); it is
  // added as a subview and placed above the content.
  void setRefreshHeader(RefreshHeaderPtr header);
  RefreshHeader* refreshHeader() const { return header_.get(); }
  // The load-more footer below the content (none by default); it is added as
  // a subview, and the bottom inset grows by its height.
  void setRefreshFooter(RefreshFooterPtr footer);
  RefreshFooter* refreshFooter() const { return footer_.get(); }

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
  void handlePinch(PinchGestureRecognizer& pinch);
  // Scales the zooming view to `scale`, keeping the content point under
  // `focus` (a point in this view's frame coordinates) where it is.
  void applyZoom(double scale, Point focus);
  Point clamp(Point p) const;
  // RefreshSurface.
  double refreshPullDistance() const override;
  bool refreshIsDragging() const override { return dragging_; }
  void setRefreshHold(double height) override;
  void placeRefreshHeader(RefreshHeader& header) override;
  void placeRefreshFooter();
  // A scroll by the user has come to rest (the footer may start).
  void scrollDidEnd(bool towardEnd);
  RefreshHeaderPtr header_;
  double hold_ = 0;
  RefreshFooterPtr footer_;
  double footerRoom_ = 0;
  Size contentSize_;
  EdgeInsets inset_;
  bool scrollEnabled_ = true, bounces_ = true, paging_ = false;
  bool showsVertical_ = true, showsHorizontal_ = true;
  bool dragging_ = false, decelerating_ = false;
  Point dragStart_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<PinchGestureRecognizer> pinch_;
  double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1, pinchStartScale_ = 1;
  Timer deceleration_;
  static constexpr double kWheelRestSeconds = 0.15;
  Timer wheelRest_;
  bool wheeling_ = false, wheelTowardEnd_ = false;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace plat
