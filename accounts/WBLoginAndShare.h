// The app's one Weibo client: login and shares. Answers come back as Weibo
// responses (wbResponse) on the main thread. After the authorisation the login
// asks Weibo's "users/show" for the user (time-out `http_timeout`); its failure,
// or an error reply, ends the login with NO.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/SocialClients.h"

using WBResponse = plat::sdk::WeiboResponse;

class WBLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ShareFinish = std::function<void(bool success)>;

  static WBLoginAndShare& loginAndShare();

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ShareFinish block) { shareFinish_ = std::move(block); }

  // The redirect address is read from the configuration (`SinaRedirectURL`).
  void wbLoginWithRedirectURI(const std::string& redirectURI, const plat::Value& userInfo);
  // Posts title followed by url, with the image.
  void shareWithTitle(const std::string& title, const plat::Bytes& imageData, const plat::Value& userInfo, bool isLocal,
                      const std::string& url, const std::string& description);
  // The message of a share: the text (through the string lookup) and the image.
  static plat::sdk::WeiboMessage messageToShareWithTitle(const std::string& title, const plat::Bytes& imageData,
                                                         bool isLocal);

  // Every Weibo response; the application delegate hands them here.
  void wbResponse(const WBResponse& response);
  // The "users/show" reply (its body).
  void request(const std::string& result);

  const std::string& wbtoken() const { return wbtoken_; }
  const std::string& wbCurrentUserID() const { return userID_; }
  const std::string& wbRefreshToken() const { return refreshToken_; }

 private:
  WBLoginAndShare() = default;
  plat::sdk::WeiboClient* client();
  void finishLogin(bool success, const plat::Value& info);
  void requestUser();

  LoginFinish loginFinish_;
  ShareFinish shareFinish_;
  std::string wbtoken_;
  std::string userID_;
  std::string refreshToken_;
  plat::Value userInfoDic_;
  long loginRequest_ = 0, shareRequest_ = 0;
  unsigned loginSerial_ = 0;
};
