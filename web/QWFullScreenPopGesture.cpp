/*
 * Turns sideways pans on a web view into moves through its history. checkGestureIsAdded attaches a
 * back and a forward pan; each asks shouldBegin before it starts and moves the history when it
 * ends.
 */
#include "web/QWFullScreenPopGesture.h"

#include <cmath>
#include <memory>

namespace {

QWFullScreenPopGesture::Pan* findPan(const plat::WebView& webView, bool back) {
  for (const auto& g : webView.gestureRecognizers())
    if (auto* pan = dynamic_cast<QWFullScreenPopGesture::Pan*>(g.get()); pan && pan->isBack() == back) return pan;
  return nullptr;
}

}  // namespace

// With mode 1 and history both ways, a translation of (30, 10) begins only the back pan, (-30, 10)
// only the forward one, and (10, 30) or no movement neither.
bool QWFullScreenPopGesture::shouldBegin(bool backPan, plat::Point t, bool canGoBack, bool canGoForward,
                                         int swipeMode) {
  if (std::fabs(t.x) > std::fabs(t.y)) {
    if (t.x < 0 && (backPan || !canGoForward)) return false;
    if (t.x > 0 && (!backPan || !canGoBack)) return false;
  } else if (std::fabs(t.x) < std::fabs(t.y)) {
    return false;
  }
  return t.x != 0 && swipeMode == 1;
}

QWFullScreenPopGesture::Pan* QWFullScreenPopGesture::qw_fullscreenPopGestureRecognizer(const plat::WebView& webView) {
  return findPan(webView, true);
}

QWFullScreenPopGesture::Pan* QWFullScreenPopGesture::qw_fullscreenPushGestureRecognizer(const plat::WebView& webView) {
  return findPan(webView, false);
}

void QWFullScreenPopGesture::checkGestureIsAdded(plat::WebView& webView, std::function<int()> swipeMode) {
  // Both pans are added together, so finding the back one is enough to show that the pair is
  // there.
  if (findPan(webView, true) || !webView.allowsBackForwardNavigationGestures()) return;
  // The web view holds its pans, so a strong pointer inside them would keep it alive for good.
  std::weak_ptr<plat::WebView> weak = std::static_pointer_cast<plat::WebView>(webView.shared_from_this());
  for (bool back : {true, false}) {
    auto pan = std::make_shared<Pan>(back, [weak, back](plat::GestureRecognizer& g) {
      auto web = weak.lock();
      if (!web || g.state() != plat::GestureState::Ended) return;
      // The history moves when the pan ends still pointing the way it began.
      const double x = static_cast<plat::PanGestureRecognizer&>(g).translationInView(web.get()).x;
      // The history is asked again because it may have changed since the pan began.
      if (back && x > 0 && web->canGoBack()) web->goBack();
      if (!back && x < 0 && web->canGoForward()) web->goForward();
    });
    pan->shouldBegin = [weak, back, swipeMode](plat::GestureRecognizer& g) {
      auto web = weak.lock();
      if (!web) return false;
      const plat::Point t = static_cast<plat::PanGestureRecognizer&>(g).translationInView(web.get());
      // The mode is read at each start, so a change applies without adding the pans again; a
      // missing function counts as 0 and blocks both.
      return shouldBegin(back, t, web->canGoBack(), web->canGoForward(), swipeMode ? swipeMode() : 0);
    };
    webView.addGestureRecognizer(pan);
  }
}
