// The app's one QQ client: login and shares to QQ chats and QZone. It is the
// delegate of the QQ authorisation client and the receiver of the QQ share
// interface's responses (onResp). After QQ's authorisation the login fetches
// the union id from QQ's open interface (time-out `http_timeout`) and asks the
// library for the user; every failure on the way ends the login with NO.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/sdk/SocialClients.h"

using QQResponse = plat::sdk::QQResponse;

class QQLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ShareFinish = std::function<void(bool success)>;

  static QQLoginAndShare& loginAndShare();

  // The authorisation client, made with the app id and this client as delegate.
  plat::sdk::QQClient* tencentOAuth();
  // Starts an authorisation on it (the login action); the answer goes to the delegate operations.
  void authorize(const std::vector<std::string>& permissions, bool inSafari);

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ShareFinish block) { shareFinish_ = std::move(block); }

  void qZoneShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                         const std::string& description, bool isLocal);
  void qqShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                      const std::string& description, bool isLocal);

  // The authorisation client's delegate operations.
  void tencentDidLogin(long requestId = 0);
  void tencentDidNotLogin(bool cancelled, long requestId = 0);
  void tencentDidNotNetWork(long requestId = 0);
  bool tencentNeedPerformIncrAuth(plat::sdk::QQClient& oauth, const std::vector<std::string>& permissions);
  void tencentFailedUpdate(int reason);
  void getUserInfoResponse(const plat::Value& response, int retCode);
  void getUnionID();

  // Responses of the share interface.
  void onResp(const QQResponse& response);

  const std::string& unionID() const { return unionID_; }
  // The union id in QQ's reply: a script call wrapping JSON; none when it holds none.
  static std::optional<std::string> unionIdFromReply(const std::string& body);

 private:
  QQLoginAndShare() = default;
  void finishLogin(bool success, const plat::Value& info);
  bool answersLogin(long requestId);

  LoginFinish loginFinish_;
  ShareFinish shareFinish_;
  std::string unionID_;
  long loginRequest_ = 0, shareRequest_ = 0;
  unsigned loginSerial_ = 0;
  bool waitingForUserInfo_ = false;
};
