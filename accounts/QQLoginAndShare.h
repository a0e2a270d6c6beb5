// The app's one QQ client: login and shares to QQ chats and QZone. It is also
// the receiver of the QQ share interface's responses (onResp).
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

// A response of the QQ share interface.
struct QQResponse {
  int type = 0;        // 2: a share's answer
  std::string result;  // "0" means success
};

class QQLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ShareFinish = std::function<void(bool success)>;

  static QQLoginAndShare& loginAndShare();

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ShareFinish block) { shareFinish_ = std::move(block); }

  void qZoneShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                         const std::string& description, bool isLocal);
  void qqShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                      const std::string& description, bool isLocal);

  // Responses of the share interface.
  void onResp(const QQResponse& response);
  // The authorisation client reports that the login failed or was cancelled.
  void tencentDidNotLogin(bool cancelled);

 private:
  QQLoginAndShare() = default;
  LoginFinish loginFinish_;
  ShareFinish shareFinish_;
};
