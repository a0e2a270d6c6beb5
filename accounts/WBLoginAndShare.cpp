#include "accounts/WBLoginAndShare.h"

WBLoginAndShare& WBLoginAndShare::loginAndShare() {
  static WBLoginAndShare* client = new WBLoginAndShare();  // lives for the whole run
  return *client;
}

// The Weibo client library is not connected on this platform yet: requests
// reach no one and no response comes back.
void WBLoginAndShare::wbLoginWithRedirectURI(const std::string&, const plat::Value&) {}
void WBLoginAndShare::shareWithTitle(const std::string&, const plat::Bytes&, const plat::Value&, bool,
                                     const std::string&, const std::string&) {}

void WBLoginAndShare::wbResponse(const WBResponse& response) {
  bool ok = response.statusCode == 0;
  switch (response.kind) {
    case WBResponse::Kind::SendMessage:
      if (ok) {
        if (!response.accessToken.empty()) wbtoken_ = response.accessToken;
        if (!response.userID.empty()) userID_ = response.userID;
      }
      if (shareFinish_) shareFinish_(ok);
      break;
    case WBResponse::Kind::Authorize:
      if (!ok) {
        if (loginFinish_) loginFinish_(false, plat::Value());
      } else {
        // The login completion runs when Weibo's user record has arrived.
        wbtoken_ = response.accessToken;
        userID_ = response.userID;
        refreshToken_ = response.refreshToken;
      }
      break;
    case WBResponse::Kind::Other:
      break;
  }
}
