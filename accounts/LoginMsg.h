// One login request of a page, and the platform codes of logins and shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

enum class SharePlatform { WeChatTimeline, WeChatSession, QZone, QQ, Weibo };

// "WEIXIN_TIMELINE", "WEIXIN", "QZONE", "QQ" or "SINA" exactly; nothing for
// other codes, which share nothing.
std::optional<SharePlatform> sharePlatformFromCode(std::string_view code);
// Video and music shares go to the two WeChat scenes only.
bool acceptsMediaShare(SharePlatform platform);

// The answer a page gets for a share: "1" success, "0" failure or cancel.
inline const char* shareOutcomeText(bool success) { return success ? "1" : "0"; }
