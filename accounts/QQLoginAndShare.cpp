#include "accounts/QQLoginAndShare.h"

QQLoginAndShare& QQLoginAndShare::loginAndShare() {
  static QQLoginAndShare* client = new QQLoginAndShare();  // lives for the whole run
  return *client;
}

// The QQ client library is not connected on this platform yet: shares reach no
// one and no response comes back.
void QQLoginAndShare::qZoneShareWithUrl(const std::string&, const plat::Bytes&, const std::string&, const std::string&,
                                        bool) {}
void QQLoginAndShare::qqShareWithUrl(const std::string&, const plat::Bytes&, const std::string&, const std::string&,
                                     bool) {}

void QQLoginAndShare::onResp(const QQResponse& response) {
  if (response.type == 2 && shareFinish_) shareFinish_(response.result == "0");
}

void QQLoginAndShare::tencentDidNotLogin(bool) {
  if (loginFinish_) loginFinish_(false, plat::Value());
}
