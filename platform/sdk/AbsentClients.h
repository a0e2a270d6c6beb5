// The outside apps and services as a desktop has them: not at all. Each client
// answers through the path its library takes when the app or service is
// missing, and never reports a success that did not happen:
// - WeChat, QQ, Weibo: not installed; a request to the app is not delivered
//   (id 0, no answer ever comes), but for the QQ login, which the library
//   reports as not made, and the Weibo login, whose web fallback answers that
//   it is not supported here;
// - Sign in with Apple: not available on this system;
// - the carrier one-click login library: sees no mobile data;
// - the store: payments are not possible, product requests fail, no receipt;
// - the advertising networks: registration and every load fail;
// - the customer-service chat: it does not start and has no chat screen.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdNetworkClient.h"
#include "platform/sdk/AppleIdClient.h"
#include "platform/sdk/CarrierLoginClient.h"
#include "platform/sdk/ChatClient.h"
#include "platform/sdk/SocialClients.h"
#include "platform/sdk/StoreClient.h"

namespace plat::sdk {

// The Weibo status code of a request the library cannot carry out here.
inline constexpr int kWeiboUnsupported = -99;

class AbsentWeChatClient : public WeChatClient {
 public:
  bool registerApp(const std::string& appId, const std::string&) override { return !appId.empty(); }
  bool handleOpenURL(const std::string&, WeChatReceiver) override { return false; }
  bool handleOpenUniversalLink(const std::string&) override { return false; }
  bool isInstalled() override { return false; }
  long sendAuthRequest(const std::string&, const std::string&) override { return 0; }
  long sendMessage(const WeChatMediaMessage&, int) override { return 0; }
  long launchMiniProgram(const std::string&, const std::string&, int) override { return 0; }
  void setResponseHandler(WeChatReceiver, std::function<void(const WeChatResponse&)>) override {}
};

class AbsentWeiboClient : public WeiboClient {
 public:
  void enableDebugMode(bool) override {}
  bool registerApp(const std::string& appKey) override { return !appKey.empty(); }
  bool handleOpenURL(const std::string&) override { return false; }
  bool isInstalled() override { return false; }
  // With the web fallback the library answers, later, that it cannot log in here.
  long sendAuthorizeRequest(const std::string& redirectURI, const std::string& scope, bool webFallback,
                            const Value& userInfo) override;
  long sendMessage(const WeiboMessage&) override { return 0; }
  void setResponseHandler(std::function<void(const WeiboResponse&)> handler) override { handler_ = std::move(handler); }

 private:
  std::function<void(const WeiboResponse&)> handler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  long lastId_ = 0;
};

class AbsentQQClient : public QQClient {
 public:
  bool handleOpenURL(const std::string&) override { return false; }
  bool canHandleOpenURL(const std::string&) override { return false; }
  bool handleShareOpenURL(const std::string&) override { return false; }
  bool canHandleUniversalLink(const std::string&) override { return false; }
  bool handleUniversalLink(const std::string&) override { return false; }
  void setAppId(const std::string&, QQLoginDelegate delegate) override { delegate_ = std::move(delegate); }
  bool isInstalled() override { return false; }
  // The library tells its delegate, later, that no login was made.
  long authorize(const std::vector<std::string>& permissions, bool inSafari) override;
  bool incrAuthWithPermissions(const std::vector<std::string>&) override { return false; }
  std::string openId() override { return {}; }
  std::string accessToken() override { return {}; }
  bool getUserInfo() override { return false; }
  long sendShare(const QQShareMessage&) override { return 0; }
  void setShareResponseHandler(std::function<void(const QQResponse&)>) override {}

 private:
  QQLoginDelegate delegate_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  long lastId_ = 0;
};

class AbsentAppleIdClient : public AppleIdClient {
 public:
  bool isAvailable() override { return false; }
  // Never shows a sheet: the request fails as not handled.
  void performRequest(const std::vector<AppleIdScope>& scopes, Completion completion) override;
};

class AbsentCarrierLoginClient : public CarrierLoginClient {
 public:
  void setUp(const Value&, CarrierLoginDelegate*) override {}
  Value networkInfo() override;
  void customizeLoginPage(const CarrierLoginPageModel&) override {}
  void requestAction(int, ViewController*) override {}
  void dismissLoginPage(bool, std::function<void()> completion) override;
};

class AbsentStoreClient : public StoreClient {
 public:
  bool canMakePayments() override { return false; }
  void requestProducts(const std::set<std::string>& identifiers, ProductsCompletion completion) override;
  void addTransactionObserver(PaymentTransactionObserver*) override {}
  void removeTransactionObserver(PaymentTransactionObserver*) override {}
  // Nothing is bought: no transaction is made and no observer hears of it.
  void addPayment(const StorePayment&) override {}
  void finishTransaction(const StoreTransaction&) override {}
  void restoreCompletedTransactions() override {}
  std::string appStoreReceiptPath() override { return {}; }
};

class AbsentAdNetworkClient : public AdNetworkClient {
 public:
  void registerApp(const std::string& appId, Completion completion) override;
  std::shared_ptr<Ad> makeAd(AdKind kind, const std::string& slotId, Size size,
                             std::optional<AdRewardModel> reward) override;
};

class AbsentChatClient : public ChatClient {
 public:
  void start(const std::string& appKey, StartCompletion completion) override;
  void openService() override {}
  void closeService() override {}
  void openChat(const std::string&) override {}
  void registerDeviceToken(const std::string&) override {}
  std::shared_ptr<plat::ViewController> chatViewController(const std::string&, const std::string&) override {
    return nullptr;
  }
};

}  // namespace plat::sdk
