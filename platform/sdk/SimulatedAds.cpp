// The simulated advertising networks: ads that load without a server and show
// as a full-screen screen the user closes.
#include <memory>

#include "platform/foundation/EventLoop.h"
#include "platform/sdk/AdNetworkClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace plat::sdk {

namespace {

// The ad as the user sees it: a dark screen naming the slot, and "关闭".
class SimulatedAdScreen : public ViewController {
 public:
  SimulatedAdScreen(std::string slot, std::function<void()> close) : slot_(std::move(slot)), close_(std::move(close)) {}
  void viewDidLoad() override {
    const Rect b = view()->bounds();
    view()->setBackgroundColor(Color::rgb(0x202830));
    // A band 40 high across the middle: in a view 800 high it starts at 380.
    auto label = View::make<Label>(Rect(0, b.height() / 2 - 20, b.width(), 40));
    label->setText("广告 " + slot_);
    label->setTextColor(Color::white());
    label->setFont(20, true);
    label->setTextAlignment(TextAlignment::Center);
    view()->addSubview(label);
    auto close = View::make<Button>(Rect(b.width() - 76, 40, 60, 32));
    close->setTitle("关闭");
    close->setTitleColor(Color::white());
    close->setBackgroundColor(Color::rgb(0x000000, 0.6));
    close->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
      if (close_) close_();
    });
    view()->addSubview(close);
  }
  const char* screenName() const { return "SimulatedAdScreen"; }

 private:
  std::string slot_;
  std::function<void()> close_;
};

// One ad from load to close. Its callbacks need weak references to itself, so it must be owned by
// a shared_ptr, as makeAd() creates it.
class SimulatedAd : public Ad, public std::enable_shared_from_this<SimulatedAd> {
 public:
  SimulatedAd(SimulatedAdNetworkClient& network, AdKind kind, std::string slot, Size size,
              std::optional<AdRewardModel> reward)
      : network_(network), kind_(kind), slot_(std::move(slot)), size_(size), reward_(std::move(reward)) {}

  AdKind kind() const override { return kind_; }
  const std::string& slotId() const override { return slot_; }
  const std::optional<AdRewardModel>& rewardModel() const override { return reward_; }
  void setDelegate(Delegate d) override { delegate_ = std::move(d); }
  void setMuted(bool muted) override { muted_ = muted; }

  void load() override {
    network_.recorder.record({"load", slot_});
    // Loading succeeds only for a registered network and a non-empty slot. When both are wrong,
    // the message names the slot.
    const bool ok = network_.isRegistered() && !slot_.empty();
    post({ok ? AdEvent::Type::Loaded : AdEvent::Type::LoadFailed, false, ok ? 0 : 40006,
          ok ? "" : (slot_.empty() ? "the slot id is empty" : "the app is not registered")});
    if (!ok) return;
    loaded_ = true;
    // The two express kinds report rendering as a separate step after Loaded; the other kinds send
    // Loaded alone.
    if (kind_ == AdKind::ExpressInterstitial || kind_ == AdKind::ExpressFullScreenVideo)
      post({AdEvent::Type::RenderSucceeded});
  }

  void showFrom(ViewController& root) override {
    network_.recorder.record({"show", slot_});
    // Ignored until a load has succeeded, and while the ad's screen is still up. `loaded_` stays
    // set after closing, so the same ad can be shown again.
    if (!loaded_ || screen_) return;
    // The ad owns the screen and the screen owns this callback; a strong reference here would make
    // a cycle that keeps both alive.
    std::weak_ptr<SimulatedAd> weak = shared_from_this();
    screen_ = ViewController::make<SimulatedAdScreen>(slot_, [weak] {
      if (auto ad = weak.lock()) ad->close();
    });
    screen_->setModalPresentationStyle(PresentationStyle::FullScreen);
    // Climbs to the topmost presented controller, so the ad appears above whatever `root` already
    // shows.
    ViewController* presenter = &root;
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController(screen_, true);
    post({AdEvent::Type::WillBeVisible});
  }

 private:
  // Sends the reward events before the closing ones. Without server verification a reward comes
  // only if the script says the video was watched to its end. With it, the script yields either a
  // failure with code 50001 or an answer carrying `verified`, whatever was watched.
  void close() {
    if (kind_ == AdKind::RewardedVideo) {
      const auto& s = network_.script;
      if (!network_.serverVerification()) {
        if (s.watchedToEnd) post({AdEvent::Type::RewardEarned});
      } else if (s.verificationFails) {
        post({AdEvent::Type::VerificationFailed, false, 50001, "the verification server did not answer"});
      } else {
        post({AdEvent::Type::VerificationAnswered, s.verified});
      }
    }
    post({AdEvent::Type::WillClose});
    // Emptying the member before the dismissal lets showFrom() accept a new show, while the local
    // pointer keeps the screen alive for the call.
    auto screen = std::move(screen_);
    std::weak_ptr<SimulatedAd> weak = shared_from_this();
    // Closed is posted from the dismissal's completion, so it cannot overtake WillClose.
    screen->dismissViewController(true, [weak] {
      if (auto ad = weak.lock()) ad->post({AdEvent::Type::Closed});
    });
  }
  // Events in order, each on its own main-queue turn.
  void post(AdEvent e) {
    // An event does not keep the ad alive: if the ad is gone by its turn, the event is dropped.
    // The delegate is read on delivery, so one set just after load() still hears the result.
    std::weak_ptr<SimulatedAd> weak = shared_from_this();
    dispatchMain([weak, e] {
      auto ad = weak.lock();
      if (ad && ad->delegate_) ad->delegate_(*ad, e);
    });
  }

  // A plain reference, so the network must outlive the ads it makes.
  SimulatedAdNetworkClient& network_;
  AdKind kind_;
  std::string slot_;
  Size size_;
  std::optional<AdRewardModel> reward_;
  Delegate delegate_;
  bool muted_ = true;
  bool loaded_ = false;
  std::shared_ptr<ViewController> screen_;
};

}  // namespace

void SimulatedAdNetworkClient::registerApp(const std::string& appId, Completion completion) {
  recorder.record({"registerApp", appId});
  // An empty id also withdraws an earlier registration, and later loads then fail. The completion
  // runs before this call returns.
  registered_ = !appId.empty();
  if (completion) completion(registered_, registered_ ? "" : "app id missing");
}

std::shared_ptr<Ad> SimulatedAdNetworkClient::makeAd(AdKind kind, const std::string& slotId, Size size,
                                                     std::optional<AdRewardModel> reward) {
  return std::make_shared<SimulatedAd>(*this, kind, slotId, size, std::move(reward));
}

}  // namespace plat::sdk
