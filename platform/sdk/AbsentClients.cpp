/*
 * Gives callers the failure answers of clients whose service is absent. Ad loads, logins, product
 * requests and the login page's dismissal post their answer with dispatchMain, while the ad
 * network's registerApp and the chat's start call the completion before they return. A posted
 * answer that needs its sender holds a weak reference, to the ad or to the client's alive_ token,
 * and is dropped once the sender is gone.
 */
#include "platform/sdk/AbsentClients.h"

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"

namespace plat::sdk {

namespace {

// An ad of a network that is not there: its load fails, it never shows.
class AbsentAd : public Ad, public std::enable_shared_from_this<AbsentAd> {
 public:
  AbsentAd(AdKind kind, std::string slot, std::optional<AdRewardModel> reward)
      : kind_(kind), slot_(std::move(slot)), reward_(std::move(reward)) {}
  AdKind kind() const override { return kind_; }
  const std::string& slotId() const override { return slot_; }
  const std::optional<AdRewardModel>& rewardModel() const override { return reward_; }
  void setDelegate(Delegate delegate) override { delegate_ = std::move(delegate); }
  void setMuted(bool) override {}
  void load() override {
    // A pending load does not keep the ad alive. shared_from_this needs an ad owned by a
    // shared_ptr, which makeAd provides.
    std::weak_ptr<AbsentAd> weak = shared_from_this();
    dispatchMain([weak] {
      auto ad = weak.lock();
      if (ad && ad->delegate_)
        ad->delegate_(*ad,
                      AdEvent(AdEvent::Type::LoadFailed, false, kNoNetwork, "no advertising network on this system"));
    });
  }
  void showFrom(ViewController&) override {}

 private:
  static constexpr long kNoNetwork = 40000;
  AdKind kind_;
  std::string slot_;
  std::optional<AdRewardModel> reward_;
  Delegate delegate_;
};

}  // namespace

long AbsentWeiboClient::sendAuthorizeRequest(const std::string&, const std::string&, bool webFallback, const Value&) {
  // Ids start at 1, so 0 is free to mean that no request was sent and no answer will follow.
  if (!webFallback) return 0;
  const long id = ++lastId_;
  std::weak_ptr<bool> alive = alive_;
  dispatchMain([this, alive, id] {
    // The token dies with the client, so it is tested before any member is read through the
    // captured this.
    if (alive.expired() || !handler_) return;
    WeiboResponse r;
    r.kind = WeiboResponse::Kind::Authorize;
    r.statusCode = kWeiboUnsupported;
    r.requestId = id;
    // Runs a copy, so a handler that calls setResponseHandler does not destroy the function being
    // executed.
    auto handler = handler_;
    handler(r);
  });
  return id;
}

long AbsentQQClient::authorize(const std::vector<std::string>&, bool) {
  const long id = ++lastId_;
  std::weak_ptr<bool> alive = alive_;
  dispatchMain([this, alive, id] {
    // The delegate is read when the task runs, so one set after authorize still hears the answer.
    if (alive.expired() || !delegate_.didNotLogin) return;
    auto didNotLogin = delegate_.didNotLogin;
    didNotLogin(id, false);
  });
  return id;
}

void AbsentAppleIdClient::performRequest(const std::vector<AppleIdScope>&, Completion completion) {
  if (!completion) return;
  dispatchMain([completion] {
    completion(std::nullopt, AppleIdError{appleid::NotHandled, "Sign in with Apple is not available on this system."});
  });
}

Value AbsentCarrierLoginClient::networkInfo() {
  Value info = Value::dictionary();
  info["networkType"] = static_cast<std::int64_t>(carriernetwork::None);
  return info;
}

void AbsentCarrierLoginClient::dismissLoginPage(bool, std::function<void()> completion) {
  if (completion) dispatchMain(std::move(completion));
}

void AbsentStoreClient::requestProducts(const std::set<std::string>&, ProductsCompletion completion) {
  if (!completion) return;
  dispatchMain([completion] { completion({}, StoreError{storeerror::Unknown, "no store on this system"}); });
}

void AbsentAdNetworkClient::registerApp(const std::string&, Completion completion) {
  if (completion) completion(false, "no advertising network on this system");
}

std::shared_ptr<Ad> AbsentAdNetworkClient::makeAd(AdKind kind, const std::string& slotId, Size,
                                                  std::optional<AdRewardModel> reward) {
  return std::make_shared<AbsentAd>(kind, slotId, std::move(reward));
}

void AbsentChatClient::start(const std::string&, StartCompletion completion) {
  if (completion) completion(false, "", "no customer-service chat service on this system");
}

}  // namespace plat::sdk
