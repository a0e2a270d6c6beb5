// The window stack: stacking, closing, going back and going home, each window
// sliding in or out over 0.3 s; tab jumps and the host look-up.
#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "web/PWKWebView.h"

// Runs the request at once, or queues it while a window is sliding out. A queued request may run
// against a different stack than the one it was made for, so the requests in this file read the
// stack when they run, not when they are made.
void PWKWebView::whenWindowsSettled(std::function<void()> request) {
  if (windowAnimation_) {
    pendingRequests_.push_back(std::move(request));
    return;
  }
  request();
}

// The flag falls first, so a request run here passes straight through whenWindowsSettled. The loop
// tests the flag again on each pass because a request may start another slide; the rest then wait
// for that slide to end.
void PWKWebView::windowsSettled() {
  windowAnimation_ = false;
  while (!windowAnimation_ && !pendingRequests_.empty()) {
    // Taken off the queue before it runs, so a request that leads back into this loop cannot be
    // run twice.
    auto request = std::move(pendingRequests_.front());
    pendingRequests_.pop_front();
    request();
  }
}

void PWKWebView::openNewWindowWithUrl(const std::string& url) {
  // Pages may ask for new windows; only web addresses are loaded in a view that
  // carries the bridge (no javascript:, file: or data: documents).
  if (!plat::isWebAddress(url)) {
    plat::logf("PWKWebView: no window for %s (only http and https addresses open one)", url.c_str());
    return;
  }
  // The capture is weak so that a request waiting in the container's own queue does not keep the
  // container alive.
  whenWindowsSettled([weak = std::weak_ptr<PWKWebView>(self()), url] {
    auto me = weak.lock();
    if (!me) return;
    me->myWebView();
    me->isNewWindows_ = true;
    me->startY_ = -10;
    plat::WebViewConfiguration config = me->makeConfiguration(true);
    const plat::Rect b = me->bounds();
    auto webView = plat::WebView::create(b, config);
    me->adoptWebView(webView);
    if (GetPlist::isEqual("LoadType", "0") && GetPlist::isOn("is_hud")) me->progressView_->setHidden(false);
    me->placeProgressBar(*webView);
    // The tag is the window's position in the stack: with one window open the size is 1, so the
    // second gets tag 1. Closing and going home read tag 0 as the bottom window.
    webView->setTag(static_cast<int>(me->webArray_.size()));
    me->addSubview(webView);
    std::shared_ptr<PWKWebViewDelegate> host = me->delegate();
    // The title is stored in the entry about to be covered, so this must come before the
    // push_back. closeWindowWithRefresh hands it back to the host later.
    me->webArray_.back().title = host ? host->webViewTitle() : std::nullopt;
    me->webArray_.push_back({webView, std::nullopt});
    me->observe(me->webArray_.back());
    me->myWebView_ = webView;
    me->creatUserAgent();
    // It starts off-screen to the right and slides in.
    webView->setFrame(plat::Rect(b.width(), 0, b.width(), b.height()));
    // Until the slide sets the final frame, only the height follows the container; the fill mask
    // comes with that frame.
    webView->setAutoresizingMask(plat::AutoresizeFlexibleHeight);
    me->layoutHost();
    me->installTouchHandling(*webView);
    webView->load(plat::URLRequest(url));
    me->addLongPressIfConfigured(*webView);
    plat::animate(kWindowSlideDuration, [weak, slid = std::weak_ptr<plat::WebView>(webView)] {
      auto c = weak.lock();
      auto webView = slid.lock();
      if (!c || !webView) return;
      webView->setFrame(c->bounds());
      webView->setAutoresizingMask(plat::AutoresizeFill);
      c->layoutHost();
    });
  });
}

// Takes the top window off and makes the one below current; the bottom window is never removed. It
// clears the uncovered entry's saved title, so a caller that needs the title must read it first.
void PWKWebView::dropTopEntry() {
  if (webArray_.size() < 2) return;
  // This strong copy keeps the view alive until the function returns, whatever the superview and
  // the stack let go of.
  std::shared_ptr<plat::WebView> top = webArray_.back().webView;
  stopObserving(*top);
  top->removeFromSuperview();
  webArray_.pop_back();
  WebWindowEntry& now = webArray_.back();
  now.title.reset();
  myWebView_ = now.webView;
  // The one progress bar goes back to the new top, or later loads show none.
  placeProgressBar(*myWebView_);
}

// Slides the current window out and then runs `done`. The flag stays up until `done` has returned,
// so queued requests find the stack already shortened. If the container is gone by then, neither
// `done` nor the queue runs.
void PWKWebView::slideOutTop(std::function<void(PWKWebView&)> done) {
  windowAnimation_ = true;
  std::weak_ptr<PWKWebView> weak = self();
  std::weak_ptr<plat::WebView> closing = myWebView_;
  plat::animate(
      kWindowSlideDuration,
      [weak, closing] {
        auto c = weak.lock();
        auto top = closing.lock();
        if (!c || !top) return;
        plat::Rect f = top->frame();
        // Only x changes: in a container 400 wide, a window at x 0 ends at x 400, just past the
        // right edge.
        top->setFrame(plat::Rect(c->bounds().width(), f.y(), f.width(), f.height()));
        c->layoutHost();
      },
      [weak, done = std::move(done)](bool) {
        auto c = weak.lock();
        if (!c) return;
        done(*c);
        c->windowsSettled();
      });
}

// Closes the top window if another lies beneath it. The check is made when the request runs: with
// two windows, a second close queued during the first slide finds one entry left and does nothing.
void PWKWebView::closeWindowWithRefresh(bool refresh) {
  whenWindowsSettled([weak = std::weak_ptr<PWKWebView>(self()), refresh] {
    auto me = weak.lock();
    if (!me || me->webArray_.size() < 2 || me->myWebView()->tag() == 0) return;
    me->isNewWindows_ = false;
    const WebWindowEntry& lower = me->webArray_[me->webArray_.size() - 2];
    me->pageStarted(*lower.webView);
    // Copied because the callback runs after the slide, when a reference into the stack may no
    // longer hold.
    std::optional<std::string> lowerTitle = lower.title;
    me->slideOutTop([lowerTitle, refresh](PWKWebView& c) {
      if (auto host = c.delegate()) host->setVCTitle(lowerTitle);
      c.dropTopEntry();
      if (refresh) c.myWebView_->reload();
    });
  });
}

// Page history comes first, and the window closes only when there is none left. The nested close
// runs at once because no slide is under way here. On the bottom window without history nothing
// happens.
void PWKWebView::webviewBack() {
  whenWindowsSettled([weak = std::weak_ptr<PWKWebView>(self())] {
    auto me = weak.lock();
    if (!me) return;
    if (me->myWebView()->canGoBack())
      me->myWebView_->goBack();
    else
      me->closeWindowWithRefresh(false);
  });
}

void PWKWebView::backtToHome(const std::string& url) {
  whenWindowsSettled([weak = std::weak_ptr<PWKWebView>(self()), url] {
    auto me = weak.lock();
    if (!me) return;
    if (me->myWebView()->tag() == 0 || me->webArray_.size() < 2) {
      me->myWebView_->load(plat::URLRequest(url));
      return;
    }
    me->pageStarted(*me->webArray_.front().webView);
    // Read before the slide, since dropTopEntry clears this title at its end.
    if (auto host = me->delegate()) host->setVCTitle(me->webArray_.front().title);
    // The windows between the first and the top go at once; the top slides out.
    while (me->webArray_.size() > 2) {
      auto middle = me->webArray_.begin() + 1;
      me->stopObserving(*middle->webView);
      middle->webView->removeFromSuperview();
      me->webArray_.erase(middle);
    }
    me->slideOutTop([url](PWKWebView& c) {
      c.dropTopEntry();
      c.myWebView_->load(plat::URLRequest(url));
    });
  });
}

// Goes to the oldest page in the current window's own history; the window stack is not touched.
void PWKWebView::webViewGoBackHome() {
  const std::shared_ptr<plat::WebView>& web = myWebView();
  if (!web->canGoBack()) return;
  plat::BackForwardList list = web->backForwardList();
  if (!list.backList.empty()) web->goToBackForwardItem(list.backList.front());
}

void PWKWebView::reload() { myWebView()->reload(); }

plat::ViewController* PWKWebView::viewController() const {
  return superview() ? superview()->enclosingViewController() : nullptr;
}

// True when the host is the sole controller on its navigation stack, so there is nothing to pop;
// false without a navigation controller.
bool PWKWebView::isTabItemVC() const {
  plat::ViewController* host = viewController();
  plat::NavigationController* nav = host ? host->navigationController() : nullptr;
  return nav && nav->viewControllers().size() == 1;
}

void PWKWebView::jumpTabNum(int index) {
  plat::ViewController* host = viewController();
  if (!host) return;
  // A negative index selects no tab, and testing it here keeps the cast to size_t from making a
  // huge number. The pop to the root below still happens.
  if (plat::TabBarController* tabs = host->tabBarController(); tabs && index >= 0) {
    // The root container gets the first say; the tab bar is set directly only when it declines.
    if (!root().selectTab(*this, static_cast<std::size_t>(index)))
      tabs->setSelectedIndex(static_cast<std::size_t>(index));
  }
  if (!isTabItemVC()) {
    if (plat::NavigationController* nav = host->navigationController()) nav->popToRootViewController(true);
  }
}
