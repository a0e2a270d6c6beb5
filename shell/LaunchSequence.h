// The launch sequence of the root container: the floating button, the guide
// pages or the start image, the splash advertising and the launch red packet,
// and the rules by which the start image and a splash ad leave the screen (the
// start-screen time, the skip countdown, the exit animation, the report of a
// page that its first content is ready) with what follows their leaving: the
// privacy statement, the completion of that report and the one broadcast of
// function code "999" that makes the web page controllers watch the network.
//
// The root container owns one and hands it its view; the work of other parts
// (floating button, guide pages, splash ad, red packet, privacy statement) runs
// through its LaunchSequenceDelegate. Everything runs on the main
// thread; every timer runs on the main loop, so a headless run steps it on its
// virtual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "shell/LaunchSequenceDelegate.h"

class LaunchSequence : public std::enable_shared_from_this<LaunchSequence> {
 public:
  static constexpr const char* kLaunchImageName = "MyNewlauchImg.png";
  static constexpr double kExitAnimationDuration = 0.4;
  static constexpr double kRemovalAnimationDuration = 1.0;

  // Without a delegate the launch has none of the other parts.
  static std::shared_ptr<LaunchSequence> make(std::shared_ptr<LaunchSequenceDelegate> delegate);
  explicit LaunchSequence(std::shared_ptr<LaunchSequenceDelegate> delegate);  // use make()
  ~LaunchSequence();

  // The sequence, once per run, over the root container's view.
  void addFunction(plat::View& root);
  void addStartView();
  void removeStartView();
  void removeAD();
  void addADView();
  plat::Button& timeButton();
  void timeAction();
  void tapAction1();
  void startHomepageDisappear();
  void advImageDisappear();
  void startupHomepageWithView(plat::View& view, plat::View& superView, const std::string& type);
  void startupAnimationDone();
  // Posts "functionPWKWebview" with "999": once in a run, however many paths ask.
  void addObserverFunction();
  // A page reports that its first content is ready; `result` gets YES once the
  // splash phase has ended (at once when it already has).
  void hiddenLunchImageWithResult(std::function<void(bool)> result);

  // The splash phase is over: the start image and any splash ad are gone.
  bool splashEnded() const { return splashEnded_; }
  // The ad paths take the start image off the screen at once (the field stays
  // set when `keepField`), asking for the privacy statement.
  void takeStartImageOff(bool keepField);

  // Launch fields.
  plat::ImageView* imageView() const { return imageView_.get(); }
  plat::View* advImageView() const { return advImageView_.get(); }
  void setAdvImageView(plat::ViewPtr v) { advImageView_ = std::move(v); }
  plat::Button* existingTimeButton() const { return timeButton_.get(); }
  bool countdownRunning() const { return countDownTimer_.isValid(); }
  int count() const { return count_; }
  void setCount(int c) { count_ = c; }
  int startPageTime() const { return startPageTime_; }
  void setStartPageTime(int s) { startPageTime_ = s; }
  bool isReachProgress() const { return isReachProgress_; }
  void setIsReachProgress(bool v) { isReachProgress_ = v; }
  const std::string& advTypeString() const { return advTypeString_; }
  bool showIntroductionView() const { return showIntroductionView_; }
  int splashWaitTime() const { return splashWaitTime_; }
  // Starts the one-second skip countdown of `count` seconds on `host`.
  void startCountdown(plat::View& host);
  plat::View* rootView() const { return root_.lock().get(); }

 private:
  std::weak_ptr<LaunchSequence> weak() { return weak_from_this(); }
  void after(double seconds, std::function<void(LaunchSequence&)> step);
  void retitleTimeButton();
  // The content counts as ready: reported, or no report is waited for.
  bool contentReady() const;
  // The start image and any ad are gone: the floating button comes to the
  // front, "999" goes out and the report's completion gets YES.
  void endSplashPhase();
  void addFloatingButton();

  std::shared_ptr<LaunchSequenceDelegate> delegate_;
  std::weak_ptr<plat::View> root_;
  plat::ImageViewPtr imageView_;
  plat::ViewPtr advImageView_;
  std::shared_ptr<plat::Button> timeButton_;
  plat::Timer countDownTimer_;
  int count_ = 0;
  int startPageTime_ = 0;
  bool isReachProgress_ = false;
  std::function<void(bool)> hiddenLunchResult_;
  std::string advTypeString_;
  bool showIntroductionView_ = false;
  int splashWaitTime_ = 0;

  bool started_ = false;
  bool splashEnded_ = false;
  bool networkBroadcastSent_ = false;
  bool imageLeaving_ = false;  // the start image's exit animation runs
  bool adLeaving_ = false;
};
