// The container's ads of both networks: loads keep the ad of their kind, shows
// present it from the key window's root view controller, and the rewarded
// videos answer their load's page function when they close.
#include "base/ConfigValue.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Window.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"

namespace {

using plat::sdk::AdEvent;
using T = AdEvent::Type;

// Null when there is no key window or it has no root controller, so callers must check the result
// before presenting.
plat::ViewController* keyRoot() {
  plat::Window* key = plat::Window::keyWindow();
  return key ? key->rootViewController() : nullptr;
}

// Does nothing when either the ad or the root controller is missing, so a show that comes before
// its load is harmless and sends the page no answer.
void showFromKeyRoot(const std::shared_ptr<plat::sdk::Ad>& ad) {
  if (plat::ViewController* root = keyRoot(); ad && root) ad->showFrom(*root);
}

// A field that yields no text becomes an empty string, so the loads below carry on with "" instead
// of stopping.
std::string text(const plat::Value& message, const char* key) { return BridgeActions::text(message, key).value_or(""); }

}  // namespace

// Each call replaces the ad held before. The delegate is set before load() so that no event of the
// load can arrive without a listener.
void PWKWebView::loadFullScreenVideoAdWithAdID(const std::string& adId) {
  myfullscreenAds_ = plat::sdk::clients().firstAdNetwork->makeAd(plat::sdk::AdKind::ExpressFullScreenVideo, adId);
  myfullscreenAds_->setDelegate([](plat::sdk::Ad&, const AdEvent& e) {
    if (e.type == T::RenderFailed) plat::logf("full-screen video failed to render: %s", e.message.c_str());
  });
  myfullscreenAds_->load();
}

// Unlike the other shows, this sets the presentation style on the root controller itself, and does
// so even if no ad has been loaded.
void PWKWebView::startFullScreenVideoAd() {
  plat::ViewController* root = keyRoot();
  if (!root) return;
  root->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  if (myfullscreenAds_) myfullscreenAds_->showFrom(*root);
}

void PWKWebView::loadRewardVideoAdWithDatadic(const plat::Value& message) {
  plat::sdk::AdRewardModel model;
  model.userId = text(message, "userId");
  model.rewardName = text(message, "name");
  model.rewardAmount = ConfigValue::integer(message["num"]);
  model.extra = text(message, "info");
  // This ad answers the function given with it, and only its own verification.
  rewardCallback_ = message["callbackMethod"].asString();
  // Reset for each load: a video that closes without a verification answer sends "0", not the
  // result of the previous ad.
  rewardstr_ = "0";
  rewardedVideoAd_ =
      plat::sdk::clients().firstAdNetwork->makeAd(plat::sdk::AdKind::RewardedVideo, text(message, "adId"), {}, model);
  // The container owns the ad and the ad holds this delegate, so a strong capture would form a
  // cycle that keeps both alive.
  std::weak_ptr<PWKWebView> weak = self();
  rewardedVideoAd_->setDelegate([weak](plat::sdk::Ad& ad, const AdEvent& e) {
    auto c = weak.lock();
    if (!c || c->rewardedVideoAd_.get() != &ad) return;  // a newer load replaced it
    const auto& model = ad.rewardModel();
    switch (e.type) {
      case T::VerificationAnswered:
        plat::logf("verify:%s rewardName:%s rewardMount:%ld", e.verified ? "true" : "false",
                   model ? model->rewardName.c_str() : "", model ? static_cast<long>(model->rewardAmount) : 0L);
        // Only stored here; the page hears it at Closed. A verified answer followed by the close
        // therefore sends "1".
        c->rewardstr_ = e.verified ? "1" : "0";
        break;
      case T::VerificationFailed:
        BridgeActions::answer(*c, c->rewardCallback_, std::string("0"));
        break;
      case T::Closed:
        BridgeActions::answer(*c, c->rewardCallback_, c->rewardstr_);
        break;
      default:
        break;
    }
  });
  rewardedVideoAd_->load();
}

void PWKWebView::showRewardVideoAd() { showFromKeyRoot(rewardedVideoAd_); }

// Callback and earned flag are separate from those of the other network's rewarded video, so
// loading one leaves the other's pending answer intact.
void PWKWebView::loadTXRewardVideoAdDatadic(const plat::Value& message) {
  txRewardCallback_ = message["callbackMethod"].asString();
  txRewardEarned_ = false;
  rewardVideoAd_ =
      plat::sdk::clients().secondAdNetwork->makeAd(plat::sdk::AdKind::RewardedVideo, text(message, "posID"));
  std::weak_ptr<PWKWebView> weak = self();
  rewardVideoAd_->setDelegate([weak](plat::sdk::Ad& ad, const AdEvent& e) {
    auto c = weak.lock();
    // The callback and flag already belong to the newest load, so a late event from a replaced ad
    // must not touch them.
    if (!c || c->rewardVideoAd_.get() != &ad) return;
    if (e.type == T::RewardEarned) c->txRewardEarned_ = true;
    // "1" only for a reward earned: a video closed early earns nothing.
    if (e.type == T::Closed)
      BridgeActions::answer(*c, c->txRewardCallback_, std::string(c->txRewardEarned_ ? "1" : "0"));
  });
  rewardVideoAd_->setMuted(false);
  rewardVideoAd_->load();
}

void PWKWebView::showTXRewardVideoAd() { showFromKeyRoot(rewardVideoAd_); }

// The delegate only logs and captures nothing of the container; the page gets no answer about this
// ad.
void PWKWebView::loadTXInterstitialAdPosid(const std::string& posID) {
  interstitial_ = plat::sdk::clients().secondAdNetwork->makeAd(plat::sdk::AdKind::Interstitial, posID);
  interstitial_->setDelegate([](plat::sdk::Ad&, const AdEvent& e) {
    if (e.type == T::Loaded) plat::log("interstitial loaded");
    if (e.type == T::LoadFailed) plat::logf("interstitial fail to load, Error : %s", e.message.c_str());
  });
  interstitial_->load();
}

void PWKWebView::showTXInterstitialAd() { showFromKeyRoot(interstitial_); }
