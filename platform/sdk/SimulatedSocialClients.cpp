// The simulated WeChat, Weibo and QQ apps. A request is recorded; the simulated
// user's answer comes back later on the main queue as an address of the app's
// own scheme through the app's URL hand-off, as the real apps answer. Each
// answer address names the request it answers ("request=<id>").
#include <cstdlib>
#include <mutex>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/sdk/SimulatedOutbox.h"
#include "platform/sdk/SocialClients.h"

namespace plat::sdk {

namespace {

// Guards the slot below, which is written by setAppUrlHandoff and read by handToApp, possibly on
// different threads.
std::mutex gHandoffMutex;
AppUrlHandoff& handoffSlot() {
  static AppUrlHandoff handoff;
  return handoff;
}

// The library's return code of a user-info request that got no readable reply.
constexpr int kQQUserInfoFailed = -1;

// An empty prefix matches nothing, and a text shorter than the prefix compares unequal rather than
// failing.
bool startsWith(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// A missing or non-numeric id reads as 0. nextId starts at 1, so 0 cannot be mistaken for a real
// request.
long idOf(const std::map<std::string, std::string>& q) {
  auto it = q.find("request");
  return it == q.end() ? 0 : std::atol(it->second.c_str());
}

// An absent or non-numeric value also reads as 0, the same number the answers use for success.
int intOf(const std::map<std::string, std::string>& q, const char* key) {
  auto it = q.find(key);
  return it == q.end() ? 0 : std::atoi(it->second.c_str());
}

std::string textOf(const std::map<std::string, std::string>& q, const char* key) {
  auto it = q.find(key);
  return it == q.end() ? std::string() : it->second;
}

// These words are more than log text: the QQ login puts them into its answer address and
// handleOpenURL compares against them, so both ends must change together.
const char* answerWord(SimulatedAnswer a) {
  switch (a) {
    case SimulatedAnswer::Approve:
      return "approve";
    case SimulatedAnswer::Cancel:
      return "cancel";
    case SimulatedAnswer::Error:
      return "error";
    case SimulatedAnswer::None:
      return "none";
  }
  return "none";
}

// The part of an address between "://" and "?".
std::string answerKind(const std::string& url, const std::string& prefix) {
  std::string rest = url.substr(prefix.size());
  return rest.substr(0, rest.find('?'));
}

// The word becomes "kind" in the outbox JSON, so a test reading those files depends on its
// spelling.
const char* kindWord(WeChatMediaMessage::Kind k) {
  switch (k) {
    case WeChatMediaMessage::Kind::WebPage:
      return "webpage";
    case WeChatMediaMessage::Kind::Image:
      return "image";
    case WeChatMediaMessage::Kind::Music:
      return "music";
    case WeChatMediaMessage::Kind::Video:
      return "video";
    case WeChatMediaMessage::Kind::MiniProgram:
      return "miniprogram";
  }
  return "";
}

const char* kindWord(QQShareMessage::Kind k) {
  switch (k) {
    case QQShareMessage::Kind::News:
      return "news";
    case QQShareMessage::Kind::Image:
      return "image";
    case QQShareMessage::Kind::QZoneImages:
      return "qzoneimages";
  }
  return "";
}

}  // namespace

void setAppUrlHandoff(AppUrlHandoff handoff) {
  std::lock_guard lock(gHandoffMutex);
  handoffSlot() = std::move(handoff);
}

bool handToApp(const std::string& url, const std::string& sourceApplication) {
  AppUrlHandoff handoff;
  {
    // The hand-off is copied under the lock and called after it is released, so it may itself call
    // setAppUrlHandoff or handToApp without deadlock. With none installed the result is false.
    std::lock_guard lock(gHandoffMutex);
    handoff = handoffSlot();
  }
  return handoff && handoff(url, sourceApplication);
}

SimulatedAnswer simulatedAnswerSetting() {
  // Case is ignored, and an unset or unknown value falls through to approval.
  const std::string v = plat::asciiLower(BuildSettings::get("simulated_platform_answer"));
  if (v == "cancel") return SimulatedAnswer::Cancel;
  if (v == "error") return SimulatedAnswer::Error;
  if (v == "none") return SimulatedAnswer::None;
  return SimulatedAnswer::Approve;
}

std::map<std::string, std::string> answerQuery(const std::string& url) {
  std::map<std::string, std::string> out;
  const std::size_t q = url.find('?');
  if (q == std::string::npos) return out;
  // These views point into the caller's string, so no text is copied until a pair is decoded. A
  // fragment after "#" is cut off first, so it cannot leak into the last value.
  std::string_view rest = std::string_view(url).substr(q + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    std::string_view pair = rest.substr(0, rest.find('&'));
    // Drops the pair and the "&" after it. The last pair has no "&", so min stops the cut at the
    // end: for "a=1&b" the first round removes 4 characters, the second 1 instead of 2.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    const std::size_t eq = pair.find('=');
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. Only the
    // first "=" splits; a pair without one becomes a key with an empty value, and a repeated key
    // keeps its last value.
    out[percentDecode(pair.substr(0, eq))] =
        eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
  }
  return out;
}

// Consumes one queued answer per call, so a request must call it exactly once or the script slips
// out of step with the requests.
SimulatedAnswer SimulatedApp::nextAnswer() {
  if (!queuedAnswers.empty()) {
    SimulatedAnswer a = queuedAnswers.front();
    queuedAnswers.erase(queuedAnswers.begin());
    return a;
  }
  return answer.value_or(simulatedAnswerSetting());
}

void SimulatedApp::answerLater(std::string url, std::string sourceApplication) {
  // The closure owns both strings because the request has returned by the time it runs. The
  // hand-off is looked up then too, so one installed after the request still receives the answer.
  plat::dispatchMain([url = std::move(url), source = std::move(sourceApplication)] { handToApp(url, source); });
}

// ---- WeChat ----

bool SimulatedWeChatClient::registerApp(const std::string& id, const std::string& universalLink) {
  // Recorded before the check, so refused registrations show up as well. An empty id is refused
  // and leaves the earlier one in place.
  recorder.record({"registerApp", id, universalLink});
  if (!id.empty()) appId = id;
  return !id.empty();
}

void SimulatedWeChatClient::answerRequest(const char* kind, long id, SimulatedAnswer a, const std::string& extra) {
  if (a == SimulatedAnswer::None) return;
  // Approve, Cancel and Error become 0, -2 and -1, which handleOpenURL passes on unchanged as
  // errCode.
  const int errCode = a == SimulatedAnswer::Approve ? 0 : a == SimulatedAnswer::Cancel ? -2 : -1;
  std::string url = (appId.empty() ? std::string("wxsimulated") : appId) + "://" + kind +
                    "?request=" + std::to_string(id) + "&errCode=" + std::to_string(errCode);
  // Only an approval carries the extra fields, so a cancelled or failed login comes back without
  // code or state.
  if (errCode == 0) url += extra;
  answerLater(std::move(url), "com.tencent.xin");
}

long SimulatedWeChatClient::sendAuthRequest(const std::string& scope, const std::string& state) {
  const long id = nextId();
  // The answer is settled when the request is made; changing `answer` afterwards does not affect
  // one already on its way.
  const SimulatedAnswer a = nextAnswer();
  recorder.record({"sendAuthRequest", scope, state, answerWord(a)});
  // Encoding lets a state that contains "&" or "=" come back intact through answerQuery.
  answerRequest("oauth", id, a, "&code=" + percentEncode(authCode) + "&state=" + percentEncode(state));
  return id;
}

long SimulatedWeChatClient::sendMessage(const WeChatMediaMessage& message, int scene) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  recorder.record(
      {"sendMessage", std::to_string(static_cast<int>(message.kind)), std::to_string(scene), answerWord(a)});
  sentMessages.emplace_back(message, scene);
  // Runs before the answer is sent and whatever it is, so a message the user never answers still
  // reaches the outbox. The byte pointers refer to `message` and need to live only for this call.
  writeToOutbox("wechat",
                Value::Dictionary{{"kind", kindWord(message.kind)},
                                  {"scene", static_cast<double>(scene)},
                                  {"title", message.title},
                                  {"description", message.description},
                                  {"webpageUrl", message.webpageUrl},
                                  {"musicUrl", message.musicUrl},
                                  {"musicDataUrl", message.musicDataUrl},
                                  {"videoUrl", message.videoUrl},
                                  {"userName", message.userName},
                                  {"path", message.path}},
                {{"thumb", &message.thumbData}, {"image", &message.imageData}, {"hdImage", &message.hdImageData}});
  answerRequest("send", id, a, "");
  return id;
}

long SimulatedWeChatClient::launchMiniProgram(const std::string& userName, const std::string& path, int type) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  recorder.record({"launchMiniProgram", userName, path, std::to_string(type), answerWord(a)});
  answerRequest("launch", id, a, "");
  return id;
}

// The conditional selects the member itself, so the assignment replaces one receiver's handler and
// leaves the other alone.
void SimulatedWeChatClient::setResponseHandler(WeChatReceiver receiver,
                                               std::function<void(const WeChatResponse&)> handler) {
  (receiver == WeChatReceiver::App ? appHandler_ : paymentHandler_) = std::move(handler);
}

// Only the App receiver has an address parsed as an answer; for Payment the result comes from
// paymentUrls alone. An answer counts as handled even when no handler is set.
bool SimulatedWeChatClient::handleOpenURL(const std::string& url, WeChatReceiver receiver) {
  recorder.record({receiver == WeChatReceiver::App ? "handleOpenURL" : "handleOpenURL payment", url});
  const std::string own = (appId.empty() ? std::string("wxsimulated") : appId) + "://";
  if (receiver == WeChatReceiver::App && startsWith(url, own)) {
    // The kind is the part before "?", the word answerRequest was given; an unfamiliar one becomes
    // Other but is still delivered.
    const std::string kind = answerKind(url, own);
    const auto q = answerQuery(url);
    WeChatResponse r;
    r.kind = kind == "oauth"    ? WeChatResponse::Kind::Authorization
             : kind == "send"   ? WeChatResponse::Kind::SendMessage
             : kind == "launch" ? WeChatResponse::Kind::LaunchMiniProgram
                                : WeChatResponse::Kind::Other;
    r.errCode = intOf(q, "errCode");
    r.code = textOf(q, "code");
    r.state = textOf(q, "state");
    r.requestId = idOf(q);
    if (appHandler_) {
      auto handler = appHandler_;  // the handler may replace itself
      handler(r);
    }
    return true;
  }
  return (receiver == WeChatReceiver::App ? openUrls : paymentUrls).claims(url);
}

bool SimulatedWeChatClient::handleOpenUniversalLink(const std::string& webpageUrl) {
  // A universal link is only matched against the prefixes; no response handler is told.
  recorder.record({"handleOpenUniversalLink", webpageUrl});
  return universalLinks.claims(webpageUrl);
}

// ---- Weibo ----

bool SimulatedWeiboClient::registerApp(const std::string& key) {
  recorder.record({"registerApp", key});
  // The key also forms the "wb<key>" scheme, so it decides which addresses handleOpenURL takes as
  // answers.
  if (!key.empty()) appKey = key;
  return !key.empty();
}

long SimulatedWeiboClient::sendAuthorizeRequest(const std::string& redirectURI, const std::string& scope,
                                                bool webFallback, const Value& userInfo) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  recorder.record(
      {"sendAuthorizeRequest", redirectURI, scope, webFallback ? "1" : "0", userInfo.toJson(), answerWord(a)});
  if (a == SimulatedAnswer::None) return id;
  // A failed authorisation reports -3, while a failed post below reports -2; approval and
  // cancellation use 0 and -1 in both.
  const int status = a == SimulatedAnswer::Approve ? 0 : a == SimulatedAnswer::Cancel ? -1 : -3;
  std::string url =
      "wb" + appKey + "://response?kind=auth&request=" + std::to_string(id) + "&statusCode=" + std::to_string(status);
  if (status == 0)
    url += "&access_token=" + percentEncode(accessToken) + "&uid=" + percentEncode(userID) +
           "&refresh_token=" + percentEncode(refreshToken);
  answerLater(std::move(url), "com.sina.weibo");
  return id;
}

long SimulatedWeiboClient::sendMessage(const WeiboMessage& message) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  recorder.record({"sendMessage", message.text, answerWord(a)});
  // Kept whole, including the authorisation fields, whereas the outbox gets just the text and
  // picture.
  sentMessages.push_back(message);
  writeToOutbox("weibo", Value::Dictionary{{"text", message.text}}, {{"image", &message.imageData}});
  if (a == SimulatedAnswer::None) return id;
  const int status = a == SimulatedAnswer::Approve ? 0 : a == SimulatedAnswer::Cancel ? -1 : -2;
  answerLater(
      "wb" + appKey + "://response?kind=send&request=" + std::to_string(id) + "&statusCode=" + std::to_string(status),
      "com.sina.weibo");
  return id;
}

bool SimulatedWeiboClient::handleOpenURL(const std::string& url) {
  recorder.record({"handleOpenURL", url});
  const std::string own = "wb" + appKey + "://response";
  // Without a registered key no address counts as an answer, and only openUrls can claim it.
  if (!appKey.empty() && startsWith(url, own)) {
    const auto q = answerQuery(url);
    WeiboResponse r;
    const std::string kind = textOf(q, "kind");
    r.kind = kind == "auth"   ? WeiboResponse::Kind::Authorize
             : kind == "send" ? WeiboResponse::Kind::SendMessage
                              : WeiboResponse::Kind::Other;
    r.statusCode = intOf(q, "statusCode");
    r.accessToken = textOf(q, "access_token");
    r.userID = textOf(q, "uid");
    r.refreshToken = textOf(q, "refresh_token");
    r.requestId = idOf(q);
    if (handler_) {
      // Calling a copy keeps the running function alive if it installs a new handler through
      // setResponseHandler.
      auto handler = handler_;
      handler(r);
    }
    return true;
  }
  return openUrls.claims(url);
}

// ---- QQ ----

void SimulatedQQClient::setAppId(const std::string& id, QQLoginDelegate delegate) {
  // The id is part of scheme(), so an answer addressed under an earlier id is no longer recognised
  // once this changes.
  appId = id;
  delegate_ = std::move(delegate);
}

long SimulatedQQClient::authorize(const std::vector<std::string>& permissions, bool inSafari) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  std::string joined;
  // The comma goes in only once something has been joined: "a" and "b" give "a,b".
  for (const auto& p : permissions) joined += (joined.empty() ? "" : ",") + p;
  recorder.record({"authorize", joined, inSafari ? "1" : "0", answerWord(a)});
  // The address carries the answer word but no token; handleOpenURL takes the granted values when
  // the answer arrives, so a test may still set them after this call.
  if (a != SimulatedAnswer::None)
    answerLater(scheme() + "auth?request=" + std::to_string(id) + "&answer=" + answerWord(a), "com.tencent.mqq");
  return id;
}

bool SimulatedQQClient::incrAuthWithPermissions(const std::vector<std::string>& permissions) {
  std::string joined;
  for (const auto& p : permissions) joined += (joined.empty() ? "" : ",") + p;
  // This is recorded and nothing more: it takes no request id, uses up no queued answer and sends
  // no address.
  recorder.record({"incrAuthWithPermissions", joined});
  return true;
}

bool SimulatedQQClient::getUserInfo() {
  recorder.record({"getUserInfo"});
  // Both reply paths capture this copy and not the client, so a later setAppId does not redirect a
  // pending reply, and the reply does not need the client to be alive.
  QQLoginDelegate d = delegate_;
  if (!userInfoReply.isNull()) {
    const Value reply = userInfoReply;
    const int ret = userInfoRetCode;
    // The scripted reply is posted, not called directly, so the delegate hears it after
    // getUserInfo has returned, as with a network reply. Reply and code are copies, so rescripting
    // them does not alter one under way.
    plat::dispatchMain([d, reply, ret] {
      if (d.getUserInfoResponse) d.getUserInfoResponse(reply, ret);
    });
    return true;
  }
  // As the library does: QQ's open API answers who the user is.
  HttpRequest request;
  // The token and open id come from the last approved login answer; before one has arrived they
  // are empty.
  request.url = BuildSettings::get("qq_open_api_base_url") +
                "/user/get_user_info?access_token=" + percentEncode(accessToken_) +
                "&oauth_consumer_key=" + percentEncode(appId) + "&openid=" + percentEncode(openId_);
  HttpClient::send(std::move(request), [d](HttpResult result) {
    std::optional<Value> reply;
    // Only a 2xx body is parsed. A transport failure or any other status leaves the reply unset,
    // which ends in the failure call below.
    if (result.ok() && result.response.status >= 200 && result.response.status < 300)
      reply = Value::fromJson(result.response.body);
    if (!d.getUserInfoResponse) return;
    // The return code is the reply's own "ret" field. If the body is not a JSON object, the
    // delegate gets an empty dictionary with -1, so it hears of a failure too.
    if (reply && reply->isDictionary())
      d.getUserInfoResponse(*reply, static_cast<int>((*reply)["ret"].asInteger()));
    else
      d.getUserInfoResponse(Value::dictionary(), kQQUserInfoFailed);
  });
  return true;
}

long SimulatedQQClient::sendShare(const QQShareMessage& message) {
  const long id = nextId();
  const SimulatedAnswer a = nextAnswer();
  // sentToQZone changes the recorded operation name, but the answer comes back the same way for
  // both.
  recorder.record({message.sentToQZone ? "sendToQZone" : "sendShare", std::to_string(static_cast<int>(message.kind)),
                   answerWord(a)});
  sentShares.push_back(message);
  {
    std::vector<std::pair<std::string, const Bytes*>> bytes = {{"preview", &message.previewImageData},
                                                               {"image", &message.imageData}};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < message.images.size(); ++i) names.push_back("images" + std::to_string(i));
    // The image bytes are passed by pointer, not copied, so message.images must stay unchanged
    // until writeToOutbox returns. Two pictures become the fields "images0" and "images1", in
    // order.
    for (std::size_t i = 0; i < message.images.size(); ++i) bytes.emplace_back(names[i], &message.images[i]);
    // "qzone" is true for either route there: the separate operation, or share flag 1.
    writeToOutbox("qq",
                  Value::Dictionary{{"kind", kindWord(message.kind)},
                                    {"url", message.url},
                                    {"title", message.title},
                                    {"description", message.description},
                                    {"qzone", message.sentToQZone || message.shareFlag == 1}},
                  bytes);
  }
  if (a != SimulatedAnswer::None) {
    // The code travels as text and stays text in QQResponse::result, so a receiver compares it
    // with "0" and not with a number.
    const char* result = a == SimulatedAnswer::Approve ? "0" : a == SimulatedAnswer::Cancel ? "-4" : "-1";
    answerLater(scheme() + "share?request=" + std::to_string(id) + "&result=" + result, "com.tencent.mqq");
  }
  return id;
}

bool SimulatedQQClient::handleOpenURL(const std::string& url) {
  recorder.record({"handleOpenURL", url});
  // The login and share answers have the same scheme; "auth?" here and "share?" in
  // handleShareOpenURL keep each from taking the other's.
  if (startsWith(url, scheme() + "auth?")) {
    const auto q = answerQuery(url);
    const long id = idOf(q);
    const std::string a = textOf(q, "answer");
    if (a == "approve") {
      // Both values are stored before didLogin runs, so the delegate can already read openId() and
      // accessToken() inside the callback.
      openId_ = grantedOpenId;
      accessToken_ = grantedAccessToken;
      if (delegate_.didLogin) delegate_.didLogin(id);
    } else if (delegate_.didNotLogin) {
      // Anything except "approve" means no login, and `cancelled` is true only for "cancel";
      // "error" or a missing word gives false. Earlier credentials are kept.
      delegate_.didNotLogin(id, a == "cancel");
    }
    return true;
  }
  return openUrls.claims(url);
}

bool SimulatedQQClient::canHandleOpenURL(const std::string& url) {
  recorder.record({"canHandleOpenURL", url});
  // Consults handledUrls alone, so the client's own answer addresses are claimed here only if a
  // test lists their prefix.
  return handledUrls.claims(url);
}

bool SimulatedQQClient::handleShareOpenURL(const std::string& url) {
  recorder.record({"handleShareOpenURL", url});
  if (startsWith(url, scheme() + "share?")) {
    const auto q = answerQuery(url);
    QQResponse r;
    // Marks the response as the answer to a share.
    r.type = 2;
    r.result = textOf(q, "result");
    r.requestId = idOf(q);
    if (shareHandler_) {
      // Copied for the same reason as the Weibo handler: it may replace itself while running.
      auto handler = shareHandler_;
      handler(r);
    }
    return true;
  }
  return shareUrls.claims(url);
}

bool SimulatedQQClient::canHandleUniversalLink(const std::string& webpageUrl) {
  recorder.record({"canHandleUniversalLink", webpageUrl});
  return universalLinks.claims(webpageUrl);
}

bool SimulatedQQClient::handleUniversalLink(const std::string& webpageUrl) {
  recorder.record({"handleUniversalLink", webpageUrl});
  // Uses the same list as canHandleUniversalLink, so the two agree while the list is unchanged;
  // only the recorded name differs.
  return universalLinks.claims(webpageUrl);
}

}  // namespace plat::sdk
