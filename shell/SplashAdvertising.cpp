/*
 * Runs the advertising part of a launch: it requests the splash reply, shows an ad and prefetches
 * the announced one. Server pictures and videos are shown from what an earlier launch stored,
 * while an API ad is requested and shown in the same launch. The user defaults tie the launches
 * together: "advdata" holds the last ad, "localImgStr" names the stored picture, and "videoADVUrl"
 * with "AdvVideoDownloadFinish" describes the stored video. The phase usually ends by setting the
 * start page time to 0 and then calling removeAD on the launch sequence. Delayed steps hold this
 * object and the sequence weakly and do nothing once either has gone.
 */
#include "shell/SplashAdvertising.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/DeviceInfo2.h"
#include "base/GetPlist.h"
#include "base/NetWorkState.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Url.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "services/DeviceInfo.h"
#include "services/ImageDownloader.h"
#include "services/LCDownloadManager.h"
#include "shell/AppCountRequest.h"

namespace {

plat::UserDefaults& defaults() { return plat::UserDefaults::standard(); }

// Null, plain texts and numbers count as having no entries, like an empty dictionary or array.
bool hasEntries(const plat::Value& v) { return (v.isDictionary() || v.isArray()) && v.size() > 0; }

// The error code overload makes a missing or unreadable path answer false instead of throwing.
bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SplashAdvertising::SplashAdvertising(Environment environment) : env_(std::move(environment)) {}

// The view hierarchy may still hold the video view at this point, so the player is stopped
// explicitly rather than left to the release of the pointers.
SplashAdvertising::~SplashAdvertising() {
  if (adVideoPlayer_) adVideoPlayer_->stop();
}

std::string SplashAdvertising::imageFile() { return plat::AppFolders::caches() + "/advimage/adv.png"; }

std::string SplashAdvertising::videoFile() { return LCDownloadManager::downloadFolder() + "/" + kVideoFileName; }

// The step gets the live object as its argument and should not capture it, or the weak pointer
// would lose its purpose. The object must be owned by a shared_ptr: without one weak_from_this()
// is empty and each delayed step would be dropped silently.
void SplashAdvertising::after(double seconds, std::function<void(SplashAdvertising&)> step) {
  std::weak_ptr<SplashAdvertising> w = weak();
  plat::dispatchAfter(seconds, [w, step = std::move(step)] {
    if (auto s = w.lock()) step(*s);
  });
}

// The request.

void SplashAdvertising::getAD(LaunchSequence& launch) {
  // Held weakly, so a pending request does not keep the launch sequence alive.
  launch_ = launch.weak_from_this();
  std::weak_ptr<SplashAdvertising> w = weak();
  DataRequest().PostForUrl(
      GetPlist::enumText("api_adve"), plat::Value(),
      [w](const RequestOperation*, const plat::Value& reply) {
        auto s = w.lock();
        auto l = s ? s->launch() : nullptr;
        if (l) s->splashReply(*l, reply);
      },
      [w](const RequestOperation*, const plat::HttpError& error) {
        auto s = w.lock();
        auto l = s ? s->launch() : nullptr;
        if (!l) return;
        plat::logf("SplashAdvertising: the splash request failed: %s", error.message.c_str());
        // The GIF stands in only when no ad is cached. With a cached ad, or with the GIF switched
        // off, the start view leaves at once.
        if (GetPlist::isOn("isGifADV") && !hasEntries(defaults().objectForKey("advdata"))) {
          s->showLocalAdvGif();
          return;
        }
        // Clearing the time first means that a later endAfterStartTime would wait for nothing.
        l->setStartPageTime(0);
        l->removeStartView();
        if (l->showIntroductionView()) l->removeAD();
      });
}

// Sets `launch_` itself, so it also works when called without getAD. A failed reply shows the GIF
// or forgets the cached ad; a success is handled by its "ad_type".
void SplashAdvertising::splashReply(LaunchSequence& launch, const plat::Value& reply) {
  launch_ = launch.weak_from_this();
  LaunchSequence* l = &launch;
  const bool guides = l->showIntroductionView();
  if (!AppCountRequest::isSuccess(reply)) {
    if (GetPlist::isOn("isGifADV")) {
      showLocalAdvGif();
    } else {
      defaults().removeObjectForKey("advdata");
      l->setStartPageTime(0);
      l->removeStartView();
      if (guides) l->removeAD();
    }
    return;
  }
  const plat::Value& d = reply["datas"];
  if (!hasEntries(d)) {
    // A success without an ad: the start image leaves after its time.
    endAfterStartTime();
    return;
  }
  const std::string type = ConfigValue::enumText(d["ad_type"]);
  if (type == "2") {
    if (!guides) postADAPI();
  } else if (type == "1") {
    // The order matters: showADView must read "advdata" and the video's defaults while they still
    // describe the previous ad. Prefetching first could rename the stored video, mark it
    // unfinished or delete it, and the cached ad would be turned down.
    if (!guides) showADView();
    prefetch(d);
  } else {
    defaults().removeObjectForKey("advdata");
    l->setStartPageTime(0);
    l->removeStartView();
  }
  // Over the guide pages no server ad shows: nothing holds the phase.
  if (guides) l->removeAD();
  // Stored last, so this launch has already used the previous entry. Other types are stored as
  // well, but showADView accepts only type "1".
  defaults().setObject("advdata", d);
}

// Starts a download only when the stored file does not already belong to `d`. For a video, an
// unknown URL or a missing file starts one, the same URL resumes unless finished, and a different
// URL replaces the file. A picture is fetched unless both its file and its recorded URL match.
void SplashAdvertising::prefetch(const plat::Value& d) {
  const std::string pic = ConfigValue::enumText(d["ad_pic"]);
  if (ConfigValue::isOn(d["is_video"])) {
    const bool known = defaults().hasKey("videoADVUrl");
    const std::string v = defaults().stringForKey("videoADVUrl");
    if (!known || !isFile(videoFile())) {
      loadVideoADV(pic);
    } else if (v == pic) {
      // A partial file is resumed.
      if (!defaults().boolForKey("AdvVideoDownloadFinish")) loadVideoADV(pic);
    } else {
      // Videos share one file name, so the old file goes first; otherwise its bytes could be taken
      // for the beginning of the new video.
      std::error_code ec;
      std::filesystem::remove(videoFile(), ec);
      loadVideoADV(pic);
    }
  } else if (!(isFile(imageFile()) && defaults().stringForKey("localImgStr") == pic)) {
    loadAdvImage(pic);
  }
}

// The delay is read once, when this is called; changing the start page time afterwards does not
// move the end.
void SplashAdvertising::endAfterStartTime() {
  auto l = launch();
  if (!l) return;
  after(l->startPageTime(), [](SplashAdvertising& s) {
    if (auto l = s.launch()) {
      l->setStartPageTime(0);
      l->removeAD();
    }
  });
}

// Showing the cached ad.

void SplashAdvertising::showADView() {
  const plat::Value advdata = defaults().objectForKey("advdata");
  if (advdata.isDictionary() && ConfigValue::enumText(advdata["ad_type"]) == "1") {
    // Set before anything is shown, because both tap handlers ignore a tap while the link is
    // empty.
    advUrl_ = ConfigValue::enumText(advdata["ad_url"]);
    if (ConfigValue::isOn(advdata["is_video"]))
      showVideoAdv(advdata);
    else
      showAdvImage(advdata);
  } else if (GetPlist::isOn("isGifADV")) {
    showLocalAdvGif();
  } else {
    endAfterStartTime();
  }
}

// The minimum is applied before truncating. A delay of 3500 ms gives 3 when the type is "1";
// otherwise, with a startPageTime of 5, it gives 5. A negative result becomes 0, which the picture
// paths treat as no ad.
int SplashAdvertising::displayTime(const plat::Value& dic) const {
  double t = ConfigValue::real(dic["ad_delay_time"]) / 1000;
  auto l = launch();
  if (!l || l->advTypeString() != "1") t = std::max(t, static_cast<double>(GetPlist::integerValue("startPageTime")));
  return t > 0 ? static_cast<int>(t) : 0;
}

// Shows the picture only if the stored file is the one this ad names. If not, it fetches the
// picture and lets the phase end by another route.
void SplashAdvertising::showAdvImage(const plat::Value& dic) {
  auto l = launch();
  if (!l) return;
  const std::string pic = ConfigValue::enumText(dic["ad_pic"]);
  const bool stored = defaults().stringForKey("localImgStr") == pic;
  if (stored && isFile(imageFile())) {
    const int t = displayTime(dic);
    if (l->advTypeString() == "1") l->takeStartImageOff(false);
    if (t == 0) {
      fadeOutStartImage();
      return;
    }
    showPictureAd(plat::Image::fromData(plat::readFile(imageFile()).value_or("")), t);
  } else if (stored) {
    // The name matches but the file has gone, which can happen as the system may clear the caches
    // folder. It is fetched again, and this launch goes on without an ad.
    loadAdvImage(pic);
    fadeOutStartImage();
  } else {
    // The picture of this ad is not here yet: it is fetched for a later launch.
    const bool gif = GetPlist::isOn("isGifADV");
    if (gif) showLocalAdvGif();
    loadAdvImage(pic);
    if (!gif) endAfterStartTime();
  }
}

// Uses the configured startPageTime and not an ad's delay. If the GIF is missing, that is logged
// and the view still runs for its time without an image, so the phase ends as usual.
void SplashAdvertising::showLocalAdvGif() {
  auto l = launch();
  if (!l) return;
  plat::ImagePtr gif = plat::Image::named(GetPlist::enumText("LauchStartGif"));
  if (!gif) plat::logf("SplashAdvertising: no GIF %s in the bundle", GetPlist::enumText("LauchStartGif").c_str());
  const int n = static_cast<int>(GetPlist::integerValue("startPageTime"));
  if (l->advTypeString() == "1") l->takeStartImageOff(false);
  if (n > 0)
    showPictureAd(std::move(gif), n);
  else
    fadeOutStartImage();
}

// `image` may be null: the API ad opens the view this way and sets the picture when it arrives.
// The view is handed to the launch sequence before the countdown starts on it.
void SplashAdvertising::showPictureAd(plat::ImagePtr image, int seconds) {
  auto l = launch();
  plat::View* root = l ? l->rootView() : nullptr;
  if (!root) return;
  l->setCount(seconds);
  auto view = std::make_shared<plat::ImageView>(root->bounds());
  view->setImage(std::move(image));
  view->setContentMode(plat::ContentMode::ScaleToFill);
  view->setAutoresizingMask(plat::AutoresizeFill);
  view->setUserInteractionEnabled(true);
  std::weak_ptr<SplashAdvertising> w = weak();
  view->addGestureRecognizer(plat::GestureRecognizer::make<plat::TapGestureRecognizer>([w](plat::GestureRecognizer&) {
    if (auto s = w.lock()) s->goToAdv();
  }));
  root->addSubview(view);
  l->setAdvImageView(view);
  l->startCountdown(*view);
  // Nothing here cancels this step when a tap comes earlier, so removeAD has to tolerate being
  // called again. The phase ends in the completion of the animation, not at the deadline itself.
  after(seconds, [](SplashAdvertising& s) {
    std::weak_ptr<SplashAdvertising> w = s.weak();
    plat::animate(
        1.0, [] {},
        [w](bool) {
          auto s = w.lock();
          if (auto l = s ? s->launch() : nullptr) {
            l->setStartPageTime(0);
            l->removeAD();
          }
        });
  });
}

void SplashAdvertising::fadeOutStartImage() {
  auto l = launch();
  if (!l) return;
  std::weak_ptr<SplashAdvertising> w = weak();
  // Used both as the animation's completion and as a direct call, so the phase also ends when
  // there is no start image to fade.
  auto finish = [w](bool) {
    auto s = w.lock();
    auto l = s ? s->launch() : nullptr;
    if (!l) return;
    l->takeStartImageOff(true);
    // No ad follows: the phase ends once the start image has gone.
    l->setStartPageTime(0);
    l->removeAD();
  };
  if (plat::ImageView* image = l->imageView()) {
    plat::animate(
        1.0, [image] { image->setAlpha(0); }, finish);
  } else {
    finish(true);
  }
}

// The video ad.

void SplashAdvertising::showVideoAdv(const plat::Value& dic) {
  auto l = launch();
  plat::View* root = l ? l->rootView() : nullptr;
  if (!root) return;
  const std::string pic = ConfigValue::enumText(dic["ad_pic"]);
  // All three conditions are needed: a partial download already has the right URL and a file, and
  // only the finished flag tells it from a complete one. No download starts here; that is left to
  // prefetch.
  if (!(defaults().stringForKey("videoADVUrl") == pic && defaults().boolForKey("AdvVideoDownloadFinish") &&
        isFile(videoFile()))) {
    if (GetPlist::isOn("isGifADV"))
      showLocalAdvGif();
    else
      fadeOutStartImage();
    return;
  }
  videoADVView_ = std::make_shared<plat::VideoView>(root->bounds());
  videoADVView_->setBackgroundColor(plat::Color::white());
  videoADVView_->setAutoresizingMask(plat::AutoresizeFill);
  videoADVView_->setUserInteractionEnabled(true);
  std::weak_ptr<SplashAdvertising> w = weak();
  videoADVView_->addGestureRecognizer(
      plat::GestureRecognizer::make<plat::TapGestureRecognizer>([w](plat::GestureRecognizer&) {
        if (auto s = w.lock()) s->goToVideoAD();
      }));
  // The view is not in the hierarchy yet: videoStatusChanged adds it once the player is ready, so
  // until then the start image stays visible. The handlers are weak because this object owns the
  // player, and strong ones would form a cycle.
  adVideoPlayer_ = plat::VideoPlayer::make(videoFile());
  adVideoPlayer_->statusChanged = [w](plat::VideoPlayerStatus status) {
    if (auto s = w.lock()) s->videoStatusChanged(status);
  };
  adVideoPlayer_->playedToEnd = [w] {
    if (auto s = w.lock()) s->playerItemplayEnd();
  };
  adVideoPlayer_->setVolume(1.0);
  videoADVView_->setPlayer(adVideoPlayer_);
  adVideoPlayer_->play();

  videoSkip_ = plat::View::make<plat::Button>();
  videoSkip_->setBackgroundColor(plat::Color{0, 0, 0, 0.3});
  videoSkip_->setTag(1);
  videoSkip_->setClipsToBounds(true);
  videoSkip_->setCornerRadius(5);
  videoSkip_->setFont(13);
  videoSkip_->setTitleColor(plat::Color::white());
  videoSkip_->addTarget(plat::ControlEvent::TouchUpInside, [w](plat::Control&) {
    if (auto s = w.lock()) s->hiddenVideoADV();
  });
  videoADVView_->addSubview(videoSkip_);

  videoSecondsLeft_ = displayTime(dic);
  l->setCount(videoSecondsLeft_);
  // Called once directly so that the button has its title at once instead of after the first
  // second. From 5, the calls show 5, 4, 3, 2 and 1, and the sixth, five seconds in, ends the
  // phase.
  videoTick();
  videoTimer_ = plat::Timer::scheduled(1, true, [w] {
    if (auto s = w.lock()) s->videoTick();
  });
}

void SplashAdvertising::videoTick() {
  // stopAdvVideoPlay leaves the timer running, so this branch ends the phase even after a skip, a
  // tap or a playback failure.
  if (videoSecondsLeft_ <= 0) {
    videoTimer_.invalidate();
    if (auto l = launch()) {
      l->setCount(0);
      l->setStartPageTime(0);
      l->removeAD();
    }
    return;
  }
  // The button is gone once the video has been torn down, but the seconds keep counting.
  if (videoSkip_) {
    char title[64];
    std::snprintf(title, sizeof title, "%d", videoSecondsLeft_);
    videoSkip_->setTitle("  " + GetPlist::enumText("jumpCanRedeploy") + " " + title + "  ");
    // Pinned 40 from the top and 20 from the right, 28 high, at least 40 wide.
    const double width = std::max(40.0, videoSkip_->sizeThatFits(plat::Size{1000, 28}).width);
    const double right = videoADVView_ ? videoADVView_->bounds().width() : plat::Screen::main().bounds().width();
    videoSkip_->setFrame(plat::Rect(right - 20 - width, 40, width, 28));
  }
  --videoSecondsLeft_;
}

void SplashAdvertising::videoStatusChanged(plat::VideoPlayerStatus status) {
  auto l = launch();
  plat::View* root = l ? l->rootView() : nullptr;
  // A status that arrives after the teardown finds no view and is ignored.
  if (!root || !videoADVView_) return;
  if (status == plat::VideoPlayerStatus::ReadyToPlay) {
    root->addSubview(videoADVView_);
    if (l->advTypeString() == "1") l->takeStartImageOff(true);
  } else if (status == plat::VideoPlayerStatus::Failed) {
    plat::logf("SplashAdvertising: the splash video cannot be played: %s", adVideoPlayer_->error().c_str());
    l->takeStartImageOff(true);
    // Removes only the video; the countdown still running ends the phase.
    stopAdvVideoPlay();
  }
}

// Loops the clip until the countdown ends: a clip of 5 seconds in an ad of 15 plays about three
// times.
void SplashAdvertising::playerItemplayEnd() {
  if (!adVideoPlayer_) return;
  adVideoPlayer_->seekToTime(0);
  adVideoPlayer_->play();
}

// Pauses at once, fades for half a second and releases the player and views only in the
// completion. `videoStopping_` keeps a second tap during the fade from starting another teardown;
// afterwards the missing player has the same effect.
void SplashAdvertising::stopAdvVideoPlay() {
  if (!adVideoPlayer_ || videoStopping_) return;
  videoStopping_ = true;
  adVideoPlayer_->pause();
  std::weak_ptr<SplashAdvertising> w = weak();
  plat::animate(
      0.5,
      [w] {
        auto s = w.lock();
        if (!s) return;
        if (auto l = s->launch(); l && l->imageView()) l->takeStartImageOff(true);
        if (s->videoADVView_) s->videoADVView_->setAlpha(0);
      },
      [w](bool) {
        auto s = w.lock();
        if (!s) return;
        if (s->videoADVView_) {
          // The view lets go of the player before the player is stopped and both are released.
          s->videoADVView_->setPlayer(nullptr);
          s->videoADVView_->removeFromSuperview();
        }
        if (s->adVideoPlayer_) s->adVideoPlayer_->stop();
        s->adVideoPlayer_.reset();
        s->videoADVView_.reset();
        s->videoSkip_.reset();
        s->videoStopping_ = false;
      });
}

// Taps.

void SplashAdvertising::openAdLink(const std::string& url) {
  // With "1" the link goes to the outside browser or nowhere: one that cannot be opened does not
  // fall back to the page inside the app.
  if (GetPlist::enumText("selectOpenAdlink") == "1") {
    if (plat::canOpenExternalUrl(url) && env_) env_->openOutside(url);
    return;
  }
  // The link loads in a page that carries the bridge: web addresses only.
  if (!plat::isWebAddressWithHost(url)) {
    plat::logf("SplashAdvertising: the ad's link %s is no web address; it is not opened", url.c_str());
    return;
  }
  // Nothing is opened here; the address travels in the notification to whoever observes it.
  plat::Value object = plat::Value::dictionary();
  object["urlString"] = url;
  plat::NotificationCenter::defaultCenter().post("QRCodeResult12", object);
}

// An ad without a link ignores taps altogether, so no click calls are posted either.
// `cliCallArray_` is filled only by an API ad and stays empty for server pictures and the GIF.
void SplashAdvertising::goToAdv() {
  if (advUrl_.empty()) return;
  if (hasEntries(cliCallArray_)) apiADViewCallbackWithArray(cliCallArray_);
  openAdLink(advUrl_);
  if (auto l = launch()) l->tapAction1();
}

void SplashAdvertising::goToVideoAD() {
  if (advUrl_.empty()) return;
  // Teardown starts before the link opens, so the video does not play on behind the page.
  stopAdvVideoPlay();
  openAdLink(advUrl_);
}

// Prefetch.

void SplashAdvertising::loadAdvImage(const std::string& url) {
  // The callback captures only the address, so the picture is still stored if this object has gone
  // by then.
  ImageDownloader::shared().downloadImage(
      url, ImageDownloadPriority::Default, {},
      [url](plat::ImagePtr image, std::string, std::optional<plat::HttpError>, bool) {
        if (!image) return;
        const std::string file = imageFile();
        std::string why;
        if (!plat::makeDirectories(std::filesystem::path(file).parent_path().string()) ||
            !plat::writeFileAtomically(file, image->pngData(), 0600, &why)) {
          plat::logf("SplashAdvertising: the ad picture could not be stored: %s", why.c_str());
          return;
        }
        // Named only once the file holds it, so a failed write never shows
        // the previous picture under this ad's name.
        defaults().setString("localImgStr", url);
        plat::logf("SplashAdvertising: the ad picture %s is stored for the next launch", url.c_str());
      });
}

// The flag is cleared and the URL recorded before the download starts. An interrupted one thus
// leaves a URL marked unfinished, which prefetch resumes and showVideoAdv refuses.
void SplashAdvertising::loadVideoADV(const std::string& url) {
  defaults().setBool("AdvVideoDownloadFinish", false);
  defaults().setString("videoADVUrl", url);
  LCDownloadManager::downloadFileWithURLString(
      url, kVideoFileName, [](long long, long long, double fraction) { plat::logf("下载进度 === %f", fraction); },
      [url](LCDownloadOperation&) {
        // If another video has been requested meanwhile, the end of this download must not mark
        // that one as finished.
        if (defaults().stringForKey("videoADVUrl") != url) return;
        defaults().setBool("AdvVideoDownloadFinish", true);
        plat::logf("SplashAdvertising: the ad video %s is stored for the next launch", url.c_str());
      },
      [](LCDownloadOperation&, const plat::HttpError& error) {
        // The URL and the unfinished flag stay as they are, so a later reply with the same URL
        // tries again.
        plat::logf("SplashAdvertising: the splash video download stopped: %s", error.message.c_str());
      });
}

// The API ad.

std::optional<std::string> SplashAdvertising::getIDFA() {
  // The all-zero identifier counts as absent, so postADAPI makes no request with it.
  std::optional<std::string> idfa = DeviceInfo2::getIDFA();
  if (idfa && *idfa == "00000000-0000-0000-0000-000000000000") return std::nullopt;
  return idfa;
}

void SplashAdvertising::postADAPI() {
  if (!getIDFA()) {
    // No advertising identifier, no API ad: the start image keeps its time.
    endAfterStartTime();
    return;
  }
  // The device details travel as one form field: getADData returns them already written as JSON
  // text.
  plat::Value form = plat::Value::dictionary();
  form["inid"] = GetPlist::enumText("inid");
  form["mark"] = GetPlist::enumText("hb_mark");
  form["type"] = "3";
  form["advtype"] = "1";
  form["data"] = getADData();
  std::weak_ptr<SplashAdvertising> w = weak();
  AppCountRequest::post(
      form,
      [w](const RequestOperation*, const plat::Value& reply) {
        if (auto s = w.lock()) s->showThirdADWithDic(reply);
      },
      [w](const RequestOperation*, const plat::HttpError&) {
        if (auto s = w.lock()) s->endAfterStartTime();
      });
}

std::string SplashAdvertising::getNetWorkNum() {
  // Compared by exact text, so a differently spelt or newer type falls through to "0".
  const std::string type = NetWorkState::getNetWorkState();
  if (type == "Wifi") return "1";
  if (type == "2G") return "2";
  if (type == "3G") return "3";
  if (type == "4G") return "4";
  return "0";
}

// Each key is present even when its value is unknown. The screen size goes out as text with six
// decimals, 375 as "375.000000".
std::string SplashAdvertising::getADData() const {
  const plat::Bundle& bundle = plat::Bundle::main();
  DeviceInfo& device = DeviceInfo::shareManager();
  const plat::Rect screen = plat::Screen::main().bounds();
  char sw[64], sh[64];
  std::snprintf(sw, sizeof sw, "%f", screen.width());
  std::snprintf(sh, sizeof sh, "%f", screen.height());
  plat::Value ip = plat::Value::array();
  for (const std::string& address : DeviceInfo::deviceIPAddressList()) ip.push_back(address);
  // Absent details go out as empty texts.
  plat::Value d = plat::Value::dictionary();
  d["appname"] = bundle.displayName();
  d["pkgname"] = bundle.identifier();
  d["appversion"] = bundle.shortVersion();
  d["os"] = "2";
  d["osv"] = device.getCurrentSystem().value_or("");
  d["carrier"] = device.getOperatorNum();
  d["conn"] = getNetWorkNum();
  d["ip"] = ip;
  d["make"] = "apple";
  d["model"] = device.getDeviceName().value_or("");
  d["idfa"] = getIDFA().value_or("");
  d["sw"] = sw;
  d["sh"] = sh;
  d["adt"] = "2";
  d["ua"] = env_ ? env_->userAgent() : std::string();
  return dataTOjsonString(d);
}

// Line feeds inside a value are already escaped in JSON, so dropping the raw ones removes only
// layout. "it's" comes out as "it\'s".
std::string SplashAdvertising::dataTOjsonString(const plat::Value& object) {
  if (!object.isDictionary() && !object.isArray()) return {};
  std::string out;
  for (char c : object.toJson()) {
    if (c == '\n') continue;
    if (c == '\'') out += '\\';
    out += c;
  }
  return out;
}

void SplashAdvertising::showThirdADWithDic(const plat::Value& reply) {
  if (AppCountRequest::isSuccess(reply)) {
    showThirdADViewWithDic(reply["datas"]);
    return;
  }
  endAfterStartTime();
}

void SplashAdvertising::showThirdADViewWithDic(const plat::Value& dic) {
  // Zero is tested before displayTime, which could raise it to the configured minimum: a delay of
  // 0 with a startPageTime of 3 would otherwise show the ad for 3 seconds.
  const int t = ConfigValue::real(dic["ad_delay_time"]) == 0 ? 0 : displayTime(dic);
  if (t == 0) {
    fadeOutStartImage();
    return;
  }
  advUrl_ = ConfigValue::enumText(dic["ad_url"]);
  redpacketId_ = ConfigValue::enumText(dic["redpacket_id"]);
  // Anything but an array becomes an empty one, so no calls from a previous ad remain.
  cliCallArray_ = dic["cli_call"].isArray() ? dic["cli_call"] : plat::Value::array();
  lookCallArray_ = dic["look_call"].isArray() ? dic["look_call"] : plat::Value::array();
  // The countdown starts before the picture has arrived, so loading time counts towards the
  // display time.
  showPictureAd(nullptr, t);
  auto l = launch();
  // Read after showPictureAd, which has just registered the view. The weak pointer lets the ad end
  // during the download; the picture then has nowhere to go and is dropped.
  std::weak_ptr<plat::View> adView = l && l->advImageView() ? l->advImageView()->shared_from_this() : nullptr;
  std::weak_ptr<SplashAdvertising> w = weak();
  ImageDownloader::shared().downloadImage(
      ConfigValue::enumText(dic["ad_pic"]), ImageDownloadPriority::Default, {},
      [w, adView](plat::ImagePtr image, std::string, std::optional<plat::HttpError>, bool) {
        auto s = w.lock();
        if (!s) return;
        if (auto v = std::dynamic_pointer_cast<plat::ImageView>(adView.lock())) v->setImage(image);
        // The view calls and the report wait until the download has ended, and so does taking off
        // the start image for type "1".
        s->apiADViewCallbackWithArray(s->lookCallArray_);
        s->apiZrqCallback();
        if (auto l = s->launch(); l && l->advTypeString() == "1") l->takeStartImageOff(true);
      });
}

// Serves both the view calls and the click calls. The outcomes are only logged, so a failed call
// neither stops the others nor affects the ad.
void SplashAdvertising::apiADViewCallbackWithArray(const plat::Value& urls) {
  if (!urls.isArray()) return;
  for (const plat::Value& u : urls.asArray()) {
    const std::string url = ConfigValue::enumText(u);
    DataRequest request;
    if (env_) request.setUserAgent(env_->userAgent());
    request.PostForUrl(
        url, plat::Value(),
        [url](const RequestOperation*, const plat::Value&) { plat::logf("api广告回调成功===%s", url.c_str()); },
        [url](const RequestOperation*, const plat::HttpError&) { plat::logf("api广告回调失败===%s", url.c_str()); });
  }
}

// Reports the `redpacketId_` taken from the API ad's reply, so it must run after
// showThirdADViewWithDic has set it. The answer is only logged.
void SplashAdvertising::apiZrqCallback() {
  plat::Value form = plat::Value::dictionary();
  form["inid"] = GetPlist::enumText("inid");
  form["mark"] = GetPlist::enumText("hb_mark");
  form["type"] = "1";
  form["redpacket_id"] = redpacketId_;
  AppCountRequest::post(
      form,
      [](const RequestOperation*, const plat::Value& r) { plat::logf("zrq广告回调成功===%s", r.toJson().c_str()); },
      [](const RequestOperation*, const plat::HttpError& e) { plat::logf("zrq广告回调失败===%s", e.message.c_str()); });
}
