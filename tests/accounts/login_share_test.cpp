#include <gtest/gtest.h>

#include "accounts/LoginMsg.h"
#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "accounts/YItem.h"

namespace {

TEST(PlatformCodes, LoginCodesIgnoreCaseShareCodesDoNot) {
  EXPECT_EQ(loginPlatformFromCode("weixin"), LoginPlatform::WeChat);
  EXPECT_EQ(loginPlatformFromCode("Sina"), LoginPlatform::Weibo);
  EXPECT_EQ(loginPlatformFromCode("QQ"), LoginPlatform::QQ);
  EXPECT_FALSE(loginPlatformFromCode("APPLE"));
  EXPECT_STREQ(loginPlatformWord(LoginPlatform::Weibo), "sina");

  EXPECT_EQ(sharePlatformFromCode("WEIXIN_TIMELINE"), SharePlatform::WeChatTimeline);
  EXPECT_EQ(sharePlatformFromCode("QZONE"), SharePlatform::QZone);
  EXPECT_FALSE(sharePlatformFromCode("weixin"));
  EXPECT_TRUE(acceptsMediaShare(SharePlatform::WeChatSession));
  EXPECT_FALSE(acceptsMediaShare(SharePlatform::QQ));
}

std::vector<std::string> titles(const SharePanelOptions& o) {
  std::vector<std::string> out;
  for (const auto& item : sharePanelItems(o)) out.push_back(item.title);
  return out;
}

TEST(SharePanel, ShowsThePlatformsThatAreThere) {
  using V = std::vector<std::string>;
  EXPECT_EQ(titles({true, true, true, true, true}),
            (V{"朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享", "浏览器打开", "复制链接"}));
  EXPECT_EQ(titles({.qq = true, .link = true}), (V{"QQ空间", "QQ好友", "系统分享", "复制链接"}));
  EXPECT_EQ(titles({.weChat = true, .browser = true, .link = false}), (V{"朋友圈", "微信好友", "系统分享"}));
  EXPECT_EQ(sharePanelItems({.weChat = true})[0], YItem::initWithTitle("朋友圈", "moment"));
}

WXResponse wxResponse(WXResponse::Kind kind, int errCode, std::string code = {}) {
  WXResponse r;
  r.kind = kind;
  r.errCode = errCode;
  r.code = std::move(code);
  return r;
}

WBResponse wbResponse(WBResponse::Kind kind, int statusCode, std::string token) {
  WBResponse r;
  r.kind = kind;
  r.statusCode = statusCode;
  r.accessToken = std::move(token);
  return r;
}

TEST(LoginClients, ResponsesReachTheCompletionOfTheirKind) {
  auto& wx = WXLoginAndShare::loginAndShare();
  std::vector<std::string> seen;
  auto text = [](const std::optional<std::string>& t) { return t ? *t : std::string("nothing"); };
  wx.setShareFinishi([&](bool ok, const std::optional<std::string>& t) { seen.push_back("share " + std::to_string(ok) + " " + text(t)); });
  wx.setOpenMiniProgramFinishi([&](bool ok, const std::optional<std::string>& t) { seen.push_back("mini " + std::to_string(ok) + " " + text(t)); });
  wx.setLonginFinishi([&](bool ok, const plat::Value& info) { seen.push_back("login " + std::to_string(ok) + " " + std::to_string(info.isNull())); });
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::SendMessage, -2));
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::SendMessage, -6));
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::SendMessage, 0));
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::LaunchMiniProgram, 0));
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::Authorization, -4));
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::Authorization, 0, "CODE"));  // goes on to the token exchange
  wx.wxLoginWithResp(wxResponse(WXResponse::Kind::Other, -1));
  EXPECT_EQ(seen, (std::vector<std::string>{"share 0 -2", "share 0 nothing", "share 1 0", "mini 1 0", "login 0 1"}));
  EXPECT_EQ(wx.wxCode(), "CODE");

  auto& wb = WBLoginAndShare::loginAndShare();
  std::vector<bool> shares;
  wb.setShareFinishi([&](bool ok) { shares.push_back(ok); });
  wb.wbResponse(wbResponse(WBResponse::Kind::SendMessage, -1, "ignored"));
  wb.wbResponse(wbResponse(WBResponse::Kind::SendMessage, 0, "T2"));
  EXPECT_EQ(shares, (std::vector<bool>{false, true}));
  EXPECT_EQ(wb.wbtoken(), "T2");

  auto& qq = QQLoginAndShare::loginAndShare();
  std::vector<bool> qqShares;
  qq.setShareFinishi([&](bool ok) { qqShares.push_back(ok); });
  qq.onResp({2, "0"});
  qq.onResp({2, "-4"});
  qq.onResp({1, "0"});
  EXPECT_EQ(qqShares, (std::vector<bool>{true, false}));
}

}  // namespace
