// One login request of a page, and the platform codes of logins and shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

struct LoginMsg {
  std::string platform;  // "WEIXIN", "QQ" or "SINA", any case
  std::string forwardurl;
  std::string callbackMethod;
};

enum class LoginPlatform { WeChat, QQ, Weibo };

// The platform of a login code, matched after upper-casing; nothing for others.
std::optional<LoginPlatform> loginPlatformFromCode(std::string_view code);
// The word that results carry: "weixin", "qq" or "sina".
const char* loginPlatformWord(LoginPlatform platform);

// A forward address counts only when it is an http(s) address; any other text
// is treated as none (the page function gets the answer instead).
bool isForwardAddress(std::string_view forwardurl);
// The address loaded after a successful login: the forward address, "?" (or "&"
// when it has a query already) "platform=" the platform word, then "&key=value"
// for every entry of the user info in its order, keys and values escaped as
// query components. Dictionaries and arrays: left out for Weibo, JSON text for
// the others; numbers in decimal.
std::string loginForwardUrl(const std::string& forwardurl, LoginPlatform platform, const plat::Value& userInfo);

enum class SharePlatform { WeChatTimeline, WeChatSession, QZone, QQ, Weibo };

// "WEIXIN_TIMELINE", "WEIXIN", "QZONE", "QQ" or "SINA" exactly; nothing for
// other codes, which share nothing.
std::optional<SharePlatform> sharePlatformFromCode(std::string_view code);
// The platform of a share panel item: "朋友圈", "微信好友", "QQ空间", "QQ好友" or "微博".
std::optional<SharePlatform> sharePlatformFromPanelTitle(std::string_view title);
// Video and music shares go to the two WeChat scenes only.
bool acceptsMediaShare(SharePlatform platform);

// The answer a page gets for a share: "1" success, "0" failure or cancel.
inline const char* shareOutcomeText(bool success) { return success ? "1" : "0"; }
