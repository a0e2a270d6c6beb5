/*
 * Runs one launch up to the moment the start image and any ad are gone. addFunction picks guide
 * pages or the start image; timers, the countdown and a page's report then each try a removal,
 * which goes through only when the start time is 0 and the content is ready, and in removeAD only
 * when no count is left. A tap on the skip button passes over these tests. Exit animations meet in
 * startupAnimationDone, which clears the view fields before endSplashPhase checks them and ends
 * the phase once. Timers and animations hold the sequence weakly, so its owner must keep it alive.
 */
#include "shell/LaunchSequence.h"

#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {

// A stored, non-empty "advdata" counts as a splash reply; addStartView then puts no skip countdown
// on the start image.
bool cachedSplashReply() {
  const plat::Value advdata = plat::UserDefaults::standard().objectForKey("advdata");
  return (advdata.isDictionary() || advdata.isArray()) && advdata.size() > 0;
}

std::string exitAnimationType() {
  std::string type = GetPlist::enumText("splashAnimator");
  return type.empty() ? "0" : type;
}

}  // namespace

std::shared_ptr<LaunchSequence> LaunchSequence::make(std::shared_ptr<LaunchSequenceDelegate> delegate) {
  return std::make_shared<LaunchSequence>(std::move(delegate));
}

LaunchSequence::LaunchSequence(std::shared_ptr<LaunchSequenceDelegate> delegate)
    : delegate_(delegate ? std::move(delegate) : std::make_shared<DefaultLaunchDelegate>()) {}

LaunchSequence::~LaunchSequence() = default;

// The timer keeps only a weak pointer: a sequence destroyed before `seconds` have passed is left
// alone, and a live one is held for the whole step.
void LaunchSequence::after(double seconds, std::function<void(LaunchSequence&)> step) {
  std::weak_ptr<LaunchSequence> w = weak();
  plat::dispatchAfter(seconds, [w, step = std::move(step)] {
    if (auto s = w.lock()) step(*s);
  });
}

// The sequence.

void LaunchSequence::addFunction(plat::View& root) {
  if (started_) return;  // once per run
  started_ = true;
  root_ = root.shared_from_this();
  if (GetPlist::integerValue("isFloatMenu") != 0) addFloatingButton();
  showIntroductionView_ = false;
  if (GetPlist::integerValue("is_guid_images") != 0) showIntroductionView_ = delegate_->setIntroductionView(*this);
  if (showIntroductionView_) {
    // No start image: the guide pages stand in its place. Without splash
    // advertising nothing is left to wait for.
    if (GetPlist::isOn("is_adve") && delegate_->hasSplashAdvertising())
      delegate_->getAD(*this);
    else
      endSplashPhase();
  } else {
    addStartView();
  }
  delegate_->getHongBao(*this);
}

void LaunchSequence::addFloatingButton() {
  // Adding it again brings an existing button to the front.
  delegate_->addFloatingButton();
}

void LaunchSequence::addStartView() {
  auto root = root_.lock();
  if (!root) return;
  advTypeString_ = GetPlist::enumText("adveType");
  imageView_ = std::make_shared<plat::ImageView>(root->bounds());
  // A start image that goes at once is never drawn: it is not decoded either.
  const bool staysUp = GetPlist::isOn("isRemoveLaunchImg");
  if (plat::ImagePtr image = staysUp ? plat::Image::named(kLaunchImageName) : nullptr)
    imageView_->setImage(std::move(image));
  else if (staysUp)
    plat::logf("LaunchSequence: no start image %s in the bundle", kLaunchImageName);
  imageView_->setUserInteractionEnabled(true);  // it takes the touches meant for what lies below
  imageView_->setContentMode(plat::ContentMode::ScaleToFill);
  imageView_->setAutoresizingMask(plat::AutoresizeFill);
  root->addSubview(imageView_);

  if (!staysUp) {
    // The start image goes at once; its field stays set.
    takeStartImageOff(true);
    endSplashPhase();
    return;
  }
  startPageTime_ = static_cast<int>(GetPlist::integerValue("startPageTime"));
  // Zero or less becomes 5 seconds, so that 0 can mean "time is up" to the removal methods.
  if (startPageTime_ <= 0) startPageTime_ = 5;

  if (!cachedSplashReply() && GetPlist::isOn("isShowSkip") && !GetPlist::isOn("isGifADV")) {
    count_ = startPageTime_;
    startCountdown(*imageView_);
  }

  const bool advertising = GetPlist::isOn("is_adve");
  if (advertising && delegate_->hasSplashAdvertising()) {
    // With type "1" and a time of 3 the ad is asked for after 3 seconds, with startPageTime_
    // already 0. Other types ask at once, and the field then keeps its value until the countdown
    // or a setter changes it.
    if (advTypeString_ == "1") {
      after(startPageTime_, [](LaunchSequence& s) {
        s.startPageTime_ = 0;
        s.addADView();
      });
    } else {
      addADView();
    }
    return;
  }
  if (advertising) plat::log("LaunchSequence: no splash advertising to show; the start image keeps its own time");
  const int wait = startPageTime_;
  // The time is set to 0 first because removeStartView refuses any other value. This first try
  // also needs the content to be ready; the second, after splashWaitTime_, marks it ready itself.
  after(wait, [](LaunchSequence& s) {
    s.startPageTime_ = 0;
    s.removeStartView();
    // Then the start image leaves whether or not a page has reported.
    s.after(s.splashWaitTime_, [](LaunchSequence& t) {
      t.isReachProgress_ = true;
      t.removeStartView();
    });
  });
}

void LaunchSequence::addADView() {
  if (delegate_->hasSplashAdvertising()) delegate_->getAD(*this);
}

// The skip button and its countdown.

plat::Button& LaunchSequence::timeButton() {
  if (!timeButton_) {
    const double width = plat::Screen::main().bounds().width();
    timeButton_ = plat::View::make<plat::Button>(plat::Rect(width - 70, 60, 60, 30));
    timeButton_->setBackgroundColor(plat::Color{0, 0, 0, 0.5});
    timeButton_->setCornerRadius(5);
    timeButton_->setClipsToBounds(true);
    timeButton_->setTitleAlignment(plat::TextAlignment::Center);
    timeButton_->setFont(13);
    timeButton_->setTitleColor(plat::Color::white());
    std::weak_ptr<LaunchSequence> w = weak();
    timeButton_->addTarget(plat::ControlEvent::TouchUpInside, [w](plat::Control&) {
      if (auto s = w.lock()) s->tapAction1();
    });
  }
  return *timeButton_;
}

void LaunchSequence::retitleTimeButton() {
  timeButton().setTitle(GetPlist::enumText("jumpCanRedeploy") + std::to_string(count_));
}

// count_ must be set before this call. From 5 the title shows 5 at once, and the fifth tick, five
// seconds later, brings 0 and ends the countdown.
void LaunchSequence::startCountdown(plat::View& host) {
  host.addSubview(timeButton().shared_from_this());
  retitleTimeButton();
  std::weak_ptr<LaunchSequence> w = weak();
  countDownTimer_ = plat::Timer::scheduled(1, true, [w] {
    if (auto s = w.lock()) s->timeAction();
  });
}

void LaunchSequence::timeAction() {
  --count_;
  if (count_ <= 0) {
    count_ = 0;
    countDownTimer_.invalidate();
    startPageTime_ = 0;
    if (isReachProgress_) {
      removeAD();
    } else {
      // No page has reported, so the countdown declares the content ready itself; otherwise
      // removeAD could return and leave the screen as it is.
      after(splashWaitTime_, [](LaunchSequence& s) {
        s.count_ = 0;
        s.isReachProgress_ = true;
        s.removeAD();
      });
    }
  }
  retitleTimeButton();
}

void LaunchSequence::tapAction1() {
  if (advImageView_) advImageDisappear();
  if (imageView_) startHomepageDisappear();
  countDownTimer_.invalidate();
}

// Leaving.

bool LaunchSequence::contentReady() const {
  // With no progress to wait for, no page ever reports: the content counts as ready.
  return isReachProgress_ || GetPlist::floatValue("HiddeLunchImgProsess") == 0;
}

void LaunchSequence::removeStartView() {
  if (!imageView_ || startPageTime_ != 0 || !contentReady()) return;
  // The broadcast and the floating button follow when the exit animation ends
  // (endSplashPhase), once, however often the removal runs.
  std::weak_ptr<LaunchSequence> w = weak();
  plat::animate(kRemovalAnimationDuration, [w] {
    if (auto s = w.lock()) s->startHomepageDisappear();
  });
}

// Despite its name it also sends the start image away. It may be called early or often: it returns
// while the count is above 0, the content is not ready or startPageTime_ is not 0, and the call
// that finds all three met gets through.
void LaunchSequence::removeAD() {
  if (GetPlist::floatValue("HiddeLunchImgProsess") == 0) isReachProgress_ = true;
  if (count_ > 0 || !isReachProgress_ || startPageTime_ != 0) return;
  // Whatever the splash shows leaves, whichever kind of ad "advdata" names by
  // now: this launch's reply may announce another kind than the ad on screen
  // (a picture would otherwise stay with its button at 0, a video loop on).
  if (GetPlist::isOn("isGifADV") || advImageView_) {
    advImageDisappear();
    addObserverFunction();
  }
  delegate_->stopAdvVideoPlay(*this);
  startHomepageDisappear();
  // A view that is animating still has its field set and ends the phase from its completion; this
  // line covers the case where neither field was set.
  if (!imageView_ && !advImageView_) endSplashPhase();
}

void LaunchSequence::startHomepageDisappear() {
  if (!imageView_ || imageLeaving_) return;
  // Set before queueing, so a second call cannot start a second animation. The queued step tests
  // the view again because it may have been dropped in between.
  imageLeaving_ = true;
  const std::string type = exitAnimationType();
  std::weak_ptr<LaunchSequence> w = weak();
  plat::dispatchMain([w, type] {
    auto s = w.lock();
    if (!s) return;
    auto root = s->root_.lock();
    if (s->imageView_ && root) s->startupHomepageWithView(*s->imageView_, *root, type);
  });
}

void LaunchSequence::advImageDisappear() {
  auto root = root_.lock();
  if (!advImageView_ || !root || adLeaving_) return;
  adLeaving_ = true;
  startupHomepageWithView(*advImageView_, *root, exitAnimationType());
}

// Under a root of 390 by 844, type "1" ends at x -390, "2" at x 390, "3" at y -844 and "4" at y
// 844; anything else, such as the default "0", fades out in place.
void LaunchSequence::startupHomepageWithView(plat::View& view, plat::View& superView, const std::string& type) {
  const plat::Rect b = superView.bounds();
  const double w = b.width(), h = b.height();
  plat::View* v = &view;
  std::weak_ptr<LaunchSequence> weakSelf = weak();
  std::weak_ptr<plat::View> held = view.shared_from_this();
  plat::animate(
      kExitAnimationDuration,
      [v, type, w, h] {
        if (type == "1")
          v->setFrame(plat::Rect(-w, 0, w, h));
        else if (type == "2")
          v->setFrame(plat::Rect(w, 0, w, h));
        else if (type == "3")
          v->setFrame(plat::Rect(0, -h, w, h));
        else if (type == "4")
          v->setFrame(plat::Rect(0, h, w, h));
        else
          v->setAlpha(0);
      },
      [weakSelf, held](bool) {
        // When both views leave, the completion that runs first clears both fields; if that frees
        // the other view, its completion stops here and startupAnimationDone is not run again.
        if (held.expired()) return;
        if (auto s = weakSelf.lock()) s->startupAnimationDone();
      });
}

void LaunchSequence::startupAnimationDone() {
  if (imageView_) {
    imageView_->removeFromSuperview();
    imageView_.reset();
    imageLeaving_ = false;
    delegate_->alertPrivacyView();
  }
  if (advImageView_) {
    advImageView_->removeFromSuperview();
    advImageView_.reset();
    adLeaving_ = false;
  }
  endSplashPhase();
}

void LaunchSequence::takeStartImageOff(bool keepField) {
  if (!imageView_) return;
  imageView_->removeFromSuperview();
  if (!keepField) imageView_.reset();
  delegate_->alertPrivacyView();
}

void LaunchSequence::endSplashPhase() {
  // A start image taken off the screen with its field kept counts as gone.
  const bool imageUp = imageView_ && imageView_->superview();
  // Callers may come too early: the call has no effect until both views are gone, and the one that
  // gets through sets splashEnded_, so the rest runs once.
  if (splashEnded_ || imageUp || advImageView_) return;
  splashEnded_ = true;
  if (GetPlist::integerValue("isFloatMenu") != 0) addFloatingButton();
  addObserverFunction();
  if (auto result = std::move(hiddenLunchResult_)) {
    // A moved-from std::function may still hold something, so the member is cleared before the
    // callback runs.
    hiddenLunchResult_ = nullptr;
    result(true);
  }
}

void LaunchSequence::addObserverFunction() {
  if (networkBroadcastSent_) return;
  networkBroadcastSent_ = true;
  plat::NotificationCenter::defaultCenter().post("functionPWKWebview", plat::Value("999"));
}

void LaunchSequence::hiddenLunchImageWithResult(std::function<void(bool)> result) {
  isReachProgress_ = true;
  if (splashEnded_) {
    if (result) result(true);
    return;
  }
  hiddenLunchResult_ = std::move(result);  // a later report replaces an earlier one
  if (GetPlist::isOn("is_adve"))
    removeAD();
  else
    removeStartView();
}
