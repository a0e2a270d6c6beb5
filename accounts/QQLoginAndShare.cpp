/*
 * Runs QQ logins and shares through the library's client and reports each outcome to the
 * completion set for it. A login goes from authorize through tencentDidLogin to getUnionID and on
 * to the library's user query, whose answer getUserInfoResponse turns into the info dictionary;
 * finishLogin reports the result and resets the login's state. A serial, a request id and a
 * waiting flag tell answers of the current login from late ones. Shares take a separate path, from
 * the two share methods to onResp, with a request id of their own.
 */
#include "accounts/QQLoginAndShare.h"

#include "accounts/LoginFollowUp.h"
#include "base/ReadUrlScheme.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"

QQLoginAndShare& QQLoginAndShare::loginAndShare() {
  static QQLoginAndShare* client = new QQLoginAndShare();  // lives for the whole run
  return *client;
}

// Sets the app id, the delegate and the share handler again on each call, so whoever takes the
// client from here has its answers routed back to this object. The handlers look the shared object
// up instead of capturing it. The result is null when no QQ client is set up, and callers must
// test for that.
plat::sdk::QQClient* QQLoginAndShare::tencentOAuth() {
  plat::sdk::QQClient* c = plat::sdk::clients().qq.get();
  if (!c) return nullptr;
  plat::sdk::QQLoginDelegate d;
  d.didLogin = [](long id) { QQLoginAndShare::loginAndShare().tencentDidLogin(id); };
  d.didNotLogin = [](long id, bool cancelled) { QQLoginAndShare::loginAndShare().tencentDidNotLogin(cancelled, id); };
  d.didNotNetWork = [](long id) { QQLoginAndShare::loginAndShare().tencentDidNotNetWork(id); };
  d.getUserInfoResponse = [](const plat::Value& reply, int ret) {
    QQLoginAndShare::loginAndShare().getUserInfoResponse(reply, ret);
  };
  c->setAppId(ReadUrlScheme::getQQID().value_or(""), std::move(d));
  c->setShareResponseHandler([](const QQResponse& r) { QQLoginAndShare::loginAndShare().onResp(r); });
  return c;
}

void QQLoginAndShare::authorize(const std::vector<std::string>& permissions, bool inSafari) {
  // The serial rises before the client is asked, so a union id reply still under way for the
  // previous login no longer matches in getUnionID. Clearing the flag does the same for a late
  // user reply.
  ++loginSerial_;
  waitingForUserInfo_ = false;
  if (auto* c = tencentOAuth()) loginRequest_ = c->authorize(permissions, inSafari);
}

bool QQLoginAndShare::answersLogin(long requestId) {
  // Id 0, the default of the delegate operations, is taken as the current login's; any other must
  // equal the id that authorize stored. With 7 stored, 0 and 7 pass and 6 is refused. Once
  // finishLogin has reset the stored id, a repeated 7 is refused as well.
  if (requestId != 0 && requestId != loginRequest_) {
    plat::log("QQ: an answer to an older login is left alone");
    return false;
  }
  return true;
}

void QQLoginAndShare::finishLogin(bool success, const plat::Value& info) {
  // The state is cleared before the completion runs: a completion that starts a new login at once
  // would otherwise have its fresh request id and flag wiped here.
  loginRequest_ = 0;
  waitingForUserInfo_ = false;
  if (loginFinish_) loginFinish_(success, info);
}

void QQLoginAndShare::tencentDidLogin(long requestId) {
  if (!answersLogin(requestId)) return;
  // Authorisation alone does not complete the login; the completion hears of success only after
  // the union id and the user's data have arrived.
  plat::log("登录成功");
  getUnionID();
}

void QQLoginAndShare::tencentDidNotLogin(bool, long requestId) {
  if (!answersLogin(requestId)) return;
  plat::log("登录失败");
  finishLogin(false, plat::Value());
}

void QQLoginAndShare::tencentDidNotNetWork(long requestId) {
  if (!answersLogin(requestId)) return;
  plat::log("tencentDidNotNetWork");
  // Without a network the login cannot go on: the page hears that it failed.
  finishLogin(false, plat::Value());
}

bool QQLoginAndShare::tencentNeedPerformIncrAuth(plat::sdk::QQClient& oauth,
                                                 const std::vector<std::string>& permissions) {
  oauth.incrAuthWithPermissions(permissions);
  return true;
}

void QQLoginAndShare::tencentFailedUpdate(int reason) {
  if (reason == 1) plat::log("未知原因");
  if (reason == 2) plat::log("用户取消授权");
  if (reason == 3) plat::log("增量授权失败，无网络连接，请设置网络");
}

std::optional<std::string> QQLoginAndShare::unionIdFromReply(const std::string& body) {
  // The JSON is taken from between the last "(" and the first ")" after it: from
  // callback({"unionid":"U1"}); remains {"unionid":"U1"}, which gives U1. A body without such a
  // pair gives none.
  const std::size_t open = body.rfind('(');
  if (open == std::string::npos) return std::nullopt;
  const std::size_t close = body.find(')', open);
  if (close == std::string::npos) return std::nullopt;
  std::optional<plat::Value> json = plat::Value::fromJson(body.substr(open + 1, close - open - 1));
  // An "error" member makes the reply a failure even when a union id stands beside it.
  if (!json || !json->isDictionary() || json->contains("error")) return std::nullopt;
  const plat::Value& id = (*json)["unionid"];
  if (!id.isString() || id.asString().empty()) return std::nullopt;
  return id.asString();
}

void QQLoginAndShare::getUnionID() {
  plat::sdk::QQClient* c = tencentOAuth();
  if (!c) return finishLogin(false, plat::Value());
  // The completion keeps this copy to compare with the member when the reply comes. If authorize
  // has run meanwhile, say from 3 to 4, the reply is dropped without finishLogin, because ending
  // the login now would end the newer one.
  const unsigned serial = loginSerial_;
  const std::string url = loginfollowup::address(plat::BuildSettings::get("qq_open_api_base_url"), "/oauth2.0/me",
                                                 {{"access_token", c->accessToken()}, {"unionid", "1"}});
  loginfollowup::getText(url, "QQ union id", [this, serial](std::optional<std::string> body) {
    if (serial != loginSerial_) return;  // a newer login took over
    std::optional<std::string> id = body ? unionIdFromReply(*body) : std::nullopt;
    if (!id) {
      if (body) plat::log("QQ union id failed: the reply holds no union id");
      finishLogin(false, plat::Value());
      return;
    }
    unionID_ = *id;
    plat::sdk::QQClient* c = tencentOAuth();
    // The flag goes up before the query starts, so that an answer delivered during the call itself
    // is accepted too. If the query cannot start, finishLogin takes the flag down again.
    waitingForUserInfo_ = true;
    if (!c || !c->getUserInfo()) finishLogin(false, plat::Value());
  });
}

void QQLoginAndShare::getUserInfoResponse(const plat::Value& response, int retCode) {
  if (!waitingForUserInfo_) return;  // no login asked for it
  plat::sdk::QQClient* c = tencentOAuth();
  // A non-zero retCode wins; otherwise the reply's own "ret" decides. With retCode 0 and "ret" 5
  // the login fails with code 5, and success needs both to be 0.
  const int ret = retCode != 0 ? retCode : static_cast<int>(response["ret"].asInteger());
  if (ret != 0 || !response.isDictionary() || !c) {
    plat::logf("QQ user info failed: code %d", ret);
    finishLogin(false, plat::Value());
    return;
  }
  plat::Value info = plat::Value::dictionary();
  // An empty value leaves its key out altogether, so the receiver must expect any of these keys to
  // be absent.
  auto put = [&](const char* key, const std::string& value) {
    if (!value.empty()) info[key] = value;
  };
  put("openid", c->openId());
  put("accessToken", c->accessToken());
  // Each pair holds the key handed out and then QQ's key: "gender" arrives as "sex". Values are
  // copied unchanged, and a key missing from the reply stays missing.
  for (auto [key, from] :
       {std::pair{"sex", "gender"}, {"head_imgurl", "figureurl_qq_2"}, {"city", "city"}, {"nickname", "nickname"}})
    if (response.contains(from)) info[key] = response[from];
  put("unionid", unionID_);
  finishLogin(true, info);
}

// ---- shares ----

namespace {

// With an address the message is a link, and an empty title or description is replaced by a fixed
// word. Without one the picture itself is the message, and title and description are not used.
plat::sdk::QQShareMessage newsOrImage(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                                      const std::string& description) {
  plat::sdk::QQShareMessage m;
  if (!url.empty()) {
    m.kind = plat::sdk::QQShareMessage::Kind::News;
    m.url = url;
    m.title = title.empty() ? "title" : title;
    m.description = description.empty() ? "description" : description;
    m.previewImageData = imageData;
  } else {
    m.kind = plat::sdk::QQShareMessage::Kind::Image;
    m.imageData = imageData;
    m.previewImageData = imageData;
  }
  return m;
}

}  // namespace

void QQLoginAndShare::qqShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                                     const std::string& description, bool) {
  plat::sdk::QQShareMessage m = newsOrImage(url, imageData, title, description);
  if (auto* c = tencentOAuth()) shareRequest_ = c->sendShare(m);
}

void QQLoginAndShare::qZoneShareWithUrl(const std::string& url, const plat::Bytes& imageData, const std::string& title,
                                        const std::string& description, bool) {
  plat::sdk::QQShareMessage m;
  if (!url.empty()) {
    m = newsOrImage(url, imageData, title, description);
    // This flag is all that sets a QZone link apart from the same link shared to a chat.
    m.shareFlag = 1;
  } else {
    m.kind = plat::sdk::QQShareMessage::Kind::QZoneImages;
    m.images = {imageData};
    m.sentToQZone = true;
  }
  if (auto* c = tencentOAuth()) shareRequest_ = c->sendShare(m);
}

void QQLoginAndShare::onResp(const QQResponse& response) {
  if (response.type != 2) return;
  if (response.requestId != 0 && response.requestId != shareRequest_) return;  // a late answer
  // Resetting the id first means that a second response carrying the same non-zero id is ignored,
  // and that the completion may start another share.
  shareRequest_ = 0;
  if (shareFinish_) shareFinish_(response.result == "0");
}
