#include "accounts/LoginMsg.h"

#include <algorithm>
#include <cctype>
#include <string>

std::optional<LoginPlatform> loginPlatformFromCode(std::string_view code) {
  std::string upper(code);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "WEIXIN") return LoginPlatform::WeChat;
  if (upper == "QQ") return LoginPlatform::QQ;
  if (upper == "SINA") return LoginPlatform::Weibo;
  return std::nullopt;
}

const char* loginPlatformWord(LoginPlatform platform) {
  switch (platform) {
    case LoginPlatform::WeChat: return "weixin";
    case LoginPlatform::QQ: return "qq";
    case LoginPlatform::Weibo: return "sina";
  }
  return "";
}

std::optional<SharePlatform> sharePlatformFromCode(std::string_view code) {
  if (code == "WEIXIN_TIMELINE") return SharePlatform::WeChatTimeline;
  if (code == "WEIXIN") return SharePlatform::WeChatSession;
  if (code == "QZONE") return SharePlatform::QZone;
  if (code == "QQ") return SharePlatform::QQ;
  if (code == "SINA") return SharePlatform::Weibo;
  return std::nullopt;
}

bool acceptsMediaShare(SharePlatform platform) {
  return platform == SharePlatform::WeChatTimeline || platform == SharePlatform::WeChatSession;
}
