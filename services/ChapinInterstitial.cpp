/*
 * Loads an interstitial through the first network's client and shows it when the network reports
 * that rendering succeeded. That event returns through a delegate that captures nothing and goes
 * through the shared instance, so the ad shown is whichever one the instance keeps at that moment.
 */
#include "services/ChapinInterstitial.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Window.h"

namespace {

// Reads the leading number and ignores what follows: "300px" gives 300, and text without a number
// gives 0.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

ChapinInterstitial& ChapinInterstitial::shareChapinInterstitial() {
  static ChapinInterstitial shared;
  return shared;
}

void ChapinInterstitial::ChapinInterstitialAdid(const std::string& adId, const std::string& width,
                                                const std::string& height) {
  interstitialAd_ = plat::sdk::clients().firstAdNetwork->makeAd(plat::sdk::AdKind::ExpressInterstitial, adId,
                                                                plat::Size{number(width), number(height)});
  using T = plat::sdk::AdEvent::Type;
  // Set before load(), so the handler is in place for every event of the load.
  interstitialAd_->setDelegate([](plat::sdk::Ad&, const plat::sdk::AdEvent& e) {
    switch (e.type) {
      case T::RenderSucceeded:
        ChapinInterstitial::shareChapinInterstitial().startChapinInterstitialAd();
        break;
      case T::RenderFailed:
        plat::logf("error code : %ld , error message : %s", e.code, e.message.c_str());
        break;
      default:
        plat::logf("interstitial event %d", static_cast<int>(e.type));
        break;
    }
  });
  interstitialAd_->load();
}

void ChapinInterstitial::startChapinInterstitialAd() {
  plat::Window* key = plat::Window::keyWindow();
  plat::ViewController* root = key ? key->rootViewController() : nullptr;
  if (interstitialAd_ && root) interstitialAd_->showFrom(*root);
}
