// Load progress of the container's web views: the host is told, and the bar
// follows the top web view.
#include "platform/ui/Animation.h"
#include "web/PWKWebView.h"

void PWKWebView::progressChanged(plat::WebView& webView) {
  if (myWebView_ && myWebView_->estimatedProgress() > 0 && !loadFail_) setHidden(false);
  if (auto host = delegate()) host->webViewLoading(*this);
  if (&webView != myWebView_.get()) return;
  const double p = webView.estimatedProgress();
  progressView_->setAlpha(1);
  progressView_->setProgress(p);
  if (p >= 1) {
    std::weak_ptr<PWKProgressBar> bar = progressView_;
    plat::animate(
        0.3, 0.3, [bar] { if (auto b = bar.lock()) b->setAlpha(0); },
        [bar](bool) { if (auto b = bar.lock()) b->setProgress(0); });
  }
}
