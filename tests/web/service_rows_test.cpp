// The cache, browser, other-app and chat rows through a real container on the
// headless web view; the desktop's applications are the recorder's schemes.
#include <gtest/gtest.h>

#include "platform/foundation/AppFolders.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/NavigationController.h"
#include "tests/web/BridgeRowsFixture.h"

namespace {

using plat::Value;

// Holds the recorder that stands in for the desktop. Which applications exist is decided by the
// list of schemes, and opened() shows which addresses were handed over.
class ServiceRowsTest : public BridgeRowsTest {
 protected:
  void SetUp() override {
    BridgeRowsTest::SetUp();
    urls = plat::headless::ExternalUrlRecorder::install();
    // "file" and "data" are listed on purpose. A handler exists for them, so a 0 for such an
    // address comes from the rows' own refusal and not from a missing application.
    urls->setHandledSchemes({"https", "wechat", "weixin", "file", "data"});
  }
  void TearDown() override {
    // The opener and the checker are global hooks. Empty functions take them out, so that the next
    // test does not reach this test's recorder.
    plat::setExternalUrlOpener({});
    plat::setExternalUrlChecker({});
    BridgeRowsTest::TearDown();
  }
  // Each named key is set to the string "1". With otherApps false, "isOpenOtherApp" is left out of
  // the settings, not set to "0".
  void startWith(std::initializer_list<const char*> on, bool otherApps = true) {
    Value s = Value::dictionary();
    for (const char* key : on) s[key] = "1";
    if (otherApps) s["isOpenOtherApp"] = "1";
    start(s);
  }
  std::shared_ptr<plat::headless::ExternalUrlRecorder> urls;
  plat::headless::AlertRecorder alerts;
};

TEST_F(ServiceRowsTest, OtherAppsAnswerAsTheDesktopsHandlersDoAndNeverOpenLocalOrScriptAddresses) {
  startWith({"isCheckAppInstalled"});
  post("checkAppInstalled", {{"urlScheme", "weixin://dl/business"}});
  post("checkAppInstalled", {{"urlScheme", "taobao://item"}});
  post("checkAppInstalled", {{"urlScheme", "file:///etc/passwd"}});
  // answers() gives what came since it was last called: the openApp list below starts afresh with
  // its own four entries. Each answer repeats the address as it was posted.
  EXPECT_EQ(answers(), (std::vector<std::string>{"{code:1,app:weixin://dl/business}", "{code:0,app:taobao://item}",
                                                 "{code:0,app:file:///etc/passwd}"}));
  post("openApp", {{"urlScheme", "weixin://dl/business"}});
  post("openApp", {{"urlScheme", "taobao://item"}});
  post("openApp", {{"urlScheme", "data:text/html,<script>1</script>"}});
  post("openApp", {{"urlScheme", "javascript:alert(1)"}});
  EXPECT_EQ(answers(), (std::vector<std::string>{"{code:1,app:weixin://dl/business}", "{code:0,app:taobao://item}",
                                                 "{code:0,app:data:text/html,<script>1</script>}",
                                                 "{code:0,app:javascript:alert(1)}"}));
  // Four addresses were posted to openApp and one reached the desktop. The three checks before
  // them opened nothing.
  EXPECT_EQ(urls->opened(), std::vector<std::string>{"weixin://dl/business"});
  post("checkWX");
  post("checkZFB");
  EXPECT_EQ(answers(), (std::vector<std::string>{"1", "0"}));
  EXPECT_TRUE(alerts.presented().empty());
}

TEST_F(ServiceRowsTest, WithOtherAppsOffOpeningShowsItsAlertButCheckingStillAnswers) {
  startWith({"isCheckAppInstalled"}, false);
  post("checkAppInstalled", {{"urlScheme", "wechat://"}});
  EXPECT_EQ(answers(), std::vector<std::string>{"{code:1,app:wechat://}"});
  post("openApp", {{"urlScheme", "wechat://"}});
  post("openBrowser", {{"url", "https://shop.example/"}, {"type", "UC"}});
  // A refused open sends the page nothing, not even a code 0. The alert is its whole outcome, one
  // for each of the two posts.
  EXPECT_TRUE(answers().empty());
  ASSERT_EQ(alerts.presented().size(), 2u);
  for (const auto& a : alerts.presented()) EXPECT_EQ(a.message, "没有开启打开其他APP功能");
  EXPECT_TRUE(urls->opened().empty());
}

TEST_F(ServiceRowsTest, OpenBrowserAnswersWhatHappenedAndAwakeOtherWebviewUsesTheConfiguredBrowser) {
  Value s = Value::dictionary();
  s["isOpenOtherApp"] = "1";
  s["JSControlOpenUrl"] = "1";
  s["BrowserType"] = "3";
  start(s);
  // This replaces the list from SetUp. "file" is now unhandled too, and "googlechrome" stands for
  // the one browser that can be named.
  urls->setHandledSchemes({"https", "googlechrome"});
  post("openBrowser", {{"url", "https://shop.example/a b"}, {"type", "Google"}});
  post("openBrowser", {{"url", "https://shop.example/"}, {"type", "UC"}});  // no UC browser here
  post("openBrowser", {{"url", "https://shop.example/"}, {"type", "any"}});
  post("openBrowser", {{"url", "file:///etc/passwd"}, {"type", "any"}});
  // 0 means the address was opened and 2 that it was not. "Google" finds its scheme, "UC" does
  // not, "any" goes by https, and the file address is turned down.
  EXPECT_EQ(answers(), (std::vector<std::string>{"0", "2", "0", "2"}));
  // Drops the two addresses opened above, so that the list below holds the awakeOtherWebview ones
  // alone.
  urls->clear();
  // Escapes the page gave stay as they are; the rest is escaped once.
  post("awakeOtherWebview", {{"webviewUrl", "https://shop.example/p?q=%E4%B8%AD&n=a b"}});
  post("awakeOtherWebview");  // the current page
  EXPECT_EQ(urls->opened(), (std::vector<std::string>{"googlechrome://shop.example/p?q=%E4%B8%AD&n=a%20b",
                                                      "googlechrome://site.example/page"}));
}

TEST_F(ServiceRowsTest, CacheSizeIsMeasuredAndTheChatScreenIsPushedForTheUser) {
  plat::sdk::installClients(plat::sdk::SdkClients::simulated());  // the chat's stand-in
  startWith({"isOpenMeiQiaSdk"});
  // 1536 / 1024 = 1.5, hence "1.50 K". If the 9000 bytes under Preferences counted as well, the
  // answer would be 10.29 K.
  testsupport::writeText(plat::AppFolders::root() + "/Library/Caches/c.bin", std::string(1536, 'c'));
  testsupport::writeText(plat::AppFolders::root() + "/Library/Preferences/p.plist", std::string(9000, 'p'));
  post("getCacheSize");
  // The size does not arrive within the post. The answer is a script run in the page, so the loop
  // turns until the script count passes scriptsBefore, for at most 10 seconds.
  loop_->runUntil([&] { return headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore; }, 10);
  loop_->drain(5);
  EXPECT_EQ(answers(), std::vector<std::string>{"1.50 K"});

  auto shower = plat::ViewController::make<plat::ViewController>();
  auto nav = plat::ViewController::make<plat::NavigationController>(shower);
  // The chat is pushed on the navigation stack around the container, so the container has to sit
  // in a controller of that stack before OpenMQChat is posted.
  shower->view()->addSubview(container);
  post("OpenMQChat", {{"customizedId", "user-42"}});
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController()->title(), "客服");
  // The cast holds because the simulated clients were installed at the start of this test.
  auto& chat = static_cast<plat::sdk::SimulatedChatClient&>(*plat::sdk::clients().chat);
  EXPECT_TRUE(chat.recorder.called("chatViewController"));
  EXPECT_EQ(chat.recorder.calls().back(), "chatViewController|user-42|meiqia-icon");
}

}  // namespace
