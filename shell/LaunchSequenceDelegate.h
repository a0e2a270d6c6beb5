// The work of other parts in the launch sequence, implemented by the parts
// above it: the frames put up the floating button; the launch screens show the
// guide pages, the splash advertising, the launch red packet and the privacy
// statement, and stop a splash video. The sequence owns its delegate for the
// run; every call comes on the main thread.
#pragma once

#include <functional>
#include <utility>

class LaunchSequence;

class LaunchSequenceDelegate {
 public:
  virtual ~LaunchSequenceDelegate() = default;

  // Puts the floating button on top of the root container's view; asked again,
  // it brings an existing button to the front.
  virtual void addFloatingButton() = 0;
  // Shows the guide pages when there are any; true when they are shown.
  virtual bool setIntroductionView(LaunchSequence& launch) = 0;
  // Whether getAD makes a splash request: without one the start image leaves
  // by its own time.
  virtual bool hasSplashAdvertising() const = 0;
  // The splash request.
  virtual void getAD(LaunchSequence& launch) = 0;
  // The launch red-packet request.
  virtual void getHongBao(LaunchSequence& launch) = 0;
  // The privacy statement, asked for each time the start image goes away.
  virtual void alertPrivacyView() = 0;
  // Stops a splash video that is playing (the splash phase ends); nothing without one.
  virtual void stopAdvVideoPlay(LaunchSequence& launch) = 0;
};

// A launch without the other parts: no guide pages, no splash request, no red
// packet, no privacy statement; the floating button runs `addFloatingButton`
// when one is given. A delegate that owns a few of the parts overrides those.
class DefaultLaunchDelegate : public LaunchSequenceDelegate {
 public:
  explicit DefaultLaunchDelegate(std::function<void()> addFloatingButton = nullptr)
      : addFloatingButton_(std::move(addFloatingButton)) {}

  void addFloatingButton() override {
    if (addFloatingButton_) addFloatingButton_();
  }
  bool setIntroductionView(LaunchSequence&) override { return false; }
  bool hasSplashAdvertising() const override { return false; }
  void getAD(LaunchSequence&) override {}
  void getHongBao(LaunchSequence&) override {}
  void alertPrivacyView() override {}
  void stopAdvVideoPlay(LaunchSequence&) override {}

 private:
  std::function<void()> addFloatingButton_;
};
