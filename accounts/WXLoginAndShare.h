// The app's one WeChat client: login, shares and mini-program launches. Every
// answer comes back later as a WeChat response (wxLoginWithResp), on the main
// thread, to the one completion of its kind that is set at that time.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// A response WeChat sends back to the app.
struct WXResponse {
  enum class Kind { SendMessage, Authorization, LaunchMiniProgram, Other };
  Kind kind = Kind::Other;
  int errCode = 0;
  std::string code;   // authorisation code (Authorization)
  std::string state;  // the state the login sent (Authorization)
};

class WXLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ResultFinish = std::function<void(bool success, const std::optional<std::string>& errCodeText)>;

  static WXLoginAndShare& loginAndShare();

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ResultFinish block) { shareFinish_ = std::move(block); }
  void setOpenMiniProgramFinishi(ResultFinish block) { miniProgramFinish_ = std::move(block); }

  // Requests sent through the WeChat client library.
  void wxLoginWithScope(const std::string& scope, const std::string& state);
  // sytle: 0 chat, 1 moments. isLocal: the image is the app icon from the bundle.
  void shareWithTitle(const std::string& title, const std::string& description, const std::string& url,
                      const plat::Bytes& imageData, bool isLocal, int sytle, const std::string& imageName);
  void openMiniProgramWithName(const std::string& name, const std::string& path, int miniProgramType);

  // Every WeChat response; the application delegate hands them here.
  void wxLoginWithResp(const WXResponse& response);

  // "-5" to "0" for those codes, nothing for any other.
  static std::optional<std::string> errStringWithErrCode(int code);
  // The authorisation code of the last successful login response.
  const std::string& wxCode() const { return wxCode_; }

 private:
  WXLoginAndShare() = default;
  LoginFinish loginFinish_;
  ResultFinish shareFinish_;
  ResultFinish miniProgramFinish_;
  std::string wxCode_;
};
