// Logins from the page: the platform is chosen by its code, the platform's
// client starts the authorisation, and the login completion answers the page
// (JSON text of the user info, or "" on failure) or loads the forward address.
#include <array>
#include <string>

#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "base/GetPlist.h"
#include "base/ReadUrlScheme.h"
#include "platform/foundation/Log.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// Per platform: how the login that waits answers when a newer one replaces it,
// and a count that tells a completion whether it is still the current one.
struct PendingLogin {
  // Doubles as the "still waiting" mark: it is empty before the first login and again after an
  // answer.
  std::function<void()> replaced;
  unsigned serial = 0;
};
// One table for the whole process, not one per container: a login started in one container
// replaces the waiting login of another on the same platform.
std::array<PendingLogin, 3>& pendingLogins() {
  static std::array<PendingLogin, 3> pending;
  return pending;
}
// The enum value is the index, so a new platform needs a larger array as well.
PendingLogin& pendingFor(LoginPlatform p) { return pendingLogins()[static_cast<std::size_t>(p)]; }

// A missing id and an empty one count the same: the platform is not configured.
bool hasId(const std::optional<std::string>& id) { return id && !id->empty(); }

}  // namespace

const std::vector<std::string>& PWKWebView::qqLoginPermissions() {
  static const std::vector<std::string> permissions = {
      "get_user_info",  "get_simple_userinfo", "add_album",  "add_topic",    "check_page_fans",  "get_info",
      "get_other_info", "list_album",          "upload_pic", "get_vip_info", "get_vip_rich_info"};
  return permissions;
}

void PWKWebView::jsLoginMsg(const LoginMsg& msg, const plat::FrameInfo& frame) {
  std::optional<LoginPlatform> platform = loginPlatformFromCode(msg.platform);
  if (!platform) return;  // an unknown platform: no answer
  auto alert = [this](const char* title) {
    FeatureOffAlert a;
    a.form = AlertForm::Standalone;
    a.title = title;
    a.message.clear();
    alerts_.show(a);
  };
  // The client of a platform is started only if its app id is configured; otherwise the alert
  // names what is missing and no pending login is recorded.
  switch (*platform) {
    case LoginPlatform::WeChat:
      if (hasId(ReadUrlScheme::getWXID())) return wxLoginAction(msg, frame);
      return alert("没有设置微信APPID");
    case LoginPlatform::QQ:
      if (hasId(ReadUrlScheme::getQQID())) return qqLoginAction(msg, frame);
      return alert("没有设置腾讯APPID");
    case LoginPlatform::Weibo:
      if (hasId(ReadUrlScheme::getWBID())) return wbLoginAction(msg, frame);
      return alert("没有设置微博APPKEY");
  }
}

void PWKWebView::wxLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame) {
  WXLoginAndShare::loginAndShare().wxLoginWithScope("snsapi_userinfo", "123");
  installLoginCompletion(LoginPlatform::WeChat, msg, frame);
}

void PWKWebView::qqLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame) {
  QQLoginAndShare::loginAndShare().authorize(qqLoginPermissions(), false);
  installLoginCompletion(LoginPlatform::QQ, msg, frame);
}

void PWKWebView::wbLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame) {
  WBLoginAndShare::loginAndShare().wbLoginWithRedirectURI(GetPlist::enumText("SinaRedirectURL"), plat::Value());
  installLoginCompletion(LoginPlatform::Weibo, msg, frame);
}

// Makes this login the current one of its platform: the waiting one is answered first, then the
// new entry is recorded, and last the platform's client gets the completion.
void PWKWebView::installLoginCompletion(LoginPlatform platform, const LoginMsg& msg, const plat::FrameInfo& frame) {
  std::weak_ptr<PWKWebView> weak = self();
  PendingLogin& pending = pendingFor(platform);
  if (pending.replaced) {
    // Moved out and cleared before the call, so the slot is already empty while the old login's
    // answer runs.
    auto replaced = std::move(pending.replaced);
    pending.replaced = nullptr;
    replaced();
  }
  // The first login gets 1 and the next 2; a late completion that still carries 1 no longer
  // matches and is ignored.
  const unsigned serial = ++pending.serial;
  // A replaced login looks to its page like a failed one: the frame that asked gets "".
  pending.replaced = [weak, msg, frame] {
    if (auto c = weak.lock()) JSSDKManager::callBackFrame(c->myWebView(), frame, msg.callbackMethod, "");
  };
  auto completion = [weak, platform, msg, frame, serial](bool success, const plat::Value& info) {
    PendingLogin& p = pendingFor(platform);
    if (p.serial != serial || !p.replaced) return;  // replaced, or answered already
    // Cleared before the result is handled, so a second call of the same completion stops at the
    // check above.
    p.replaced = nullptr;
    // If the container has gone, the login counts as answered but nobody is told.
    if (auto c = weak.lock()) c->loginFinished(platform, msg, frame, success, info);
  };
  switch (platform) {
    case LoginPlatform::WeChat:
      WXLoginAndShare::loginAndShare().setLonginFinishi(completion);
      break;
    case LoginPlatform::QQ:
      QQLoginAndShare::loginAndShare().setLonginFinishi(completion);
      break;
    case LoginPlatform::Weibo:
      WBLoginAndShare::loginAndShare().setLonginFinishi(completion);
      break;
  }
}

void PWKWebView::loginFinished(LoginPlatform platform, const LoginMsg& msg, const plat::FrameInfo& frame, bool success,
                               const plat::Value& info) {
  // The forward address and the user info carry tokens: neither is logged.
  const bool forward = isForwardAddress(msg.forwardurl);
  if (!msg.forwardurl.empty() && !forward) plat::log("login: the forward address is no web address; the page answers");
  if (success && forward) {
    plat::logf("login through %s: loading the forward address", loginPlatformWord(platform));
    // The container's top web view leaves for the address, which is built from the platform and
    // the user info; the page function is not called.
    myWebView()->load(plat::URLRequest(loginForwardUrl(msg.forwardurl, platform, info)));
  } else if (success) {
    // Info that is no dictionary is replaced by an empty one, so the page gets at least the
    // platform.
    plat::Value answer = info.isDictionary() ? info : plat::Value::dictionary();
    answer["platform"] = loginPlatformWord(platform);
    std::string text = dataTOjsonString(answer);
    // The pretty form spreads over several lines, and these breaks must not reach the call into
    // the page. Breaks inside values are not affected, as JSON writes them escaped.
    std::erase(text, '\n');
    plat::logf("login through %s: answering the page", loginPlatformWord(platform));
    JSSDKManager::callBackFrame(myWebView(), frame, msg.callbackMethod, text);
  } else if (forward) {
    // After a failure the address is loaded just as the page gave it, with no login data added.
    myWebView()->load(plat::URLRequest(msg.forwardurl));
  } else {
    JSSDKManager::callBackFrame(myWebView(), frame, msg.callbackMethod, "");
  }
}
