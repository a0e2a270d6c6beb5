// The WeChat, Weibo and QQ clients: registration (which may run on a background
// queue), the requests the app sends to their apps (authorise, send a message to
// a scene, launch a mini program), whether the app is installed, and the
// addresses the app is handed back from their apps (open-URL and universal
// links). Every request gets an id; the answer that comes back names it, so a
// caller can tell a late answer to an older request from the one it waits for.
//
// These apps do not exist on this platform: by default the clients are the
// absent ones of AbsentClients.h (not installed). The simulated clients are
// their test doubles (build setting `simulated_platform_apps`). They record
// every request (what each share carried can be read), and
// the simulated user answers later, on the main queue, as the real app does:
// by handing an address of the app's own scheme to the app's URL hand-off,
// which offers it to the clients (handleOpenURL), which then tell their
// receiver. What the user answers is scriptable, and defaults to the build
// setting `simulated_platform_answer`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/sdk/CallRecorder.h"

namespace plat::sdk {

// ---- the app's URL hand-off ----

// Where the answers of other apps arrive: the application delegate's open-URL
// handling (address, sending app). Installed at launch; unset, answers are lost
// as they are for an app that is not running.
using AppUrlHandoff = std::function<bool(const std::string& url, const std::string& sourceApplication)>;
void setAppUrlHandoff(AppUrlHandoff handoff);
bool handToApp(const std::string& url, const std::string& sourceApplication);

// ---- the simulated user ----

// What the simulated user does in the other app: approves, cancels, the app
// reports an error, or the user never comes back (no answer at all).
enum class SimulatedAnswer { Approve, Cancel, Error, None };
// The build setting `simulated_platform_answer` ("success", "cancel", "error",
// "none"); anything else ("approve" too) approves.
SimulatedAnswer simulatedAnswerSetting();

// Claims addresses that start with one of its prefixes.
struct ClaimedPrefixes {
  std::vector<std::string> prefixes;
  bool claims(const std::string& url) const {
    for (const std::string& p : prefixes)
      if (!p.empty() && url.compare(0, p.size(), p) == 0) return true;
    return false;
  }
};

// The query of an answer address as a map (values percent-decoded).
std::map<std::string, std::string> answerQuery(const std::string& url);

// ---- WeChat ----

// Who hears the WeChat app's answer to an address: the app's own response
// handler, or the payment's.
enum class WeChatReceiver { App, Payment };

// The scenes a message goes to.
inline constexpr int kWeChatSceneSession = 0;
inline constexpr int kWeChatSceneTimeline = 1;
inline constexpr int kWeChatSceneFavorite = 2;

// One media message (the send-message request is never plain text).
struct WeChatMediaMessage {
  enum class Kind { WebPage, Image, Music, Video, MiniProgram };
  Kind kind = Kind::WebPage;
  std::string title;  // empty: not set
  std::string description;
  Bytes thumbData;                                                           // the thumbnail as the message carries it
  int thumbWidth = 0, thumbHeight = 0;                                       // its pixel size (0 without one)
  std::string webpageUrl;                                                    // WebPage; MiniProgram: the fallback page
  Bytes imageData;                                                           // Image
  std::string musicUrl, musicLowBandUrl, musicDataUrl, musicLowBandDataUrl;  // Music
  std::string videoUrl, videoLowBandUrl;                                     // Video
  std::string userName, path;  // MiniProgram: the mini program and its page
  Bytes hdImageData;           // MiniProgram
  bool withShareTicket = false;
  int miniProgramType = 0;
};

// A response WeChat sends back to the app.
struct WeChatResponse {
  enum class Kind { SendMessage, Authorization, LaunchMiniProgram, Other };
  Kind kind = Kind::Other;
  int errCode = 0;     // 0 success, -2 cancelled by the user, other negative codes errors
  std::string code;    // authorisation code (Authorization)
  std::string state;   // the state the login sent (Authorization)
  long requestId = 0;  // the request it answers; 0 when it names none
};

class WeChatClient {
 public:
  virtual ~WeChatClient() = default;
  // True when the client accepted the registration.
  virtual bool registerApp(const std::string& appId, const std::string& universalLink) = 0;
  // True when the address was the WeChat app's answer (the receiver then hears it).
  virtual bool handleOpenURL(const std::string& url, WeChatReceiver receiver) = 0;
  virtual bool handleOpenUniversalLink(const std::string& webpageUrl) = 0;

  virtual bool isInstalled() = 0;
  // Each gives the request's id (0 when nothing could be sent).
  virtual long sendAuthRequest(const std::string& scope, const std::string& state) = 0;
  virtual long sendMessage(const WeChatMediaMessage& message, int scene) = 0;
  virtual long launchMiniProgram(const std::string& userName, const std::string& path, int miniProgramType) = 0;
  // Who hears the answers that handleOpenURL takes for `receiver`.
  virtual void setResponseHandler(WeChatReceiver receiver, std::function<void(const WeChatResponse&)> handler) = 0;
};

// ---- Weibo ----

struct WeiboResponse {
  enum class Kind { SendMessage, Authorize, Other };
  Kind kind = Kind::Other;
  int statusCode = 0;  // 0 success, -1 cancelled by the user, other codes errors
  std::string accessToken;
  std::string userID;
  std::string refreshToken;
  long requestId = 0;
};

// One post: its text and picture, with the authorisation it is sent under.
struct WeiboMessage {
  std::string text;
  Bytes imageData;
  std::string redirectURI;
  std::string scope;
  std::string accessToken;
  Value userInfo;
};

class WeiboClient {
 public:
  virtual ~WeiboClient() = default;
  virtual void enableDebugMode(bool on) = 0;
  virtual bool registerApp(const std::string& appKey) = 0;
  virtual bool handleOpenURL(const std::string& url) = 0;

  virtual bool isInstalled() = 0;
  // The authorise request; `webFallback` shows a web page where the app is missing.
  virtual long sendAuthorizeRequest(const std::string& redirectURI, const std::string& scope, bool webFallback,
                                    const Value& userInfo) = 0;
  virtual long sendMessage(const WeiboMessage& message) = 0;
  virtual void setResponseHandler(std::function<void(const WeiboResponse&)> handler) = 0;
};

// ---- QQ ----

// One share to a QQ chat or to QZone.
struct QQShareMessage {
  enum class Kind { News, Image, QZoneImages };
  Kind kind = Kind::News;
  std::string url, title, description;
  Bytes previewImageData;     // News, Image
  Bytes imageData;            // Image
  std::vector<Bytes> images;  // QZoneImages
  int shareFlag = 0;          // News: 1 sends to QZone
  bool sentToQZone = false;   // through the send-to-QZone operation
};

// A response of the QQ share interface.
struct QQResponse {
  int type = 0;        // 2: a share's answer
  std::string result;  // "0" means success
  long requestId = 0;
};

// What the QQ authorisation client tells its delegate.
struct QQLoginDelegate {
  std::function<void(long requestId)> didLogin;
  std::function<void(long requestId, bool cancelled)> didNotLogin;
  std::function<void(long requestId)> didNotNetWork;
  // The user-info reply (JSON) with the library's return code (0 success).
  std::function<void(const Value& reply, int retCode)> getUserInfoResponse;
};

class QQClient {
 public:
  virtual ~QQClient() = default;
  // The login client's handling, its "can handle" question, and the share
  // interface's handling of an address.
  virtual bool handleOpenURL(const std::string& url) = 0;
  virtual bool canHandleOpenURL(const std::string& url) = 0;
  virtual bool handleShareOpenURL(const std::string& url) = 0;
  virtual bool canHandleUniversalLink(const std::string& webpageUrl) = 0;
  virtual bool handleUniversalLink(const std::string& webpageUrl) = 0;

  // The authorisation client made with the app id and its delegate.
  virtual void setAppId(const std::string& appId, QQLoginDelegate delegate) = 0;
  virtual bool isInstalled() = 0;
  virtual long authorize(const std::vector<std::string>& permissions, bool inSafari) = 0;
  virtual bool incrAuthWithPermissions(const std::vector<std::string>& permissions) = 0;
  // The open id and access token of the last authorisation.
  virtual std::string openId() = 0;
  virtual std::string accessToken() = 0;
  // Asks QQ for the user; the answer goes to the delegate's getUserInfoResponse.
  virtual bool getUserInfo() = 0;
  virtual long sendShare(const QQShareMessage& message) = 0;
  virtual void setShareResponseHandler(std::function<void(const QQResponse&)> handler) = 0;
};

// ---- the simulated clients ----

// What a simulated app does with each request, and how it answers.
class SimulatedApp {
 public:
  // The next answers, in order; when none is queued, `answer`, else the build setting.
  std::vector<SimulatedAnswer> queuedAnswers;
  std::optional<SimulatedAnswer> answer;
  bool installed = true;
  CallRecorder recorder;

 protected:
  SimulatedAnswer nextAnswer();
  long nextId() { return ++lastId_; }
  // Hands the address to the app on the main queue (later, never inside the request).
  static void answerLater(std::string url, std::string sourceApplication);

 private:
  long lastId_ = 0;
};

// WeChat answers under the scheme of its registered app id.
class SimulatedWeChatClient : public WeChatClient, public SimulatedApp {
 public:
  bool registerApp(const std::string& appId, const std::string& universalLink) override;
  bool handleOpenURL(const std::string& url, WeChatReceiver receiver) override;
  bool handleOpenUniversalLink(const std::string& webpageUrl) override;
  bool isInstalled() override { return installed; }
  long sendAuthRequest(const std::string& scope, const std::string& state) override;
  long sendMessage(const WeChatMediaMessage& message, int scene) override;
  long launchMiniProgram(const std::string& userName, const std::string& path, int miniProgramType) override;
  void setResponseHandler(WeChatReceiver receiver, std::function<void(const WeChatResponse&)> handler) override;

  // Addresses the client claims besides its own answers.
  ClaimedPrefixes openUrls, paymentUrls, universalLinks;
  std::string appId;
  // The authorisation code an approving user's answer carries.
  std::string authCode = "simulated-code";
  // Every message sent, with its scene.
  std::vector<std::pair<WeChatMediaMessage, int>> sentMessages;

 private:
  void answerRequest(const char* kind, long id, SimulatedAnswer a, const std::string& extra);
  std::function<void(const WeChatResponse&)> appHandler_, paymentHandler_;
};

class SimulatedWeiboClient : public WeiboClient, public SimulatedApp {
 public:
  void enableDebugMode(bool on) override { recorder.record({"enableDebugMode", on ? "1" : "0"}); }
  bool registerApp(const std::string& appKey) override;
  bool handleOpenURL(const std::string& url) override;
  bool isInstalled() override { return installed; }
  long sendAuthorizeRequest(const std::string& redirectURI, const std::string& scope, bool webFallback,
                            const Value& userInfo) override;
  long sendMessage(const WeiboMessage& message) override;
  void setResponseHandler(std::function<void(const WeiboResponse&)> handler) override { handler_ = std::move(handler); }

  ClaimedPrefixes openUrls;
  std::string appKey;
  // What an approving user's authorisation carries (a test's; nothing by default:
  // the user is the one the "users/show" service answers).
  std::string accessToken, userID, refreshToken;
  std::vector<WeiboMessage> sentMessages;

 private:
  std::function<void(const WeiboResponse&)> handler_;
};

class SimulatedQQClient : public QQClient, public SimulatedApp {
 public:
  bool handleOpenURL(const std::string& url) override;
  bool canHandleOpenURL(const std::string& url) override;
  bool handleShareOpenURL(const std::string& url) override;
  bool canHandleUniversalLink(const std::string& webpageUrl) override;
  bool handleUniversalLink(const std::string& webpageUrl) override;
  void setAppId(const std::string& id, QQLoginDelegate delegate) override;
  bool isInstalled() override { return installed; }
  long authorize(const std::vector<std::string>& permissions, bool inSafari) override;
  bool incrAuthWithPermissions(const std::vector<std::string>& permissions) override;
  std::string openId() override { return openId_; }
  std::string accessToken() override { return accessToken_; }
  bool getUserInfo() override;
  long sendShare(const QQShareMessage& message) override;
  void setShareResponseHandler(std::function<void(const QQResponse&)> handler) override {
    shareHandler_ = std::move(handler);
  }

  ClaimedPrefixes openUrls, handledUrls, shareUrls, universalLinks;
  std::string appId;
  // What an approving user's authorisation carries (a test's; nothing by default).
  std::string grantedOpenId, grantedAccessToken;
  // QQ's user-info reply as a test scripts it; null: the library asks QQ's open
  // API (`qq_open_api_base_url`, "/user/get_user_info") for it, and a failed
  // request answers with a non-zero code.
  Value userInfoReply;
  int userInfoRetCode = 0;
  std::vector<QQShareMessage> sentShares;

 private:
  std::string scheme() const { return "tencent" + appId + "://"; }
  QQLoginDelegate delegate_;
  std::function<void(const QQResponse&)> shareHandler_;
  std::string openId_, accessToken_;
};

}  // namespace plat::sdk
