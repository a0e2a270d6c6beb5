// Link shares from the page through a real container on the headless web view:
// "ShareImgWithTxt" straight to a platform and "share" through the panel. The
// simulated WeChat, QQ and Weibo apps record what they were sent and answer
// through the app's URL hand-off; a local server serves the share's image.
#include "tests/web/ShareRowsFixture.h"

namespace {

using namespace sharetests;
using plat::Value;
namespace sdk = plat::sdk;

// Queued answers are used in order: the first share is approved and the second cancelled, which
// gives cb(1) and then cb(0).
TEST_F(ShareRowsTest, ADirectShareFillsTheLinkAndTheIconSendsTheTextsAsTheyCameAndAnswersTheOutcome) {
  wechat().queuedAnswers = {sdk::SimulatedAnswer::Approve, sdk::SimulatedAnswer::Cancel};
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN"}, {"title", "a%20b"}, {"content", "c"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  // Both names refer into sentMessages. They are read before the next share is posted, because a
  // growing list may move its elements.
  const auto& [m, scene] = wechat().sentMessages[0];
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(m.kind, sdk::WeChatMediaMessage::Kind::WebPage);
  // The post had no targetUrl, so the page's own address was filled in.
  EXPECT_EQ(m.webpageUrl, kPage);
  EXPECT_EQ(m.title, "a%20b");                             // a direct share does not decode
  EXPECT_EQ(m.thumbData, bytesOf(smallPng(0xffff0000u)));  // the app icon
  // The cancelled second share answers "0"; moments go to scene 1.
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN_TIMELINE"}, {"targetUrl", "https://x.example/"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 2; }, 20));
  EXPECT_EQ(wechat().sentMessages[1].second, 1);
  EXPECT_EQ(wechat().sentMessages[1].first.webpageUrl, "https://x.example/");
  EXPECT_EQ(waitForAnswers(2), (std::vector<std::string>{"cb(1)", "cb(0)"}));

  // A code in the wrong case, and an unlisted one: nothing is sent or answered.
  for (const char* code : {"weixin", "FACEBOOK", ""}) post("ShareImgWithTxt", Value::Dictionary{{"platform", code}});
  // The condition is never true, so the loop runs its full second. Anything sent or answered by
  // mistake gets time to show up before the counts are checked.
  loop_->runUntil([&] { return false; }, 1);
  EXPECT_EQ(wechat().sentMessages.size(), 2u);
  EXPECT_TRUE(answers().empty());

  // QQ and Weibo get the same record.
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "QQ"}, {"title", "t"}});
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "SINA"}, {"title", "t"}});
  // The two apps are separate and nothing fixes which records its share first, so the wait is for
  // both.
  ASSERT_TRUE(loop_->runUntil([&] { return !qq().sentShares.empty() && !weibo().sentMessages.empty(); }, 20));
  EXPECT_EQ(qq().sentShares[0].url, kPage);
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // the title and leaves open what follows it.
  EXPECT_EQ(weibo().sentMessages[0].text.rfind("t", 0), 0u);
}

TEST_F(ShareRowsTest, OnlyHttpImagesAreFetchedAndTheFetchEndsBeforeTheShareGoes) {
  const std::string local = bundle_ + "/secret.png";
  // A real picture in a colour of its own: if the local file were read, its bytes would turn up as
  // the thumbnail, and the check below would catch it.
  testsupport::writeText(local, smallPng(0xff0000ffu));
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN"}, {"imageurl", server.url("/pic.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  EXPECT_EQ(wechat().sentMessages[0].first.thumbData, bytesOf(smallPng(0xff00ff00u)));
  // The same file as a file address and as a bare path. In both cases the share still goes out,
  // just without this picture.
  for (std::string address : {"file://" + local, local}) {
    post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN"}, {"imageurl", address}});
    ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 2; }, 20));
    EXPECT_NE(wechat().sentMessages[1].first.thumbData, bytesOf(smallPng(0xff0000ffu))) << address;  // never read
    // Back to one message, so that the next round again waits for the count to reach 2 and finds
    // its own share at index 1.
    wechat().sentMessages.pop_back();
  }
}

TEST_F(ShareRowsTest, ALateAnswerToAReplacedShareReachesNoPage) {
  // With None the app records the share but sends no reply. Both shares stay open, and the test
  // delivers the replies itself, in the order it needs.
  wechat().queuedAnswers = {sdk::SimulatedAnswer::None, sdk::SimulatedAnswer::None};
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN"}, {"callbackMethod", "first"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  post("ShareImgWithTxt", Value::Dictionary{{"platform", "WEIXIN"}, {"callbackMethod", "second"}});
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 2; }, 20));
  WXResponse late;
  late.kind = WXResponse::Kind::SendMessage;
  late.requestId = 1;  // the first share's request
  WXLoginAndShare::loginAndShare().wxLoginWithResp(late);
  loop_->runUntil([&] { return false; }, 0.5);
  // The reply to request 1 must call neither "first", whose share was replaced, nor "second",
  // which is still waiting for its own reply.
  EXPECT_TRUE(answers().empty());
  late.requestId = 2;
  WXLoginAndShare::loginAndShare().wxLoginWithResp(late);
  // Request 2 is the current share. The earlier stale reply has not used it up, so its callback
  // still runs, once.
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"second(1)"});
}

TEST_F(ShareRowsTest, PanelItemsFollowTheAppIdsTheInstalledAppsAndTheBrowserSwitch) {
  // urlTypes pairs a URL type's name with its app id, installed applies to all three apps alike,
  // and browser is the value of JSControlOpenUrl.
  struct Case {
    std::vector<std::pair<std::string, std::string>> urlTypes;
    bool installed;
    const char* browser;
    std::vector<std::string> titles;
  };
  // An app's entries need both its id and the installed app. Row two has the ids without the apps,
  // row three the apps without ids, and both leave the system share and the copy entry. In row
  // four the tencentId alone brings the two QQ entries, and "1" adds the browser entry.
  const Case cases[] = {
      {{{"wxId", "wx1"}, {"tencentId", "tencent1"}, {"weiboId", "wb1"}},
       true,
       "1",
       {"朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享", "浏览器打开", "复制链接"}},
      {{{"wxId", "wx1"}, {"tencentId", "tencent1"}, {"weiboId", "wb1"}}, false, "0", {"系统分享", "复制链接"}},
      {{}, true, "0", {"系统分享", "复制链接"}},
      {{{"tencentId", "tencent1"}}, true, "1", {"QQ空间", "QQ好友", "系统分享", "浏览器打开", "复制链接"}},
  };
  for (const Case& c : cases) {
    writeUrlTypes(c.urlTypes);
    wechat().installed = qq().installed = weibo().installed = c.installed;
    configure(Value::Dictionary{{"is_share", "1"}, {"JSControlOpenUrl", c.browser}});
    std::vector<std::string> titles;
    for (const YItem& i : PWKWebView::linkPanelItems()) titles.push_back(i.title);
    EXPECT_EQ(titles, c.titles);
  }
}

TEST_F(ShareRowsTest, ThePanelShowsAfterTheCharsetAnswerAndAPickUsesTheDecodedTexts) {
  // The charset script is told GBK, and other scripts get an empty value without an error. This
  // answer decides how the percent escapes in the texts are decoded.
  web().setScriptResponder([](const std::string& script) -> std::pair<Value, std::optional<plat::WebError>> {
    if (script == "document.charset") return {Value("GBK"), std::nullopt};
    return {Value(), std::nullopt};
  });
  wechat().answer = sdk::SimulatedAnswer::Approve;
  // "你好" in GB18030; "%FF" is no GB18030 text and stays as it came.
  post("share", Value::Dictionary{{"title", "%C4%E3%BA%C3"}, {"content", "%FF"}, {"imageurl", server.url("/pic.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  EXPECT_EQ(panelTitles(), (std::vector<std::string>{"朋友圈", "微信好友", "QQ空间", "QQ好友", "微博", "系统分享",
                                                     "浏览器打开", "复制链接"}));
  pick("微信好友");
  ASSERT_TRUE(loop_->runUntil([&] { return wechat().sentMessages.size() == 1; }, 20));
  // C4 E3 is 你 and BA C3 is 好. Read as UTF-8, these bytes would not be valid text. The direct
  // share above leaves such escapes alone; the panel's share decodes them.
  EXPECT_EQ(wechat().sentMessages[0].first.title, "你好");
  EXPECT_EQ(wechat().sentMessages[0].first.description, "%FF");
  EXPECT_EQ(wechat().sentMessages[0].first.webpageUrl, kPage);
  EXPECT_EQ(waitForAnswers(1), std::vector<std::string>{"cb(1)"});
  // Gives the panel time to close. If it were still up, the wait after the next share would end at
  // once on the old panel.
  loop_->advance(1.0);
  EXPECT_EQ(panel(), nullptr);  // the panel has gone

  // The system share gets the title, the fetched image and the link.
  post("share", Value::Dictionary{{"title", "T"}, {"imageurl", server.url("/pic.png")}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  pick("系统分享");
  ASSERT_EQ(plat::ShareSheet::presented().size(), 1u);
  const auto& items = plat::ShareSheet::presented()[0].items;
  // The title, the picture and the link, in that order. This share had no content, and no empty
  // item takes its place.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "T");
  ASSERT_TRUE(items[1].image);
  EXPECT_EQ(items[1].image->pixelWidth(), 8);
  EXPECT_EQ(items[2].url, kPage);
}

TEST_F(ShareRowsTest, CopyLinkLeavesTheLinkOnTheClipboardAndAnswersNothing) {
  // Every script gets "UTF-8", so the charset question is settled and the panel can appear.
  web().setScriptResponder([](const std::string&) -> std::pair<Value, std::optional<plat::WebError>> {
    return {Value("UTF-8"), std::nullopt};
  });
  post("share", Value::Dictionary{{"title", "x"}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 20));
  pick("复制链接");
  EXPECT_EQ(clipboard->text(), kPage);
  ASSERT_FALSE(alerts.presented().empty());
  EXPECT_EQ(alerts.presented().back().title, "复制成功");
  // An answer could still arrive after the alert, so a second passes before the list is found
  // empty.
  loop_->advance(1.0);
  EXPECT_TRUE(answers().empty());

  // Switched off: the alert, no panel.
  start(Value::Dictionary{{"is_share", "0"}});
  post("share", Value::Dictionary{{"title", "x"}});
  // The panel comes up some time after the post, so checking at once would prove little. Half a
  // second passes first.
  loop_->runUntil([&] { return false; }, 0.5);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(alerts.presented().back().message, "没有开启分享功能");
}

}  // namespace
