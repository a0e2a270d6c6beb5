/*
 * Runs Weibo logins and shares through the SDK client and turns the responses into the two stored
 * completions. A login goes from the authorize request through wbResponse, which keeps the token
 * and user id, to requestUser and request, which builds the dictionary for finishLogin. Request
 * ids sort out late SDK answers, while loginSerial_ does the same for the HTTP reply. Completions
 * are looked up when an answer arrives, so they must be set before that.
 */
#include "accounts/WBLoginAndShare.h"

#include "accounts/LoginFollowUp.h"
#include "base/GetPlist.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Log.h"
#include "platform/sdk/SdkClients.h"

WBLoginAndShare& WBLoginAndShare::loginAndShare() {
  static WBLoginAndShare* client = new WBLoginAndShare();  // lives for the whole run
  return *client;
}

plat::sdk::WeiboClient* WBLoginAndShare::client() {
  plat::sdk::WeiboClient* c = plat::sdk::clients().weibo.get();
  // The handler captures nothing and finds the instance again through loginAndShare(), so setting
  // it anew at each use is harmless.
  if (c) c->setResponseHandler([](const WBResponse& r) { WBLoginAndShare::loginAndShare().wbResponse(r); });
  return c;
}

void WBLoginAndShare::wbLoginWithRedirectURI(const std::string&, const plat::Value& userInfo) {
  // Raised before the new request goes out, so a users/show reply still under way for an earlier
  // login is dropped in requestUser.
  ++loginSerial_;
  if (auto* c = client())
    loginRequest_ = c->sendAuthorizeRequest(GetPlist::enumText("SinaRedirectURL"), "all", true, userInfo);
}

plat::sdk::WeiboMessage WBLoginAndShare::messageToShareWithTitle(const std::string& title, const plat::Bytes& imageData,
                                                                 bool) {
  plat::sdk::WeiboMessage m;
  m.text = title;  // the app carries no translations: the lookup gives the text itself
  m.imageData = imageData;
  return m;
}

void WBLoginAndShare::shareWithTitle(const std::string& title, const plat::Bytes& imageData,
                                     const plat::Value& userInfo, bool isLocal, const std::string& url,
                                     const std::string&) {
  plat::sdk::WeiboMessage m = messageToShareWithTitle(title + url, imageData, isLocal);
  m.redirectURI = GetPlist::enumText("SinaRedirectURL");
  m.scope = "all";
  // The token of the last login or share answer; empty if none has come yet.
  m.accessToken = wbtoken_;
  m.userInfo = userInfo;
  if (auto* c = client()) shareRequest_ = c->sendMessage(m);
}

void WBLoginAndShare::finishLogin(bool success, const plat::Value& info) {
  // Cleared before the completion runs: a completion that starts another login then keeps its new
  // request id.
  loginRequest_ = 0;
  if (loginFinish_) loginFinish_(success, info);
}

void WBLoginAndShare::wbResponse(const WBResponse& response) {
  bool ok = response.statusCode == 0;
  switch (response.kind) {
    case WBResponse::Kind::SendMessage:
      // An id of 0 names no request and is accepted. With 7 pending, 7 and 0 pass and 6 is
      // dropped.
      if (response.requestId != 0 && response.requestId != shareRequest_) break;  // a late answer
      shareRequest_ = 0;
      if (ok) {
        // A share answer may leave these fields empty; the stored login values then stay.
        if (!response.accessToken.empty()) wbtoken_ = response.accessToken;
        if (!response.userID.empty()) userID_ = response.userID;
      }
      if (shareFinish_) shareFinish_(ok);
      break;
    case WBResponse::Kind::Authorize:
      if (response.requestId != 0 && response.requestId != loginRequest_) {
        plat::log("Weibo: an answer to an older login is left alone");
        break;
      }
      if (!ok) {
        finishLogin(false, plat::Value());
      } else {
        // The login completion runs when Weibo's user record has arrived.
        wbtoken_ = response.accessToken;
        userID_ = response.userID;
        refreshToken_ = response.refreshToken;
        requestUser();
      }
      break;
    case WBResponse::Kind::Other:
      break;
  }
}

void WBLoginAndShare::requestUser() {
  // Copied into the callback, to be compared with the count at the time the reply arrives.
  const unsigned serial = loginSerial_;
  const std::string url = loginfollowup::address(plat::BuildSettings::get("weibo_api_base_url"), "/2/users/show.json",
                                                 {{"access_token", wbtoken_}, {"uid", userID_}});
  loginfollowup::getText(url, "Weibo users/show", [this, serial](std::optional<std::string> body) {
    if (serial != loginSerial_) return;  // a newer login took over
    if (!body) return finishLogin(false, plat::Value());
    request(*body);
  });
}

void WBLoginAndShare::request(const std::string& result) {
  std::optional<plat::Value> reply = plat::Value::fromJson(result);
  // Weibo's error form: {"error": ..., "error_code": N, "request": ...}.
  if (!reply || !reply->isDictionary() || reply->contains("error_code")) {
    plat::log("Weibo users/show failed: the reply is an error or no JSON object");
    finishLogin(false, plat::Value());
    return;
  }
  userInfoDic_ = *reply;
  plat::Value info = plat::Value::dictionary();
  // Empty values are left out, so a missing key tells the completion that nothing was received.
  if (!userID_.empty()) info["userid"] = userID_;
  if (!wbtoken_.empty()) info["token"] = wbtoken_;
  if (!refreshToken_.empty()) info["refreshToken"] = refreshToken_;
  for (auto [key, from] :
       {std::pair{"openid", "idstr"}, {"head_imgurl", "avatar_hd"}, {"city", "location"}, {"nickname", "screen_name"}})
    if (reply->contains(from)) info[key] = (*reply)[from];
  const plat::Value& g = (*reply)["gender"];
  // Anything but a string becomes empty text here and ends as "不详" below.
  const std::string gender = g.isString() ? g.asString() : std::string();
  info["sex"] = gender == "m" ? "男" : gender == "f" ? "女" : "不详";
  finishLogin(true, info);
}
