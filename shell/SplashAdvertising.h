// Splash advertising: the maker's splash reply, cached in the user defaults;
// the ad a launch shows is the one the previous reply announced, and the ad of
// this reply is fetched for the next launch (the picture as a PNG file under
// Caches/advimage, the video through the resumable downloader). An ad is a
// server picture, a server video, the bundle's animated GIF or an API ad; each
// shows for its own time with a skip button, opens its link when tapped, and
// ends the splash phase through the launch sequence.
//
// One object per launch, driven by the launch sequence through its delegate,
// the launch screens; everything runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Value.h"
#include "platform/media/VideoPlayer.h"
#include "platform/media/VideoView.h"
#include "platform/ui/Button.h"
#include "shell/LaunchEnvironment.h"
#include "shell/LaunchSequence.h"

class SplashAdvertising : public std::enable_shared_from_this<SplashAdvertising> {
 public:
  static constexpr const char* kVideoFileName = "pelkwebappVideo.mp4";

  // Of it the ads use the user agent (the API ad's tracking posts) and the outside browser.
  using Environment = std::shared_ptr<LaunchEnvironment>;

  explicit SplashAdvertising(Environment environment);
  ~SplashAdvertising();

  // <Caches>/advimage/adv.png and <Documents>/Tessaroon/Download/pelkwebappVideo.mp4.
  static std::string imageFile();
  static std::string videoFile();

  // The splash request, for this launch, and what its reply does.
  void getAD(LaunchSequence& launch);
  void splashReply(LaunchSequence& launch, const plat::Value& reply);
  void showADView();
  void showAdvImage(const plat::Value& dic);
  void showVideoAdv(const plat::Value& dic);
  void showLocalAdvGif();
  void goToAdv();
  void goToVideoAD();
  void loadAdvImage(const std::string& url);
  void loadVideoADV(const std::string& url);
  void stopAdvVideoPlay();
  void hiddenVideoADV() { stopAdvVideoPlay(); }
  void playerItemplayEnd();

  // The API ad.
  void postADAPI();
  std::string getADData() const;
  static std::optional<std::string> getIDFA();
  void showThirdADWithDic(const plat::Value& reply);
  void showThirdADViewWithDic(const plat::Value& dic);
  void apiADViewCallbackWithArray(const plat::Value& urls);
  void apiZrqCallback();
  // "1" Wi-Fi, "2" 2G, "3" 3G, "4" 4G, "0" anything else.
  static std::string getNetWorkNum();
  // Pretty-printed JSON with every "'" escaped and no line feeds; empty when
  // the object cannot be written as JSON.
  static std::string dataTOjsonString(const plat::Value& object);

  // Seconds an ad shows: "ad_delay_time" (ms) truncated; over the start image
  // at least the configured `startPageTime`.
  int displayTime(const plat::Value& dic) const;

  // Ad fields.
  const std::string& advUrl() const { return advUrl_; }
  plat::VideoView* videoADVView() const { return videoADVView_.get(); }
  plat::VideoPlayer* adVideoPlayer() const { return adVideoPlayer_.get(); }
  plat::Button* videoSkipButton() const { return videoSkip_.get(); }

 private:
  std::shared_ptr<LaunchSequence> launch() const { return launch_.lock(); }
  std::weak_ptr<SplashAdvertising> weak() { return weak_from_this(); }
  void after(double seconds, std::function<void(SplashAdvertising&)> step);
  // Ends the splash phase once the start-screen time still pending has passed.
  void endAfterStartTime();
  // The start image fades out without an ad; then the phase ends.
  void fadeOutStartImage();
  // A full-screen picture ad with the skip countdown of `seconds`.
  void showPictureAd(plat::ImagePtr image, int seconds);
  void prefetch(const plat::Value& d);
  void videoStatusChanged(plat::VideoPlayerStatus status);
  void videoTick();
  void openAdLink(const std::string& url);

  Environment env_;
  std::weak_ptr<LaunchSequence> launch_;
  std::string advUrl_;
  std::string redpacketId_;
  plat::Value cliCallArray_ = plat::Value::array();
  plat::Value lookCallArray_ = plat::Value::array();
  std::shared_ptr<plat::VideoView> videoADVView_;
  std::shared_ptr<plat::VideoPlayer> adVideoPlayer_;
  std::shared_ptr<plat::Button> videoSkip_;
  plat::Timer videoTimer_;
  int videoSecondsLeft_ = 0;
  bool videoStopping_ = false;
};
