// The bars while the page scrolls: they slide away as the content moves up and
// come back as it moves down, and settle fully shown or hidden when the drag or
// the deceleration ends. Also the bars' show and hide operations themselves.
#include <algorithm>
#include <cmath>

#include "base/GetPlist.h"
#include "base/NotchScreen.h"
#include "frames/GXViewController.h"
#include "frames/ViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {

// A page only one bar taller than its window never hides the bars.
bool scrollsEnough(plat::WebView& web) { return web.contentHeight() - web.frame().height() > 44; }

}  // namespace

bool ViewController::landscape() const {
  const plat::Orientation o = plat::Screen::main().orientation();
  return o == plat::Orientation::LandscapeRight || o == plat::Orientation::LandscapeLeft;
}

// With navBarHeight 64 the result is 44 in landscape, 44 upright without a notch when the status
// bar is hidden, and 64 otherwise. A notch screen keeps the full height because its top strip
// stays taken.
double ViewController::fullBarHeight() const {
  if (landscape()) return 44;
  if (!NotchScreen::isNotchScreen() && plat::Screen::main().isStatusBarHidden()) return navBarHeight - 20;
  return navBarHeight;
}

// Only scrolling begun by a finger moves the bars. The flag stays up through the deceleration and
// is cleared in webViewDidEndDecelerating.
void ViewController::webViewWillBeginDragging(PWKWebView&) { dragScrol = true; }

// Each call moves the bars by the distance since the last one, measured from startY, and then
// stores the new position there. A negative startY means there is no reference yet and nothing
// moves.
void ViewController::webViewDidScroll(PWKWebView& container) {
  plat::WebView& web = *container.myWebView();
  const double offset = web.contentOffset().y;
  const double range = web.contentHeight() - web.frame().height();
  if (!dragScrol || container.startY() < 0 || !scrollsEnough(web)) return;
  if (offset < 0 || offset > range) {
    // Bouncing past an end: the bars come back and scroll-hiding waits for a new reference.
    container.setStartY(-10);
    if (scorllHiddenNavbar) jsHiddenNavBar(false);
    if (scorllHiddenTabbar) jsHiddenTabbar(false);
    return;
  }
  const double delta = offset - container.startY();
  const double H = fullBarHeight();
  const bool navMenu = GetPlist::isOn("is_nav_menu");
  // A null here switches off all the tab bar steps below, as bar is then null too.
  GXViewController* tabs =
      GetPlist::isOn("is_bottom_menu") && scorllHiddenTabbar ? GXViewController::of(this) : nullptr;
  plat::View* bar = tabs ? tabs->tabBarView() : nullptr;
  const double viewH = tabs ? tabs->view()->bounds().height() : 0;
  if (delta > 0) {
    // The height shrinks by the scrolled distance but not below H - 44. With H 64, height 50 and
    // delta 40, the result is 20 rather than 10.
    if (navMenu && scorllHiddenNavbar && navHight_ > H - 44) setNavHight(std::max(H - 44, navHight_ - delta));
    if (bar && bar->frame().y() < viewH) {
      const plat::Rect f = bar->frame();
      // The tab bar's travel is scaled to leave after 44 points of scrolling, like the navigation
      // bar. A bar 49 high moves 24.5 for a delta of 22.
      const double top = std::min(viewH, f.y() + f.height() * delta / 44);
      bar->setFrame(plat::Rect(f.x(), top, f.width(), f.height()));
      tabs->changeCopyrightBtnFrame();
      // The page grows as an opaque bar leaves, but its bottom does not go below
      // tabBarHiddenHeight. A translucent bar already has the page beneath it.
      if (tabbarAlpha >= 1 && webViewBottom_ >= tabBarHiddenHeight)
        setWebViewBottom(std::max<double>(tabBarHiddenHeight, viewH - top + tabBarNotHiddenHeight - f.height()));
    }
  } else if (delta < 0) {
    if (navMenu && scorllHiddenNavbar && navHight_ < H) {
      // The page stands still while the bar comes back.
      web.setContentOffset(plat::Point{web.contentOffset().x, container.startY()});
      // Delta is negative here, so subtracting it enlarges the bar: 30 with a delta of -10 becomes
      // 40, with H as the limit.
      setNavHight(std::min(H, navHight_ - delta));
    }
    if (bar && bar->frame().maxY() > viewH) {
      const plat::Rect f = bar->frame();
      // In a view 800 high, a bar of height 49 at 780 would go to 731 for a delta of -44, and is
      // held at its resting place, 751.
      const double top = std::max(viewH - f.height(), f.y() - f.height() * std::fabs(delta) / 44);
      bar->setFrame(plat::Rect(f.x(), top, f.width(), f.height()));
      bar->setHidden(false);
      tabs->changeCopyrightBtnFrame();
      if (tabbarAlpha == 1) setWebViewBottom(viewH - top + tabBarNotHiddenHeight - f.height());
    }
  }
  // The offset is read again because the content may have been put back above; the value from the
  // top would then be out of date.
  container.setStartY(web.contentOffset().y);
}

void ViewController::webViewDidEndDragging(PWKWebView& container, bool willDecelerate) {
  // A drag that stops without momentum has no deceleration to wait for, so the bars settle at
  // once.
  if (!willDecelerate) webViewDidEndDecelerating(container);
}

void ViewController::webViewDidEndDecelerating(PWKWebView& container) {
  // Cleared before the early return, so that a short page or a bounce ends the drag as well.
  dragScrol = false;
  plat::WebView& web = *container.myWebView();
  if (container.startY() < 0 || !scrollsEnough(web)) return;
  if (scorllHiddenNavbar) {
    // The bar settles to the nearer end. With a full height of 64, a height of 43 shows it and 42
    // hides it.
    if (navHight_ > fullBarHeight() - 22) {
      jsHiddenNavBar(false);
    } else {
      jsHiddenNavBar(true);
      // Marks the bar as hidden by scrolling, so that webViewLoading can bring it back.
      scrolHiddenNav = true;
    }
  }
  GXViewController* tabs = scorllHiddenTabbar ? GXViewController::of(this) : nullptr;
  if (tabs && tabs->tabBarView()) {
    const plat::Rect f = tabs->tabBarView()->frame();
    // The visible part decides: for a bar 49 high in a view of 800, a top at 775 leaves 25 and
    // shows it, while 776 leaves 24 and hides it.
    if (tabs->view()->bounds().height() - f.y() > f.height() * 0.5) {
      jsHiddenTabbar(false);
    } else {
      jsHiddenTabbar(true);
      tabs->tabBarView()->setHidden(false);  // it slides rather than vanishing
      scrolHiddenTab = true;
    }
  }
}

void ViewController::animateBar(double duration, double navHight, double webViewTop) {
  std::weak_ptr<ViewController> weak = weakSelf();
  // A bar already beyond its target gives a negative time, which is raised to 0. The values change
  // inside the block so that layoutScene moves the views as part of the animation.
  plat::animate(std::max(0.0, duration), [weak, navHight, webViewTop] {
    auto vc = weak.lock();
    if (!vc) return;
    vc->navHight_ = navHight;
    vc->webViewTop_ = webViewTop;
    vc->layoutScene();
  });
}

void ViewController::jsHiddenNavBar(bool hidden) {
  navBarHideen_ = hidden;
  const bool statusHidden = plat::Screen::main().isStatusBarHidden();
  // With navBarHeight 64 and a visible status bar of 20, an opaque bar hides down to 20 and a
  // translucent one to 0. Shown again, both are 64 high, but the page top is 0 for the opaque bar
  // and -64 for the translucent one.
  const double barH = landscape() ? 44 : navBarHeight - (statusHidden ? statusBarHeight : 0);
  leftBtnTop_ = (!landscape() && !statusHidden) ? statusBarHeight : 0;
  // A translucent bar never shows its line (as at set-up and on alpha changes).
  if (auto line = navBarLineView_.lock()) line->setHidden(hidden || navBarAlpha < 1);
  // The time is in proportion to the way still to go, so a bar already half slid needs half of
  // kBarSlideDuration.
  if (hidden)
    animateBar((navHight_ - navBarHeight + 44) / 44 * kBarSlideDuration, navBarAlpha < 1 ? 0 : barH - 44, 0);
  else
    animateBar((navBarHeight - navHight_) / 44 * kBarSlideDuration, barH, navBarAlpha < 1 ? -barH : 0);
}

// A bar that is even slightly out counts as shown and is hidden; with navBarHeight 64 the limit is
// 20.
void ViewController::jsHiddenNavBarNonParametric() { jsHiddenNavBar(navHight_ > navBarHeight - 44); }

void ViewController::jscontrolNavbarForeverHidden() { jsHiddenNavBar(true); }

void ViewController::jsHiddenTabbar(bool hidden) {
  GXViewController* tabs = GXViewController::of(this);
  if (!tabs) return;
  // The page's bottom moves only when the configured bar is opaque. Even then a page command may
  // have made it translucent, and alphaHiddenTabbar keeps the page long in that case.
  if (GetPlist::floatValue("TabbarAlpha") == 1) {
    if (hidden)
      setWebViewBottom(tabBarHiddenHeight);
    else
      setWebViewBottom(alphaHiddenTabbar ? tabBarHiddenHeight : tabBarNotHiddenHeight);
  }
  tabs->tabBarHidden(hidden);
}

void ViewController::jsHiddenTabbarNonParametric() {
  if (GXViewController* tabs = GXViewController::of(this); tabs && tabs->tabBarView())
    jsHiddenTabbar(!tabs->tabBarView()->isHidden());
}

void ViewController::jscontrolTabbarForeverHidden() {
  if (GXViewController::of(this)) jsHiddenTabbar(true);
}
