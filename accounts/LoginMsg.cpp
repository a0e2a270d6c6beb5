/*
 * Translates platform codes and panel titles into enums and composes the address loaded after a
 * login. The lookups are plain comparisons that give nothing for unknown text, so callers must
 * handle an empty result. loginForwardUrl takes the platform's word from loginPlatformWord and the
 * rest of its query from the user info.
 */
#include "accounts/LoginMsg.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/net/Url.h"

std::optional<LoginPlatform> loginPlatformFromCode(std::string_view code) {
  std::string upper(code);
  // The lambda takes an unsigned char because std::toupper is undefined for most negative values,
  // which bytes of non-ASCII text can be.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "WEIXIN") return LoginPlatform::WeChat;
  if (upper == "QQ") return LoginPlatform::QQ;
  if (upper == "SINA") return LoginPlatform::Weibo;
  return std::nullopt;
}

const char* loginPlatformWord(LoginPlatform platform) {
  switch (platform) {
    case LoginPlatform::WeChat:
      return "weixin";
    case LoginPlatform::QQ:
      return "qq";
    case LoginPlatform::Weibo:
      return "sina";
  }
  // Reached only with a value outside the enum.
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

std::optional<SharePlatform> sharePlatformFromPanelTitle(std::string_view title) {
  if (title == "朋友圈") return SharePlatform::WeChatTimeline;
  if (title == "微信好友") return SharePlatform::WeChatSession;
  if (title == "QQ空间") return SharePlatform::QZone;
  if (title == "QQ好友") return SharePlatform::QQ;
  if (title == "微博") return SharePlatform::Weibo;
  return std::nullopt;
}

bool acceptsMediaShare(SharePlatform platform) {
  return platform == SharePlatform::WeChatTimeline || platform == SharePlatform::WeChatSession;
}

bool isForwardAddress(std::string_view forwardurl) {
  const std::string lower = plat::asciiLower(forwardurl.substr(0, 8));
  return (lower.rfind("http://", 0) == 0 && forwardurl.size() > 7) ||
         (lower.rfind("https://", 0) == 0 && forwardurl.size() > 8);
}

// For QQ, "page?id=5" with a single entry vip = true becomes "page?id=5&platform=qq&vip=1". A null
// entry is kept with an empty value.
std::string loginForwardUrl(const std::string& forwardurl, LoginPlatform platform, const plat::Value& userInfo) {
  std::string url = forwardurl;
  url += forwardurl.find('?') == std::string::npos ? "?platform=" : "&platform=";
  url += loginPlatformWord(platform);
  for (const auto& [key, value] : userInfo.asDictionary()) {
    std::string text;
    if (value.isString()) {
      // Taken as it is, since JSON text would put quotes round it.
      text = value.asString();
    } else if (value.isArray() || value.isDictionary()) {
      if (platform == LoginPlatform::Weibo) continue;
      text = value.toJson();
    } else if (value.isBool()) {
      text = value.asBool() ? "1" : "0";
    } else if (!value.isNull()) {
      text = value.toJson();
    }
    url += "&" + plat::percentEncode(key) + "=" + plat::percentEncode(text);
  }
  return url;
}
