#include "accounts/WXLoginAndShare.h"

WXLoginAndShare& WXLoginAndShare::loginAndShare() {
  static WXLoginAndShare* client = new WXLoginAndShare();  // lives for the whole run
  return *client;
}

// The WeChat client library is not connected on this platform yet: requests
// reach no one, so no response comes back and no completion runs.
void WXLoginAndShare::wxLoginWithScope(const std::string&, const std::string&) {}
void WXLoginAndShare::shareWithTitle(const std::string&, const std::string&, const std::string&, const plat::Bytes&,
                                     bool, int, const std::string&) {}
void WXLoginAndShare::openMiniProgramWithName(const std::string&, const std::string&, int) {}

std::optional<std::string> WXLoginAndShare::errStringWithErrCode(int code) {
  if (code < -5 || code > 0) return std::nullopt;
  return std::to_string(code);
}

void WXLoginAndShare::wxLoginWithResp(const WXResponse& response) {
  auto text = errStringWithErrCode(response.errCode);
  bool ok = response.errCode == 0;
  switch (response.kind) {
    case WXResponse::Kind::SendMessage:
      if (shareFinish_) shareFinish_(ok, ok ? std::optional<std::string>("0") : text);
      break;
    case WXResponse::Kind::LaunchMiniProgram:
      if (miniProgramFinish_) miniProgramFinish_(ok, ok ? std::optional<std::string>("0") : text);
      break;
    case WXResponse::Kind::Authorization:
      if (!ok) {
        if (loginFinish_) loginFinish_(false, plat::Value());
      } else {
        // The code is exchanged for a token by the token-exchange service; the
        // login completion runs when the user info has arrived.
        wxCode_ = response.code;
      }
      break;
    case WXResponse::Kind::Other:
      break;
  }
}
