// The full-screen landscape page that plays a page's video natively, with the
// default player controls. Over a cellular connection it pauses and asks first
// ("继续观看" plays on, "退出观看" leaves); once the user agreed it asks no more.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/VideoPlayerView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

class PlayerVC : public plat::ViewController, public plat::VideoPlayerViewDelegate {
 public:
  PlayerVC();
  ~PlayerVC() override;

  const std::string& videoUrl() const { return videoUrl_; }
  void setVideoUrl(std::string url) { videoUrl_ = std::move(url); }
  const std::string& videoTitle() const { return videoTitle_; }
  void setVideoTitle(std::string title);
  bool playInWWAN() const { return playInWWAN_; }
  void setPlayInWWAN(bool on) { playInWWAN_ = on; }
  int networkStatus() const { return networkStatus_; }

  // Made on first use; every read of the model sets its title.
  plat::VideoPlayerModel& playerModel();
  const std::shared_ptr<plat::VideoPlayerView>& playerView();
  const std::shared_ptr<plat::View>& playerFatherView();

  // The reachability probe's state now; pauses and asks on cellular.
  void internetStatus();
  void reachabilityChanged(const plat::Notification& notification);
  // The alert's buttons: 0 "退出观看", 1 "继续观看".
  void alertViewClickedButtonAtIndex(int index);
  const std::shared_ptr<plat::AlertController>& cellularAlert() const { return alert_; }

  void zf_playerBackAction() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override { return plat::OrientationMaskLandscape; }
  plat::Orientation preferredInterfaceOrientationForPresentation() const override {
    return plat::Orientation::LandscapeRight;
  }
  bool shouldAutorotate() const override { return false; }
  bool prefersHomeIndicatorAutoHidden() const { return true; }

 private:
  void handleStatus(int status, bool changed);
  void leave();
  void showAlert();
  int networkStatus_ = 0;
  bool playInWWAN_ = false;
  std::string videoUrl_, videoTitle_;
  std::optional<plat::VideoPlayerModel> playerModel_;
  std::shared_ptr<plat::VideoPlayerView> playerView_;
  std::shared_ptr<plat::View> playerFatherView_;
  std::shared_ptr<plat::AlertController> alert_;
};
