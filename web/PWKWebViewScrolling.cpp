// Scrolling and rotation of the container's web views, forwarded to the host.
#include "web/PWKWebView.h"

void PWKWebView::statusBarOrientationChange() {}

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
