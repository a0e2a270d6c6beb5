// Scrolling and rotation of the container's web views, forwarded to the host.
#include "platform/ui/Screen.h"
#include "web/PWKWebView.h"

void PWKWebView::statusBarOrientationChange() {
  plat::Screen& screen = plat::Screen::main();
  const plat::Orientation o = screen.orientation();
  const bool notch = root().isNotchScreen();
  const std::shared_ptr<plat::WebView>& top = myWebView();
  const plat::Rect b = bounds();
  if (o == plat::Orientation::LandscapeRight || o == plat::Orientation::LandscapeLeft) {
    screen.setStatusBarHidden(true);
    // The notch and the rounded corners lie on the sides now.
    if (notch)
      top->setFrame(plat::Rect(kNotchLandscapeInset, top->frame().y(), b.width() - 2 * kNotchLandscapeInset,
                               top->frame().height()));
  } else if (o == plat::Orientation::Portrait) {
    if (!root().currentSBarHidden()) screen.setStatusBarHidden(false);
    if (notch) top->setFrame(plat::Rect(0, top->frame().y(), b.width(), top->frame().height()));
  }
}

void PWKWebView::scrollViewWillBeginDragging(plat::WebView& webView) {
  if (auto host = delegate()) host->webViewWillBeginDragging(*this);
  startY_ = webView.contentOffset().y;
}

void PWKWebView::scrollViewDidEndDragging(plat::WebView&, bool willDecelerate) {
  if (auto host = delegate()) host->webViewDidEndDragging(*this, willDecelerate);
}

void PWKWebView::scrollViewDidEndDecelerating(plat::WebView&) {
  if (auto host = delegate()) host->webViewDidEndDecelerating(*this);
}

void PWKWebView::scrollViewDidScroll(plat::WebView& webView) {
  // Without refresh the page cannot be pulled down past its top.
  if (!bridge_.canRefresh && webView.contentOffset().y < 0)
    webView.setContentOffset(plat::Point{webView.contentOffset().x, 0});
  if (auto host = delegate()) host->webViewDidScroll(*this);
}
