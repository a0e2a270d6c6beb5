// Addresses handed to the app and pushes: the order of the open-URL chain, the
// shell's own scheme, the H5 pay return, universal links and the push rules.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessWebView.h"
#include "platform/sdk/SdkClients.h"
#include "shell/Appenter.h"
#include "tests/base/ConfigFixture.h"

using plat::Value;
namespace sdk = plat::sdk;

namespace {

// Keeps the texts the push asked to have spoken (the engine itself is tested
// on its own).
class RecordingSpeechClient : public sdk::CloudSpeechClient {
 public:
  explicit RecordingSpeechClient(sdk::CloudSpeechConfig c) : config_(std::move(c)) {}
  sdk::CloudSpeechConfig& config() override { return config_; }
  void speak(const std::string& text) override { spoken.push_back(text); }
  void stop() override {}
  void setErrorHandler(ErrorHandler) override {}
  void setEventHandler(EventHandler) override {}
  std::vector<std::string> spoken;

 private:
  sdk::CloudSpeechConfig config_;
};

// The frames' side as far as open-URL and pushes use it: what they would show.
struct ShownFrames : AppenterFrames {
  // One entry per page in the form "url | title", or the bare address when no title came, so a
  // single string comparison checks both.
  std::vector<std::string> pages;
  std::vector<std::shared_ptr<plat::AlertController>> alerts;
  void registerNativePattern(const std::string&) override {}
  void buildWindowAndRoot(Appenter&, const RootPlan&) override {}
  void presentSecondaryPage(const std::string& url, const std::optional<std::string>& title) override {
    pages.push_back(url + (title ? " | " + *title : ""));
  }
  void presentAlert(std::shared_ptr<plat::AlertController> a) override { alerts.push_back(a); }
};

// Runs a whole Appenter against simulated SDK clients, with ShownFrames in place of real windows.
// SetUp already launches one with empty settings, and a test that needs other settings calls
// configure again, which replaces it.
class OpenUrlTest : public ConfigTest {
 public:
  // Order matters here: the speech factory is set on the client set that installClients has just
  // put in place, and the frames and URL types must be there before configure launches the
  // Appenter.
  void SetUp() override {
    ConfigTest::SetUp();
    Appenter::hooks() = {};
    sdk::installClients(sdk::SdkClients::simulated());
    // Belongs to the installed client set, so a later installClients drops this factory along with
    // the clients.
    sdk::clients().makeSpeechClient = [](const sdk::CloudSpeechConfig& c) {
      return std::make_shared<RecordingSpeechClient>(c);
    };
    writeUrlTypes("payback");
    Appenter::setFrames(frames);
    configure(Value::dictionary());
  }
  // The Appenter goes first, while its frames and clients still exist. Hooks, frames and clients
  // outlive the fixture, so they are put back for the next test.
  void TearDown() override {
    app.reset();
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    sdk::installClients(sdk::SdkClients::simulated());
    ConfigTest::TearDown();
  }
  void writeUrlTypes(const std::string& payScheme) {
    ConfigTest::writeUrlTypes({{"ZRQUrlScheme", "shellapp"}, {"H5WXPayScheme", payScheme}});
  }
  // A new run with these settings (the speech client's keys always given).
  void configure(Value settings) {
    // Written over whatever the caller passed, so no case can leave the speech client without its
    // keys.
    for (const char* k : {"tx_tts_app_id", "tx_tts_secret_id", "tx_tts_secret_key"}) settings[k] = "1";
    writeSetting(settings);
    newRun();
    // Destroys the old Appenter before the new one is built. Assignment alone would construct the
    // new one first, and for a moment two would exist.
    app.reset();
    app = std::make_unique<Appenter>(std::make_shared<AppenterPlatform>());
    // Launches with a null value in place of launch options, then lets the loop work off what the
    // launch queued before a test acts on it.
    app->application(Value());
    loop_->drain(5);
  }
  // These accessors look the client up on each call, so after installClients they reach the new
  // one. The casts hold only while the simulated set is installed.
  sdk::SimulatedQQClient& qq() { return static_cast<sdk::SimulatedQQClient&>(*sdk::clients().qq); }
  sdk::SimulatedWeChatClient& wechat() { return static_cast<sdk::SimulatedWeChatClient&>(*sdk::clients().wechat); }
  sdk::SimulatedWeiboClient& weibo() { return static_cast<sdk::SimulatedWeiboClient&>(*sdk::clients().weibo); }
  // Leaves the body or url key out altogether when it is not wanted, so the cases cover an absent
  // key rather than an empty text. The title is always there.
  static Value push(const char* type, std::optional<std::string> url, bool body = true) {
    Value p = Value::dictionary();
    p["aps"]["alert"]["title"] = "标题";
    if (body) p["aps"]["alert"]["body"] = "正文";
    p["type"] = type;
    if (url) p["url"] = *url;
    return p;
  }
  // The cast gives null when there is no speech client or it is another type. That counts as
  // nothing spoken, so cases with speech off need no client.
  std::vector<std::string> spoken() {
    auto client = std::dynamic_pointer_cast<RecordingSpeechClient>(app->qcloudTTSObj2());
    return client ? client->spoken : std::vector<std::string>{};
  }

  std::unique_ptr<Appenter> app;
  // Must stay declared before pages and alerts: members are initialised in declaration order, and
  // those two references bind to vectors inside this object.
  std::shared_ptr<ShownFrames> frames = std::make_shared<ShownFrames>();
  std::vector<std::string>& pages = frames->pages;
  std::vector<std::shared_ptr<plat::AlertController>>& alerts = frames->alerts;
};

// Seven cases run through two entry points, with and without a source application. In the first
// six one client claims the address, so the call answers true but no page opens; in the last the
// shell's own scheme gets it.
TEST_F(OpenUrlTest, TheFirstClientThatClaimsAnAddressEndsTheChain) {
  // Also a valid address for the shell's own scheme, so if the chain ran on past the client that
  // claimed it, a page would show up.
  const std::string own = "shellapp://url=https://site.example/p";
  struct Case {
    const char* name;
    std::function<void(OpenUrlTest&)> claim;
    bool reachesOwnScheme;
  };
  const Case cases[] = {
      {"QQ login handles it", [](OpenUrlTest& t) { t.qq().openUrls.prefixes = {"shellapp://"}; }, false},
      {"QQ says it can", [](OpenUrlTest& t) { t.qq().handledUrls.prefixes = {"shellapp://"}; }, false},
      {"Weibo", [](OpenUrlTest& t) { t.weibo().openUrls.prefixes = {"shellapp://"}; }, false},
      {"WeChat", [](OpenUrlTest& t) { t.wechat().openUrls.prefixes = {"shellapp://"}; }, false},
      {"WeChat payment", [](OpenUrlTest& t) { t.wechat().paymentUrls.prefixes = {"shellapp://"}; }, false},
      {"QQ share", [](OpenUrlTest& t) { t.qq().shareUrls.prefixes = {"shellapp://"}; }, false},
      {"nobody: the shell's own scheme", [](OpenUrlTest&) {}, true},
  };
  for (bool withSource : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withSource ? " (with source)" : ""));
      // Fresh clients for each case; otherwise the prefixes set by the previous case would still
      // claim the address.
      sdk::installClients(sdk::SdkClients::simulated());
      pages.clear();
      c.claim(*this);
      EXPECT_TRUE(withSource ? app->openURL(own, "com.other.app") : app->handleOpenURL(own));
      EXPECT_EQ(pages,
                c.reachesOwnScheme ? std::vector<std::string>{"https://site.example/p"} : std::vector<std::string>{});
    }
  }
  // The order in which the clients were asked, for an address nobody claims.
  sdk::installClients(sdk::SdkClients::simulated());
  EXPECT_FALSE(app->handleOpenURL("other://x"));
  // Each client records only its own calls, so these lists fix the order within one client: for QQ
  // login, then the question whether it can, then share.
  EXPECT_EQ(qq().recorder.calls(), (std::vector<std::string>{"handleOpenURL|other://x", "canHandleOpenURL|other://x",
                                                             "handleShareOpenURL|other://x"}));
  EXPECT_EQ(wechat().recorder.calls(),
            (std::vector<std::string>{"handleOpenURL|other://x", "handleOpenURL payment|other://x"}));
  EXPECT_EQ(weibo().recorder.calls(), std::vector<std::string>{"handleOpenURL|other://x"});
}

TEST_F(OpenUrlTest, TheOwnSchemeOpensWebAddressesInTheSecondaryPage) {
  struct Case {
    std::string text;
    bool answer;
    std::vector<std::string> pages;
  };
  // Everything after the first "url=" must arrive unchanged: the first case keeps its own "=", "&"
  // and "%20" and is neither split nor decoded.
  const Case cases[] = {
      {"shellapp://url=https://site.example/p?a=1&b=%20x", true, {"https://site.example/p?a=1&b=%20x"}},
      {"shellapp://url=", true, {}},
      {"shellapp://url=javascript:alert(1)", true, {}},  // no web address: nothing opens
      {"shellapp://url=file:///etc/passwd", true, {}},
      {"shellapp://other", false, {}},
      {"othershell://url=https://site.example/", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pages.clear();
    EXPECT_EQ(app->zrqOpenUrl(c.text), c.answer);
    EXPECT_EQ(pages, c.pages);
  }
}

TEST_F(OpenUrlTest, ThePayReturnLoadsItsAddressInThePayingWebView) {
  // The headless backend has to be in place before the web view is made.
  plat::headless::HeadlessWebBackend::install();
  auto web = plat::headless::HeadlessWebView::make({0, 0, 320, 480});
  EXPECT_TRUE(app->MYheCallbackULR("payback://https://site.example/paid?o=1"));  // no web view: claimed, nothing
  app->setWebview(web);
  EXPECT_TRUE(app->MYheCallbackULR("payback://https://site.example/paid?o=1"));
  // Claimed because the scheme fits, but not loaded. Of the three claimed calls only the second
  // loads something, hence the count of one below.
  EXPECT_TRUE(app->MYheCallbackULR("payback://javascript:alert(1)"));
  ASSERT_EQ(web->loads().size(), 1u);
  EXPECT_EQ(web->loads()[0].request.url, "https://site.example/paid?o=1");
  EXPECT_FALSE(app->MYheCallbackULR("https://site.example/"));
  // The placeholder scheme means no pay return.
  writeUrlTypes("ZRQWEBWXPayScheme");
  EXPECT_FALSE(app->MYheCallbackULR("ZRQWEBWXPayScheme://https://site.example/"));
}

TEST_F(OpenUrlTest, UniversalLinksGoToQQThenWeChat) {
  qq().universalLinks.prefixes = {"https://qq.example/"};
  wechat().universalLinks.prefixes = {"https://wx.example/"};
  // Activities of another type are answered true even without an address.
  EXPECT_TRUE(app->continueUserActivity("other", std::nullopt));
  EXPECT_TRUE(app->continueUserActivity("NSUserActivityTypeBrowsingWeb", "https://qq.example/a"));
  // Has to come before the next call, which does reach WeChat; up to here QQ has claimed the only
  // link.
  EXPECT_FALSE(wechat().recorder.called("handleOpenUniversalLink"));
  EXPECT_TRUE(app->continueUserActivity("NSUserActivityTypeBrowsingWeb", "https://wx.example/a"));
  // False only once both clients have declined the link.
  EXPECT_FALSE(app->continueUserActivity("NSUserActivityTypeBrowsingWeb", "https://none.example/a"));
}

// Only type "2" with a web address leads to a page. In front the user is asked first and the page
// waits for "查看"; from behind it opens at once.
TEST_F(OpenUrlTest, PushesInFrontAskAndPushesFromBehindOpen) {
  struct Case {
    const char* name;
    bool active;
    Value payload;
    std::vector<std::string> pages;  // at once
    bool alert;
    std::vector<std::string> pagesAfterView;  // after "查看"
  };
  // The push title travels along as the page title, in the form ShownFrames writes it.
  const std::string page = "https://site.example/news | 标题";
  const Case cases[] = {
      {"page push in front", true, push("2", "https://site.example/news"), {}, true, {page}},
      {"page push from behind", false, push("2", "https://site.example/news"), {page}, false, {}},
      {"other push in front", true, push("1", "https://site.example/news"), {}, false, {}},
      {"page push without an address", false, push("2", std::nullopt), {}, false, {}},
      {"page push with no web address", false, push("2", "javascript:alert(1)"), {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages.clear();
    alerts.clear();
    // One Appenter serves all cases and remembers its state, so each case sets front or behind
    // itself.
    if (c.active)
      app->applicationDidBecomeActive();
    else
      app->applicationDidEnterBackground();
    bool completed = false;
    // The completion has to run before the call returns, whatever the push leads to, as the flag
    // is read straight afterwards.
    app->didReceiveNotificationResponse(c.payload, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(pages, c.pages);
    // Stops the test on a wrong count, because the lines below index alerts[0].
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (!c.alert) continue;
    EXPECT_EQ(alerts[0]->title(), "标题");
    EXPECT_EQ(alerts[0]->message(), "正文");
    ASSERT_EQ(alerts[0]->actions().size(), 2u);
    EXPECT_EQ(alerts[0]->actions()[0].title, "取消");
    EXPECT_EQ(alerts[0]->actions()[0].style, plat::AlertActionStyle::Cancel);
    EXPECT_EQ(alerts[0]->actions()[1].title, "查看");
    // Calls the handler directly in place of a tap. Pages were still empty just before, so what
    // appears now comes from this action.
    alerts[0]->actions()[1].handler(alerts[0]->actions()[1]);
    EXPECT_EQ(pages, c.pagesAfterView);
  }
}

// Speech needs isTTSvoice and isPushToAudio both at "1" as well as a body. Only the first of the
// four cases has all three; each other one lacks exactly one.
TEST_F(OpenUrlTest, PushesAreSpokenOnlyWithBothSwitches) {
  struct Case {
    const char* tts;
    const char* toAudio;
    bool body;
    std::vector<std::string> spoken;
  };
  for (const Case& c : {Case{"1", "1", true, {"正文"}}, Case{"1", "0", true, {}}, Case{"0", "1", true, {}},
                        Case{"1", "1", false, {}}}) {
    SCOPED_TRACE(std::string(c.tts) + c.toAudio + (c.body ? " body" : " no body"));
    Value s = Value::dictionary();
    s["isTTSvoice"] = c.tts;
    s["isPushToAudio"] = c.toAudio;
    s["tx_tts_project_id"] = "7";
    // Relaunches for each case, so the switches are read anew and texts spoken in an earlier case
    // are not counted again.
    configure(s);
    app->applicationDidBecomeActive();
    app->didReceiveRemoteNotification(push("1", std::nullopt, c.body));
    EXPECT_EQ(spoken(), c.spoken);
    if (!c.spoken.empty()) {
      // The setting is the text "7" and must reach the speech configuration as a number.
      EXPECT_EQ(app->config2().projectId, 7);
    }
  }
  // The clients were not replaced inside the loop, so this recorder still holds the pushes of all
  // four cases.
  auto& recorder = static_cast<sdk::SimulatedPushClient&>(*sdk::clients().push).recorder;
  EXPECT_TRUE(recorder.called("handleRemoteNotification"));
  // One token has to reach both the push client and the chat client.
  app->didRegisterForRemoteNotificationsWithDeviceToken(plat::Bytes{'t', 'k'});
  EXPECT_TRUE(recorder.called("registerDeviceToken"));
  EXPECT_TRUE(static_cast<sdk::SimulatedChatClient&>(*sdk::clients().chat).recorder.called("registerDeviceToken"));
}

}  // namespace
