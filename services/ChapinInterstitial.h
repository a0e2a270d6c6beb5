// The first network's express interstitial, one per process: it loads an ad of
// the page's slot and size and shows it as soon as it has rendered.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdNetworkClient.h"

class ChapinInterstitial {
 public:
  static ChapinInterstitial& shareChapinInterstitial();
  // Makes an interstitial of slot `adId` and size (width, height) in points,
  // each read as a number from its text, and loads it.
  void ChapinInterstitialAdid(const std::string& adId, const std::string& width, const std::string& height);
  // Shows the kept ad from the key window's root view controller.
  void startChapinInterstitialAd();
  const std::shared_ptr<plat::sdk::Ad>& interstitialAd() const { return interstitialAd_; }
  // Drops the kept ad (tests).
  void reset() { interstitialAd_.reset(); }

 private:
  std::shared_ptr<plat::sdk::Ad> interstitialAd_;
};
