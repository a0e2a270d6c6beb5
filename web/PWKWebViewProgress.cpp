// Load progress of the container's web views: the host is told; for the top
// web view the loading indicator hides, the launch hand-off is made, the bar
// follows and the load time-out timer is armed, with its slow-load alert.
#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "web/PWKWebView.h"

void PWKWebView::progressChanged(plat::WebView& webView) {
  if (myWebView_ && myWebView_->estimatedProgress() > 0 && !loadFail_) setHidden(false);
  if (auto host = delegate()) host->webViewLoading(*this);
  if (&webView != myWebView_.get()) return;
  const double p = webView.estimatedProgress();

  if (hiddenHudPro_ > 0 && p >= hiddenHudPro_) plat::ProgressHUD::hideAllHUDsForView(*this, true);

  if (hiddeLunchImgPro_ > 0 && p >= hiddeLunchImgPro_ && !isPopupPrompt_) {
    std::weak_ptr<PWKWebView> weak = self();
    root().hiddenLunchImageWithResult([weak](bool gone) {
      auto c = weak.lock();
      if (c && gone) c->isPopupPrompt_ = true;
    });
  }

  progressView_->setAlpha(1);
  progressView_->setProgressAnimated(p);

  if (p < 1 && GetPlist::isOn("TimeoutAlert")) {
    const double configured = GetPlist::floatValue("progressValue");
    const float threshold = configured > 0 && configured < 1 ? static_cast<float>(configured) : 0.7f;
    if (static_cast<float>(p) < threshold) {
      timerCountJudge_ = static_cast<int>(GetPlist::integerValue("progressTimer1"));
      if (!reloadTimer_.isValid()) {
        timerCount_ = 0;
        std::weak_ptr<PWKWebView> weak = self();
        reloadTimer_ = plat::Timer::scheduled(1, true, [weak] {
          if (auto c = weak.lock()) c->isReloadView();
        });
      }
    } else {
      timerCountJudge_ = static_cast<int>(GetPlist::integerValue("progressTimer2"));
    }
  }

  if (p >= 1) {
    reloadTimerRemove();
    progressView_->fadeOut();
  }
}

void PWKWebView::isReloadView() {
  ++timerCount_;
  // The alert is due once the count has reached the judged second. A count
  // already past it (the page passed the threshold late and the second phase
  // is shorter) is due at once, so a slow load is never left without its alert;
  // 0 (not configured) is never due.
  if (timerCountJudge_ <= 0 || timerCount_ < timerCountJudge_) return;
  removeLoadingHud();
  if (!isPopupPrompt_) {
    // The start image may have gone without a page reporting (no report is
    // asked for, or it left by its own time).
    if (root().launchImageGone()) isPopupPrompt_ = true;
  }
  if (!isPopupPrompt_) return;  // the start image is still up: keep counting
  const std::string slow = myWebView_ ? myWebView_->url() : std::string();
  endRefreshing();
  if (myWebView_) myWebView_->stopLoading();
  loadHandling().checkVersion(*this);
  reloadTimerRemove();
  presentSlowLoadAlert(slow);
}

void PWKWebView::reloadTimerRemove() { reloadTimer_.invalidate(); }

void PWKWebView::presentSlowLoadAlert(const std::string& slowUrl) {
  auto alert = plat::AlertController::make("提醒", alertText("dataFail_message_ios", "数据加载失败"));
  alert->addAction({alertText("dataFail_cancel_ios", "取消"), plat::AlertActionStyle::Cancel, {}});
  std::weak_ptr<PWKWebView> weak = self();
  alert->addAction({alertText("dataFail_sure_ios", "重新加载"), plat::AlertActionStyle::Default,
                    [weak, slowUrl](const plat::AlertAction&) {
                      // The top web view at the time of the tap, whichever one was slow.
                      auto c = weak.lock();
                      if (!c || !c->myWebView_) return;
                      // A load stopped before its page was committed (it ended as a
                      // failure before commit) left no page to reload: the address it
                      // was loading is loaded again.
                      if ((c->loadFail_ || c->myWebView_->url().empty()) && !slowUrl.empty())
                        c->myWebView_->load(plat::URLRequest(slowUrl));
                      else
                        c->myWebView_->reload();
                    }});
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  plat::Window* w = window();
  plat::ViewController* presenter = w ? w->rootViewController() : nullptr;
  if (!presenter) presenter = delegateController();
  while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
  if (presenter)
    presenter->presentViewController(alert, true);
  else
    plat::log("PWKWebView: no controller to present the slow-load alert");
}

void PWKWebView::showLoadingHud() {
  if (!hud_) {
    hud_ = std::make_shared<plat::ProgressHUD>(bounds());
    hud_->setMode(plat::ProgressHUD::Mode::CustomView);
    auto gif = std::make_shared<plat::ImageView>(plat::Rect(0, 0, 48, 48));
    gif->setContentMode(plat::ContentMode::AspectFill);
    gif->setClipsToBounds(true);
    gif->setImage(plat::Image::named("hud.gif"));
    hud_->setCustomView(gif);
    hud_->bezelView()->setCornerRadius(6);
    hud_->bezelView()->setBackgroundColor(plat::Color::clear());
    hud_->detailsLabel()->setTextColor(plat::Color::black());
    hud_->setExtraWidth(16);
    hud_->setDetailsSpacing(5);
    hud_->setMargin(15);
    hud_->setRemoveFromSuperViewOnHide(true);
  }
  hud_->setFrame(bounds());
  addSubview(hud_);
  hud_->show(true);
}

void PWKWebView::removeLoadingHud() {
  if (hud_) hud_->hide(false);
}
