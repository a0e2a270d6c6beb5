// The app's one Weibo client: login and shares. Answers come back as Weibo
// responses (wbResponse) on the main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

// A response Weibo sends back to the app.
struct WBResponse {
  enum class Kind { SendMessage, Authorize, Other };
  Kind kind = Kind::Other;
  int statusCode = 0;  // 0 means success
  std::string accessToken;
  std::string userID;
  std::string refreshToken;
};

class WBLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ShareFinish = std::function<void(bool success)>;

  static WBLoginAndShare& loginAndShare();

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ShareFinish block) { shareFinish_ = std::move(block); }

  void wbLoginWithRedirectURI(const std::string& redirectURI, const plat::Value& userInfo);
  // Posts title followed by url, with the image.
  void shareWithTitle(const std::string& title, const plat::Bytes& imageData, const plat::Value& userInfo, bool isLocal,
                      const std::string& url, const std::string& description);

  // Every Weibo response; the application delegate hands them here.
  void wbResponse(const WBResponse& response);

  const std::string& wbtoken() const { return wbtoken_; }
  const std::string& wbCurrentUserID() const { return userID_; }

 private:
  WBLoginAndShare() = default;
  LoginFinish loginFinish_;
  ShareFinish shareFinish_;
  std::string wbtoken_;
  std::string userID_;
  std::string refreshToken_;
};
