// The secondary page's bar: it follows the page's scrolling (shrinking while
// the page stands still) and is hidden or shown by the page.
#include <algorithm>

#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "frames/QRCodeResultController.h"
#include "platform/ui/Animation.h"

bool QRCodeResultController::isScrollable(plat::WebView& web) {
  return web.contentHeight() - web.bounds().height() > 44;
}

// startY is the offset the last step was measured from; a negative one switches the handling off.
// With the bar at 64, startY 100 and y 110, delta is 10: the bar shrinks to 54 and the page is put
// back to 100, so the finger moves the bar first. Once the bar reaches full - 44, here 20, the
// page scrolls and startY follows it.
void QRCodeResultController::webViewDidScroll(PWKWebView& webView) {
  plat::WebView& web = *webView.myWebView();
  if (webView.startY() < 0 || !isScrollable(web)) return;
  const double y = web.contentOffset().y;
  if (y < 0 || y > web.contentHeight() - web.bounds().height()) {
    // Past an edge: the handling rests until the next drag begins.
    webView.setStartY(-10);
    if (scorllHiddenNavbar) jsHiddenNavBar(false);
    return;
  }
  const float full = navBarHeight;
  const float delta = static_cast<float>(y - webView.startY());
  if (delta > 0 && scorllHiddenNavbar && navHight_ > full - 44) {
    navHight_ = std::max<double>(navHight_ - delta, full - 44);
    web.setContentOffset(plat::Point{0, webView.startY()});
    layoutScene();
  } else if (delta < 0 && scorllHiddenNavbar && navHight_ < full) {
    navHight_ = std::min<double>(navHight_ - delta, full);
    web.setContentOffset(plat::Point{0, webView.startY()});
    layoutScene();
  }
  webView.setStartY(web.contentOffset().y);
}

void QRCodeResultController::snapBar(PWKWebView& webView) {
  if (webView.startY() < 0 || !isScrollable(*webView.myWebView()) || !scorllHiddenNavbar) return;
  // 22 is half of the 44 points the bar can lose. With a full height of 64, a bar of 43 opens
  // again and one of 42 closes.
  if (navHight_ > navBarHeight - 22) {
    jsHiddenNavBar(false);
  } else {
    jsHiddenNavBar(true);
    scorllHiddenNavbar = true;  // a bar hidden by scrolling still follows scrolling
  }
}

void QRCodeResultController::webViewDidEndDragging(PWKWebView& webView, bool willDecelerate) {
  // While the page still glides the bar may change further, so the decision waits for
  // webViewDidEndDecelerating.
  if (!willDecelerate) snapBar(webView);
}

void QRCodeResultController::webViewDidEndDecelerating(PWKWebView& webView) { snapBar(webView); }

void QRCodeResultController::jsHiddenNavBar(bool hidden) {
  navBarHidden = hidden;
  // A bar hidden at the page's own request must not reappear through scrolling; showing it turns
  // the following on again.
  if (GetPlist::isOn("SlideHideNavLayout")) scorllHiddenNavbar = !hidden;
  const double full = navBarHeight;
  std::weak_ptr<QRCodeResultController> weak = weakSelf();
  if (hidden) {
    const double band = NotchScreen::isNotchScreen() ? 44 : 20;
    // The time shrinks with the distance left: from 64 to 20 takes 0.5 seconds, from 42 about
    // 0.25.
    plat::animate((navHight_ - 20) / 44 * 0.5, [weak, band, full] {
      auto vc = weak.lock();
      if (!vc) return;
      vc->navHight_ = band;
      // Upright, this puts the web view at the screen's top: 20 + 44 - 64 = 0, or 44 + 44 - 88 = 0
      // with a notch.
      vc->webViewTop_ = 44 - full;
      vc->layoutScene();
    });
  } else {
    const double top = GetPlist::floatValue("NavBarAlpha") < 1 ? -full : 0;
    plat::animate((full - navHight_) / 44 * 0.5, [weak, full, top] {
      auto vc = weak.lock();
      if (!vc) return;
      vc->navHight_ = full;
      vc->webViewTop_ = top;
      vc->layoutScene();
    });
  }
}

void QRCodeResultController::jsHiddenNavBarNonParametric() {
  if (!GetPlist::isOn("is_nav_menu")) return;
  jsHiddenNavBar(navHight_ > 20);
}
