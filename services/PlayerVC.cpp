/*
 * Builds its container, model and player on demand, starts playback when the view loads and then
 * follows the network state. The first check and later notifications both end in handleStatus,
 * which pauses and prepares the alert on cellular. showAlert presents that alert at once or, if
 * the page is not yet on screen, from viewDidAppear. The answer either allows cellular playback or
 * goes through leave, which stops everything and dismisses the page.
 */
#include "services/PlayerVC.h"

#include "platform/foundation/BuildSettings.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

// These numbers are the ones handleStatus compares and notifications may carry: 0 unreachable, 1
// WiFi, 2 cellular.
int statusNumber(plat::NetworkStatus s) {
  switch (s) {
    case plat::NetworkStatus::ViaWiFi:
      return 1;
    case plat::NetworkStatus::ViaCellular:
      return 2;
    case plat::NetworkStatus::NotReachable:
      break;
  }
  return 0;
}

}  // namespace

PlayerVC::PlayerVC() = default;

PlayerVC::~PlayerVC() {
  // The observer captures a bare pointer to this page, so it must be gone before the page is.
  plat::NotificationCenter::defaultCenter().removeObserver(this);
  if (playerView_) playerView_->stop();
}

void PlayerVC::setVideoTitle(std::string title) {
  videoTitle_ = std::move(title);
  // Before the player exists storing is enough, because playerModel() copies the title on its next
  // read.
  if (playerView_) playerView_->setTitle(videoTitle_);
}

plat::VideoPlayerModel& PlayerVC::playerModel() {
  if (!playerModel_) {
    playerModel_.emplace();
    playerModel_->placeholderImage = plat::Image::named("loading_bgView1");
    // This reaches view() through the container, so the first read of the model also needs the
    // page's view.
    playerModel_->fatherView = playerFatherView();
  }
  playerModel_->title = videoTitle_;
  return *playerModel_;
}

const std::shared_ptr<plat::VideoPlayerView>& PlayerVC::playerView() {
  if (!playerView_) {
    playerView_ = plat::View::make<plat::VideoPlayerView>();
    playerView_->playerControlView(playerModel());
    // shared_from_this needs a page already owned by a shared_ptr, so playerView() cannot be used
    // from the constructor.
    playerView_->setDelegate(std::static_pointer_cast<PlayerVC>(shared_from_this()));
    playerView_->setHasPreviewView(true);
  }
  return playerView_;
}

const std::shared_ptr<plat::View>& PlayerVC::playerFatherView() {
  if (!playerFatherView_) {
    // Top to bottom; clear of the sensor housing's side in landscape.
    const plat::Rect b = view()->bounds();
    // The inset is taken on both sides: a width of 812 leaves 812 - 88 = 724. A view narrower than
    // both insets gets width 0, not a negative one.
    const double inset = plat::Screen::main().hasSensorHousing() ? 44 : 0;
    playerFatherView_ =
        plat::View::make<plat::View>(plat::Rect(inset, 0, std::max(0.0, b.width() - 2 * inset), b.height()));
    playerFatherView_->setAutoresizingMask(plat::AutoresizeFlexibleWidth | plat::AutoresizeFlexibleHeight);
    view()->addSubview(playerFatherView_);
  }
  return playerFatherView_;
}

void PlayerVC::viewDidLoad() {
  networkStatus_ = 0;
  view()->setBackgroundColor(plat::Color::black());
  // The address must be in the model before playerView() first hands the model to the player. A
  // later setVideoUrl changes the stored text only.
  playerModel().videoURL = videoUrl_;
  playerView()->autoPlayTheVideo();
  // This comes after the start of playback, so that there is a running player to pause.
  internetStatus();
  plat::NotificationCenter::defaultCenter().addObserver(
      this, plat::kReachabilityChangedNotification, [this](const plat::Notification& n) { reachabilityChanged(n); });
}

void PlayerVC::internetStatus() {
  plat::NetworkMonitor& monitor = plat::NetworkMonitor::shared();
  // An unreachable host counts as 0 even when the connection itself is cellular, so no question is
  // asked then.
  const bool reachable = monitor.isHostReachable(plat::BuildSettings::get("reachability_host"));
  handleStatus(reachable ? statusNumber(monitor.status()) : 0, false);
}

void PlayerVC::reachabilityChanged(const plat::Notification& notification) {
  const plat::Value& object = notification.object;
  // A number in the notification is taken as the status; with anything else the monitor is asked.
  const int status =
      object.isNumber() ? static_cast<int>(object.asInteger()) : statusNumber(plat::NetworkMonitor::shared().status());
  handleStatus(status, true);
}

// From 1 to 2 the page asks; a notification of 2 after 2 does not, while a direct check with 2
// does. An alert still unanswered, or consent already given, also prevents asking.
void PlayerVC::handleStatus(int status, bool changed) {
  // A change from cellular to cellular does not ask again.
  if (status == 2 && !playInWWAN_ && !(changed && networkStatus_ == 2) && !alert_) {
    if (playerView_) playerView_->pause();
    alert_ = plat::AlertController::make("提示", "您正在移动流量观看视频，是否继续？");
    // The page owns the alert and the alert its handlers, so a strong pointer here would keep the
    // page alive in a circle.
    std::weak_ptr<PlayerVC> weak = std::static_pointer_cast<PlayerVC>(shared_from_this());
    alert_->addAction({"退出观看", plat::AlertActionStyle::Cancel, [weak](const plat::AlertAction&) {
                         if (auto p = weak.lock()) p->alertViewClickedButtonAtIndex(0);
                       }});
    alert_->addAction({"继续观看", plat::AlertActionStyle::Default, [weak](const plat::AlertAction&) {
                         if (auto p = weak.lock()) p->alertViewClickedButtonAtIndex(1);
                       }});
    showAlert();
  }
  // Stored last, because the condition above needs the previous status.
  networkStatus_ = status;
}

void PlayerVC::showAlert() {
  // A page still being presented asks once it is on screen.
  if (!alert_ || alert_->presentingViewController()) return;
  if (appearance() == Appearance::Appeared) presentViewController(alert_, true);
}

void PlayerVC::viewDidAppear(bool) { showAlert(); }

void PlayerVC::alertViewClickedButtonAtIndex(int index) {
  // Dropping the answered alert lets handleStatus make a new one later.
  alert_.reset();
  if (index == 0) return leave();
  playInWWAN_ = true;
  if (playerView_) playerView_->play();
}

void PlayerVC::zf_playerBackAction() { leave(); }

void PlayerVC::leave() {
  // The page hears of the network no more once it goes.
  plat::NotificationCenter::defaultCenter().removeObserver(this);
  if (playerView_) playerView_->stop();
  dismissViewController(true);
}
