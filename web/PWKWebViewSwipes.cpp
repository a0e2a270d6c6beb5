// Touch on the container's web views: the refresh header of each web view, the
// full-screen history pans and the closing pan that drags a stacked window off.
#include "base/GetPlist.h"
#include "base/MyDIYHeader.h"
#include "platform/ui/Animation.h"
#include "web/PWKWebView.h"
#include "web/QWFullScreenPopGesture.h"

namespace {
// A plain function, so its address can be handed to the gesture code; the root container's mode is
// read anew on each call.
int swipeMode() { return PWKWebView::root().swipeFun(); }
}  // namespace

void PWKWebView::installTouchHandling(plat::WebView& webView) {
  // Held weakly, so the header's action does not keep the container alive.
  std::weak_ptr<PWKWebView> weak = self();
  webView.setRefreshHeader(MyDIYHeader::headerWithRefreshingAction([weak] {
    if (auto c = weak.lock()) c->reload();
  }));
  QWFullScreenPopGesture::checkGestureIsAdded(webView, &swipeMode);
}

void PWKWebView::endRefreshing() {
  if (plat::RefreshHeader* header = myWebView()->refreshHeader()) header->endRefreshing();
}

// Lets a pan start only when it is more sideways than vertical: a translation of (10, 4) goes on
// to the next test, while (4, 10) and (5, 5) are refused. The top web view must then have no
// history to go back to and a tag other than 0, the movement must not be to the left, and the
// swipe mode must be 1. Recognizers that are not pans are let through.
bool PWKWebView::closingPanShouldBegin(plat::GestureRecognizer& g) {
  auto* pan = dynamic_cast<plat::PanGestureRecognizer*>(&g);
  if (!pan) return true;
  const plat::Point t = pan->translationInView(this);
  if (std::abs(t.x) <= std::abs(t.y)) return false;
  const plat::WebView& top = *myWebView();
  return !top.canGoBack() && top.tag() != 0 && t.x >= 0 && swipeMode() == 1;
}

void PWKWebView::handleClosingPan(plat::PanGestureRecognizer& pan) {
  const std::shared_ptr<plat::WebView> top = myWebView();
  const plat::Rect f = top->frame();
  switch (pan.state()) {
    case plat::GestureState::Began:
    case plat::GestureState::Changed:
      // Clamped at the left edge: a translation of -30 leaves x at 0, one of 30 moves the window
      // 30 to the right.
      top->setFrame(plat::Rect(std::max(0.0, pan.translationInView(top.get()).x), f.y(), f.width(), f.height()));
      setNeedsLayout();
      layoutIfNeeded();
      break;
    case plat::GestureState::Ended:
      // Either a fast flick or a long drag closes. With a window as wide as the container, say
      // 400, the centre is at x + 200, so the drag counts as long from x = 200, half the width.
      if (pan.velocityInView(this).x > kClosingPanVelocity || top->center().x >= bounds().width()) {
        closeWindowWithRefresh(GetPlist::integerValue("isCloseNewWindowRefresh") != 0);
        break;
      }
      [[fallthrough]];
    case plat::GestureState::Cancelled: {
      // A slow, short drag (or a lost touch) puts the window back.
      std::weak_ptr<PWKWebView> weak = self();
      // The dragged web view itself is remembered, because myWebView() asked again later could
      // name a different one.
      std::weak_ptr<plat::WebView> moved = top;
      plat::animate(0.1, [weak, moved] {
        auto c = weak.lock();
        auto w = moved.lock();
        if (!c || !w) return;
        const plat::Rect r = w->frame();
        w->setFrame(plat::Rect(0, r.y(), r.width(), r.height()));
        c->layoutHost();
      });
      break;
    }
    default:
      break;
  }
}
