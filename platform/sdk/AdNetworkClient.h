// An advertising network: the app's registration and its ads. An ad is made
// with its slot (or placement) id, and optionally a size or a reward model; it
// tells its delegate what happens to it (the events below), loads, and shows
// itself from a view controller. The shell has two networks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/CallRecorder.h"
#include "platform/ui/Geometry.h"

namespace plat {
class ViewController;
}

namespace plat::sdk {

enum class AdKind { ExpressInterstitial, ExpressFullScreenVideo, RewardedVideo, Interstitial };

struct AdRewardModel {
  std::string userId;
  std::string rewardName;
  std::int64_t rewardAmount = 0;
  std::string extra;
};

struct AdEvent {
  enum class Type {
    Loaded,
    LoadFailed,
    RenderSucceeded,  // express ads: rendered and ready to show
    RenderFailed,
    WillBeVisible,
    Clicked,
    WillClose,
    Closed,
    VerificationAnswered,  // rewarded video, server-side verification: `verified`
    VerificationFailed,    // rewarded video: the verification could not be made
    RewardEarned,          // rewarded video without server verification: watched to the end
  };
  AdEvent(Type t, bool v = false, long c = 0, std::string m = {})
      : type(t), verified(v), code(c), message(std::move(m)) {}
  Type type;
  bool verified = false;
  long code = 0;
  std::string message;
};

class Ad {
 public:
  using Delegate = std::function<void(Ad& ad, const AdEvent& event)>;
  virtual ~Ad() = default;
  virtual AdKind kind() const = 0;
  virtual const std::string& slotId() const = 0;
  virtual const std::optional<AdRewardModel>& rewardModel() const = 0;
  // Events reach the delegate on the main queue.
  virtual void setDelegate(Delegate delegate) = 0;
  virtual void setMuted(bool muted) = 0;
  virtual void load() = 0;
  // Shows the loaded ad full screen from `root`; an ad that has not loaded does nothing.
  virtual void showFrom(ViewController& root) = 0;
};

class AdNetworkClient {
 public:
  using Completion = std::function<void(bool success, const std::string& error)>;
  virtual ~AdNetworkClient() = default;
  // `completion` may be empty; when set it gets the registration's outcome.
  virtual void registerApp(const std::string& appId, Completion completion) = 0;
  virtual std::shared_ptr<Ad> makeAd(AdKind kind, const std::string& slotId, Size size = {},
                                     std::optional<AdRewardModel> reward = std::nullopt) = 0;
};

// A network with no servers: registration succeeds with an app id; an ad loads
// for a non-empty slot once the app is registered and shows as a full-screen
// screen with a close button "关闭"; what a rewarded video ends with is the
// script's. `serverVerification` networks verify the reward on their server
// (answered or failed), the others report whether it was earned.
class SimulatedAdNetworkClient : public AdNetworkClient {
 public:
  struct Script {
    bool verified = true;            // the server's answer
    bool verificationFails = false;  // the server cannot be asked
    bool watchedToEnd = true;        // networks without server verification
  };
  explicit SimulatedAdNetworkClient(bool serverVerification = true) : serverVerification_(serverVerification) {}
  void registerApp(const std::string& appId, Completion completion) override;
  std::shared_ptr<Ad> makeAd(AdKind kind, const std::string& slotId, Size size,
                             std::optional<AdRewardModel> reward) override;
  bool isRegistered() const { return registered_; }
  bool serverVerification() const { return serverVerification_; }

  Script script;
  CallRecorder recorder;

 private:
  bool serverVerification_;
  bool registered_ = false;
};

}  // namespace plat::sdk
