// The platform clients on their own: platform codes, the share panel's items,
// the routing of the platforms' responses, what each share carries (WeChat's
// thumbnail rules, the mini program's picture), QQ's union id reply and Weibo's
// post text. The simulated apps record what they were sent.
#include <gtest/gtest.h>

#include <random>

#include "accounts/LoginMsg.h"
#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "accounts/YItem.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Screen.h"
#include "tests/base/ConfigFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using plat::Value;
namespace sdk = plat::sdk;

// Login codes match in any letter case, so "Sina" and "QQ" both resolve, and an unknown code gives
// an empty optional. Share codes are a separate set: "weixin" names a login platform but is no
// share target, which is why it is refused there.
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

TEST(PlatformCodes, ForwardAddressesAreWebAddressesOnly) {
  for (const char* yes : {"http://a.example/x", "HTTPS://a.example/"}) EXPECT_TRUE(isForwardAddress(yes)) << yes;
  // Each refused entry fails for its own reason: no text, two other schemes, a web scheme with
  // nothing after it, and a host without a scheme.
  for (const char* no : {"", "javascript:alert(1)", "file:///etc/passwd", "https://", "a.example/x"})
    EXPECT_FALSE(isForwardAddress(no)) << no;
  // Keys are escaped too; numbers in decimal.
  Value info = Value::Dictionary{{"a&b", "x=y"}, {"n", 3}, {"list", Value::array()}};
  // The platform word goes first, then the info's keys in sorted order, not in the order they were
  // written. Key "a&b" becomes a%26b and value "x=y" becomes x%3Dy, so neither can split the
  // query. For QQ the empty list is sent as its JSON text, [] escaped to %5B%5D.
  EXPECT_EQ(loginForwardUrl("https://s.example/p", LoginPlatform::QQ, info),
            "https://s.example/p?platform=qq&a%26b=x%3Dy&list=%5B%5D&n=3");
  // An address that already has a query is continued with & instead of a second question mark. For
  // Weibo the list is left out altogether, while the text and the number stay.
  EXPECT_EQ(loginForwardUrl("https://s.example/p?q=1", LoginPlatform::Weibo, info),
            "https://s.example/p?q=1&platform=sina&a%26b=x%3Dy&n=3");
}

// Reduces the panel's items to their titles in display order, so one comparison checks both which
// items are there and how they are sorted.
std::vector<std::string> titles(const SharePanelOptions& o) {
  std::vector<std::string> out;
  for (const auto& item : sharePanelItems(o)) out.push_back(item.title);
  return out;
}

TEST(SharePanel, ShowsThePlatformsThatAreThere) {
  using V = std::vector<std::string>;
  // Five flags give eight items: WeChat and QQ add two each, Weibo, browser and link one each, and
  // the system share needs no flag.
  EXPECT_EQ(titles({true, true, true, true, true}),
            (V{"朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享", "浏览器打开", "复制链接"}));
  EXPECT_EQ(titles({.qq = true, .link = true}), (V{"QQ空间", "QQ好友", "系统分享", "复制链接"}));
  // The browser item depends on link as well as on its own flag: with link off, setting browser
  // adds nothing.
  EXPECT_EQ(titles({.weChat = true, .browser = true, .link = false}), (V{"朋友圈", "微信好友", "系统分享"}));
  EXPECT_EQ(sharePanelItems({.weChat = true})[0], YItem::initWithTitle("朋友圈", "moment"));
}

// A picture of random colours (JPEG hardly compresses it) as JPEG at quality 1.0.
plat::Bytes noiseJpeg(int width, int height, unsigned seed = 1) {
  // A fixed seed gives the same pixels on each run, so the size checks in the tests below cannot
  // pass one time and fail the next. Different seeds make pictures that cannot be mistaken for
  // each other.
  std::mt19937 random(seed);
  plat::Image::Frame f;
  f.width = width;
  f.height = height;
  f.pixels.resize(static_cast<std::size_t>(width) * height);
  // The mask keeps 24 random bits for the colour and leaves the top byte at 0xff.
  for (auto& p : f.pixels) p = 0xff000000u | (random() & 0xffffffu);
  std::string jpeg = plat::Image::fromFrames({f})->jpegData(1.0);
  return plat::Bytes(jpeg.begin(), jpeg.end());
}

plat::ImagePtr decoded(const plat::Bytes& b) {
  return plat::Image::fromData(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// JPEG data begins with the bytes FF D8. The size is tested first so that short data is not
// indexed past its end.
bool isJpeg(const plat::Bytes& b) { return b.size() > 2 && b[0] == 0xFF && b[1] == 0xD8; }

class ClientsTest : public ConfigTest {
 protected:
  // The order matters. The base class creates the bundle that the URL types and settings are
  // written into, and the simulated clients must be installed before wechat() and weibo() cast to
  // them. newRun() comes after the writes so that the next settings read loads the new file, not a
  // cached one.
  void SetUp() override {
    ConfigTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    sdk::installClients(sdk::SdkClients::simulated());
    wechat().registerApp("wx1234", "");
    weibo().registerApp("200");
    writeUrlTypes({{"wxId", "wx1234"}, {"tencentId", "tencent100"}, {"weiboId", "wb200"}});
    writeSetting(Value::Dictionary{{"SinaRedirectURL", "https://site.example/wb"}});
    newRun();
    // Answers go straight to the clients, as the app's open-URL chain hands them.
    sdk::setAppUrlHandoff([](const std::string& url, const std::string&) {
      // The clients are looked up on each call, not captured, so the handoff keeps working if
      // others are installed later.
      auto& c = sdk::clients();
      // The first client that takes the address ends the chain. QQ is asked twice, through
      // handleOpenURL at the start and through handleShareOpenURL after Weibo and WeChat have
      // declined.
      return c.qq->handleOpenURL(url) || c.weibo->handleOpenURL(url) ||
             c.wechat->handleOpenURL(url, sdk::WeChatReceiver::App) || c.qq->handleShareOpenURL(url);
    });
  }
  // Undoes SetUp in reverse: the handoff goes first, so no answer is routed while the clients are
  // swapped. Fresh clients then keep sent messages and queued answers from reaching the next test.
  void TearDown() override {
    sdk::setAppUrlHandoff({});
    sdk::installClients(sdk::SdkClients::simulated());
    ConfigTest::TearDown();
  }
  // The unchecked downcasts here and below hold because SetUp installs the simulated clients. A
  // test that installs another kind must not use these accessors.
  sdk::SimulatedWeChatClient& wechat() { return static_cast<sdk::SimulatedWeChatClient&>(*sdk::clients().wechat); }
  sdk::SimulatedQQClient& qq() { return static_cast<sdk::SimulatedQQClient&>(*sdk::clients().qq); }
  sdk::SimulatedWeiboClient& weibo() { return static_cast<sdk::SimulatedWeiboClient&>(*sdk::clients().weibo); }
  // Needs at least one sent message, since back() on an empty vector is undefined. Each entry
  // pairs the message with its scene; lastScene() reads the other half. The reference should not
  // be kept across another share, which may move the vector's elements.
  const sdk::WeChatMediaMessage& lastMessage() { return wechat().sentMessages.back().first; }
  int lastScene() { return wechat().sentMessages.back().second; }
};

TEST_F(ClientsTest, WeChatResponsesReachTheCompletionOfTheirKindWithTheirCodeText) {
  testsupport::LocalHttpServer server;
  // A successful WeChat login takes two requests, the token exchange and then the user info. This
  // server answers both, so the nickname "N" in the results shows that the whole chain ran.
  server.server().Get("/token", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"access_token":"T","openid":"O"})", "application/json");
  });
  server.server().Get("/sns/userinfo", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"openid":"O","nickname":"N"})", "application/json");
  });
  server.start();
  plat::BuildSettings::override("wechat_token_exchange_url", server.url("/token"));
  plat::BuildSettings::override("wechat_api_base_url", server.url(""));

  auto& wx = WXLoginAndShare::loginAndShare();
  std::vector<std::string> seen;
  // Writes a missing text as "nothing", so that it can be told apart from a text that is present
  // but empty.
  auto text = [](const std::optional<std::string>& t) { return t ? *t : std::string("nothing"); };
  // The three completions append to one log, each with its own prefix. A response that reached the
  // wrong completion would therefore show up in the comparison, as would a wrong order.
  wx.setShareFinishi([&](bool ok, const std::optional<std::string>& t) {
    seen.push_back("share " + std::to_string(ok) + " " + text(t));
  });
  wx.setOpenMiniProgramFinishi([&](bool ok, const std::optional<std::string>& t) {
    seen.push_back("mini " + std::to_string(ok) + " " + text(t));
  });
  wx.setLonginFinishi([&](bool ok, const Value& info) {
    seen.push_back("login " + std::to_string(ok) + " " + (info.isNull() ? "nothing" : info["nickname"].asString()));
  });
  // One error code with the text expected from the share and mini program completions, which
  // agree, and from the login completion. Codes -5 to 0 are passed on as their decimal text, while
  // -6 lies outside that range and gives no text. Login reports no code at all: it gives the user
  // info on 0 and nothing otherwise.
  struct Case {
    int errCode;
    const char* share;
    const char* login;
  };
  const Case cases[] = {
      {-6, "0 nothing", "0 nothing"}, {-5, "0 -5", "0 nothing"}, {-4, "0 -4", "0 nothing"}, {-3, "0 -3", "0 nothing"},
      {-2, "0 -2", "0 nothing"},      {-1, "0 -1", "0 nothing"}, {0, "1 0", "1 N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errCode);
    seen.clear();
    // Four kinds are sent but three entries are expected, because Other belongs to no completion.
    // Authorization comes after the two kinds that need no network, so its late entry is still the
    // third.
    for (auto kind : {WXResponse::Kind::SendMessage, WXResponse::Kind::LaunchMiniProgram,
                      WXResponse::Kind::Authorization, WXResponse::Kind::Other}) {
      WXResponse r;
      r.kind = kind;
      r.errCode = c.errCode;
      r.code = "CODE";
      wx.wxLoginWithResp(r);
    }
    // With code 0 the login entry arrives after the two requests have been answered, so the loop
    // has to run. The failing codes need no request.
    ASSERT_TRUE(loop_->runUntil([&] { return seen.size() == 3; }, 20));
    EXPECT_EQ(seen, (std::vector<std::string>{std::string("share ") + c.share, std::string("mini ") + c.share,
                                              std::string("login ") + c.login}));
  }
  EXPECT_EQ(wx.wxCode(), "CODE");

  // A late answer names an older request than the pending one: nothing runs.
  seen.clear();
  // With no simulated answer both requests stay open, and the test can hand in the responses
  // itself, in the order it wants.
  wechat().answer = sdk::SimulatedAnswer::None;
  wx.openMiniProgramWithName("a", "", 0);  // request 1
  wx.openMiniProgramWithName("b", "", 0);  // request 2
  WXResponse late;
  late.kind = WXResponse::Kind::LaunchMiniProgram;
  late.requestId = 1;
  wx.wxLoginWithResp(late);
  EXPECT_TRUE(seen.empty());
  // The id now matches the pending request, so the completion runs. Its "1 0" comes from the error
  // code, which was left at its default. The responses in the loop above set no request id and
  // were accepted too.
  late.requestId = 2;
  wx.wxLoginWithResp(late);
  EXPECT_EQ(seen, std::vector<std::string>{"mini 1 0"});
}

TEST_F(ClientsTest, WeChatThumbnailsFollowTheSizeOfTheImage) {
  const plat::Bytes small = noiseJpeg(60, 60);       // under 32 KB
  const plat::Bytes large = noiseJpeg(400, 300, 2);  // well over 32 KB
  // These two checks guard the test's own input: if the encoder's output changed size, the cases
  // below would no longer exercise the branches they are meant for.
  ASSERT_LT(small.size(), 32u * 1024);
  ASSERT_GT(large.size(), 100u * 1024);
  auto& wx = WXLoginAndShare::loginAndShare();
  wechat().answer = sdk::SimulatedAnswer::None;

  wx.shareWithTitle("T", "D", "https://site.example/p", small, false, 1, "");
  EXPECT_EQ(lastMessage().kind, sdk::WeChatMediaMessage::Kind::WebPage);
  EXPECT_EQ(lastMessage().thumbData, small);  // the image itself
  EXPECT_EQ(lastMessage().webpageUrl, "https://site.example/p");
  EXPECT_EQ(lastScene(), 1);

  wx.shareWithTitle("", "", "https://site.example/p", large, false, 5, "");
  // Empty texts are replaced by the literal words "title" and "description" in a web page share.
  EXPECT_EQ(lastMessage().title, "title");
  EXPECT_EQ(lastMessage().description, "description");
  EXPECT_EQ(lastMessage().thumbHeight, 110);
  // The height is fixed at 110 and the width follows the image: 110 * 400 / 300 = 146.67, cut to
  // 146.
  EXPECT_EQ(lastMessage().thumbWidth, 146);  // 4:3
  EXPECT_TRUE(isJpeg(lastMessage().thumbData));
  EXPECT_EQ(lastScene(), 0);  // 5 is no scene

  // No image data and a local share: the bundle image "Icon".
  plat::Image::Frame icon{20, 20, std::vector<std::uint32_t>(400, 0xff00ff00u), 0};
  // The fallback picture is looked up in the main bundle, which is the temporary one here. Being
  // 20 points wide, it also shows that a small image is not enlarged to the 110 height.
  ASSERT_TRUE(plat::Image::fromFrames({icon})->writePng(bundle_ + "/Icon.png"));
  wx.shareWithTitle("T", "D", "https://site.example/p", {}, true, -1, "");
  EXPECT_EQ(lastMessage().thumbWidth, 20);
  EXPECT_EQ(lastScene(), 0);

  // An image message of a large image without an address: the screen's proportions.
  wx.shareWithTitle("T", "D", "", large, false, 0, "");
  // Without a page address the share turns into an image message. It carries the full picture
  // unchanged and drops the title.
  EXPECT_EQ(lastMessage().kind, sdk::WeChatMediaMessage::Kind::Image);
  EXPECT_EQ(lastMessage().imageData, large);
  EXPECT_EQ(lastMessage().thumbHeight, 110);
  // The width follows the screen here, not the picture: 110 * 375 / 667 = 61.8, cut to 61. The
  // picture's own 4:3 would have given 146.
  EXPECT_EQ(lastMessage().thumbWidth, 61);  // 375:667
  EXPECT_TRUE(lastMessage().title.empty());

  // With the image's address the thumbnail is fetched on the worker pool; the
  // message goes when it is there.
  testsupport::LocalHttpServer server;
  const plat::Bytes tall = noiseJpeg(100, 200, 3);
  server.server().Get("/tall.jpg", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(tall.begin(), tall.end()), "image/jpeg");
  });
  server.start();
  const std::size_t before = wechat().sentMessages.size();
  wx.shareWithTitle("T", "D", "", large, false, 0, server.url("/tall.jpg"));
  // Nothing may have been sent when the call returns, since the thumbnail is still being fetched.
  // The message appears once the loop has run.
  EXPECT_EQ(wechat().sentMessages.size(), before);
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() > before; }, 20));
  EXPECT_EQ(lastMessage().thumbHeight, 110);
  // The fetched picture's own proportions count again: 110 * 100 / 200 = 55.
  EXPECT_EQ(lastMessage().thumbWidth, 55);
  // An address that is no web address is not fetched: the share goes without a thumbnail.
  wx.shareWithTitle("T", "D", "", large, false, 0, "file:///etc/passwd");
  // The previous share already raised the count by one, so this one is there when it passes before
  // + 1.
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() > before + 1; }, 20));
  EXPECT_TRUE(lastMessage().thumbData.empty());
}

TEST_F(ClientsTest, CompressImageKeepsSmallPicturesAndBringsLargeOnesUnderTheLimit) {
  const plat::Bytes small = noiseJpeg(120, 120);
  const plat::Bytes result = WXLoginAndShare::compressImage(small, WXLoginAndShare::kMiniProgramImageBytes);
  // A small picture keeps its dimensions but not its bytes: it is decoded and encoded again at
  // quality 1.0. The expected value is built the same way, since comparing with the input would be
  // wrong.
  const std::string again = decoded(small)->jpegData(1.0);
  EXPECT_EQ(result, plat::Bytes(again.begin(), again.end()));

  const plat::Bytes photo = noiseJpeg(900, 700, 4);
  ASSERT_GT(photo.size(), 1000u * 1024);
  const plat::Bytes fitted = WXLoginAndShare::compressImage(photo, WXLoginAndShare::kMiniProgramImageBytes);
  EXPECT_LE(fitted.size(), WXLoginAndShare::kMiniProgramImageBytes);
  ASSERT_TRUE(decoded(fitted));
  // Data that cannot be decoded gives empty bytes, not the input back, so callers can test for
  // empty.
  EXPECT_TRUE(WXLoginAndShare::compressImage({1, 2, 3}, 100).empty());  // no picture

  // The mini-program share carries it as its picture, to chat.
  wechat().answer = sdk::SimulatedAnswer::None;
  WXLoginAndShare::loginAndShare().shareMiniProgramWithPageUrl("https://site.example/m", "gh_1", "pages/a", "T", "D",
                                                               photo);
  EXPECT_EQ(lastMessage().kind, sdk::WeChatMediaMessage::Kind::MiniProgram);
  // Equality with the separate compressImage call holds because the share uses the same limit and
  // the compression gives the same bytes for the same input.
  EXPECT_EQ(lastMessage().hdImageData, fitted);
  EXPECT_EQ(lastMessage().userName, "gh_1");
  EXPECT_TRUE(lastMessage().thumbData.empty());
  EXPECT_EQ(lastScene(), 0);
}

TEST_F(ClientsTest, QQAndWeiboSharesCarryWhatTheirPlatformsExpectAndReportTheAnswer) {
  auto& q = QQLoginAndShare::loginAndShare();
  std::vector<bool> qqShares;
  q.setShareFinishi([&](bool ok) { qqShares.push_back(ok); });
  // One answer is used up per request: the first share gets Approve and the second Cancel. The
  // single false expected below can therefore only be the second share's.
  qq().queuedAnswers = {sdk::SimulatedAnswer::Approve, sdk::SimulatedAnswer::Cancel};
  // Both shares start before the loop runs, so the second becomes the pending one before the first
  // is answered. Without a page address the picture goes out as a QZone image post; with one it
  // becomes a news message, with "title" filling the empty title.
  q.qZoneShareWithUrl("", {9}, "", "", false);
  q.qZoneShareWithUrl("https://site.example/p", {9}, "", "", false);
  ASSERT_TRUE(loop_->runUntil([&] { return !qqShares.empty(); }, 20));
  // Runs on after the first report, so that a wrongly delivered second one would be seen.
  loop_->drain(5);
  EXPECT_EQ(qqShares, std::vector<bool>{false});  // the first answer came late: the second share replaced it
  ASSERT_EQ(qq().sentShares.size(), 2u);
  EXPECT_EQ(qq().sentShares[0].kind, sdk::QQShareMessage::Kind::QZoneImages);
  EXPECT_TRUE(qq().sentShares[0].sentToQZone);
  EXPECT_EQ(qq().sentShares[1].kind, sdk::QQShareMessage::Kind::News);
  EXPECT_EQ(qq().sentShares[1].shareFlag, 1);
  EXPECT_EQ(qq().sentShares[1].title, "title");
  qqShares.clear();
  // Type 2 responses reach the share completion, where "0" means success and "-4" failure. Type 1
  // is ignored, so three responses leave two entries.
  q.onResp({2, "0"});
  q.onResp({2, "-4"});
  q.onResp({1, "0"});
  EXPECT_EQ(qqShares, (std::vector<bool>{true, false}));

  auto& wb = WBLoginAndShare::loginAndShare();
  std::vector<bool> wbShares;
  wb.setShareFinishi([&](bool ok) { wbShares.push_back(ok); });
  weibo().answer = sdk::SimulatedAnswer::Approve;
  wb.shareWithTitle("A", {7}, Value(), false, "B", "not used");
  ASSERT_TRUE(loop_->runUntil([&] { return wbShares.size() == 1; }, 20));
  EXPECT_EQ(wbShares, std::vector<bool>{true});
  // The post text is the title and the fifth argument joined without a separator; the last
  // argument does not appear in it. The redirect address comes from the SinaRedirectURL setting
  // that SetUp wrote.
  EXPECT_EQ(weibo().sentMessages.back().text, "AB");
  EXPECT_EQ(weibo().sentMessages.back().redirectURI, "https://site.example/wb");
  // A successful share answer that carries a token replaces the kept one.
  WBResponse r;
  r.kind = WBResponse::Kind::SendMessage;
  r.accessToken = "T2";
  wb.wbResponse(r);
  EXPECT_EQ(wb.wbtoken(), "T2");
}

TEST_F(ClientsTest, WeiboUserRepliesBecomeTheUserInfo) {
  auto& wb = WBLoginAndShare::loginAndShare();
  std::vector<Value> infos;
  // Failures are logged as the text "failed", so one list shows the outcome of each reply in
  // order.
  wb.setLonginFinishi([&](bool ok, const Value& info) { infos.push_back(ok ? info : Value("failed")); });
  // request() takes the body of a reply, so no server is needed, and the completion has run by the
  // time it returns.
  wb.request(R"({"idstr":"9","screen_name":"S","gender":"n","location":"L"})");
  wb.request(R"({"idstr":"9","gender":"m","avatar_hd":"https://wb.example/a.jpg"})");
  wb.request(R"({"error":"expired_token","error_code":21327})");
  wb.request("not json");
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[0]["sex"].asString(), "不详");
  // A reply without avatar_hd leaves the key out of the info; it is not stored as an empty text.
  EXPECT_FALSE(infos[0].contains("head_imgurl"));
  EXPECT_EQ(infos[0]["nickname"].asString(), "S");
  EXPECT_EQ(infos[0]["city"].asString(), "L");
  EXPECT_EQ(infos[1]["sex"].asString(), "男");
  EXPECT_EQ(infos[1]["head_imgurl"].asString(), "https://wb.example/a.jpg");
  // An error object is valid JSON and still counts as a failed login, just as unreadable text
  // does.
  EXPECT_EQ(infos[2], Value("failed"));
  EXPECT_EQ(infos[3], Value("failed"));
}

TEST(SimulatedApps, TheBuildSettingSaysWhatTheSimulatedUserAnswers) {
  const std::pair<const char*, sdk::SimulatedAnswer> cases[] = {
      {"success", sdk::SimulatedAnswer::Approve}, {"approve", sdk::SimulatedAnswer::Approve},
      {"cancel", sdk::SimulatedAnswer::Cancel},   {"ERROR", sdk::SimulatedAnswer::Error},
      {"none", sdk::SimulatedAnswer::None},       {"", sdk::SimulatedAnswer::Approve},
  };
  for (const auto& [text, answer] : cases) {
    // Words match in any letter case, as "ERROR" shows, and an empty setting means approval.
    ASSERT_TRUE(plat::BuildSettings::override("simulated_platform_answer", text));
    EXPECT_EQ(sdk::simulatedAnswerSetting(), answer) << text;
  }
  plat::BuildSettings::reset();
}

TEST(QQUnionId, TheReplyIsAScriptCallWrappingJson) {
  EXPECT_EQ(QQLoginAndShare::unionIdFromReply(R"(callback( {"openid":"O","unionid":"U1"} );)"), "U1");
  // Apart from broken or incomplete replies, the last entry holds a union id but lacks the
  // callback( ... ) wrapper, and is refused for that.
  for (const char* bad : {"", "callback( {\"error\":100016} );", "callback( {\"openid\":\"O\"} );", "callback( nope );",
                          "{\"unionid\":\"U\"}"})
    EXPECT_FALSE(QQLoginAndShare::unionIdFromReply(bad)) << bad;
}

}  // namespace
