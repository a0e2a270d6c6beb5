/*
 * Drives the app's start-up and lifecycle object against simulated SDK clients, a test platform
 * and loopback HTTP servers, then compares what was recorded with exact lists and numbers. A test
 * usually writes a configuration, sets hooks or frames, builds an Appenter, calls it and drains
 * the main loop. Results are then read back from the app's step lists, the clients' recorders, the
 * platform object, the screen and the user defaults. Hooks, frames, installed clients and the
 * screen are shared by the whole process, so the fixture resets them around each test, and they
 * have to be set before the call that uses them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Screen.h"
#include "services/NetAccessModel.h"
#include "shell/Appenter.h"
#include "shell/ApplicationMain.h"
#include "tests/base/ConfigFixture.h"
#include "tests/support/LocalHttpServer.h"

using plat::Value;
namespace sdk = plat::sdk;

namespace {

// Identifiers given here turn up again in the recorded SDK calls: csjad_app_id, for instance, must
// come back as "registerApp|5000001". Changing a value means changing the expectation in the
// start-up test too.
Value allOn() {
  Value d = Value::dictionary();
  for (const char* k : {"isReadResource", "isOpenMeiQiaSdk", "isAudioSwitch", "isOpenCsjAd", "isOpenTxAd", "isTTSvoice",
                        "isTodayOpenNumber", "isFaceLiveness", "is_bottom_menu", "isProduction"})
    d[k] = "1";
  d["is_push_message"] = "2";
  d["meiqia_app_key"] = "chat-key";
  d["csjad_app_id"] = "5000001";
  d["tx_ylh_app_id"] = 1100001;  // a number where text is expected
  d["JpushAppkey"] = "push-key";
  d["tx_tts_app_id"] = "1300001";
  d["tx_tts_secret_id"] = "tts-id";
  d["tx_tts_secret_key"] = "tts-key";
  d["UM_APPKEY_ios"] = "um-key";
  d["BAIDU_STAT_KEY_ios"] = "stat-key";
  d["baidu_face_api_key"] = "face-ak";
  // Has to differ from the build setting "build-sk"; with equal values the check on client_secret
  // could not tell which of the two sources was used.
  d["baidu_face_secret_key"] = "face-sk";
  d["isuniversalLink"] = "https://demo.example/app/";
  // "0" leads to LightContent in the start-up test, while the test without any configuration gets
  // DarkContent.
  d["controlStatusBarStyle"] = "0";
  d["nativeMainMatchUrl"] = "http://127.0.0.1/main*";
  d["nativeListMatchUrl"] = "";
  // One empty dictionary is enough: a non-empty array makes the root plan a tab bar, whatever the
  // tab holds.
  Value tabs = Value::array();
  tabs.push_back(Value::dictionary());
  d["Tabbar"] = tabs;
  return d;
}

}  // namespace

class AppenterTest : public ConfigTest {
 protected:
  // The base fixture goes first. Freshly made clients have empty recorders, so a test may compare
  // the complete list of calls and not just look for one of them.
  void SetUp() override {
    ConfigTest::SetUp();
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    sdk::installClients(sdk::SdkClients::simulated());
    platform_ = std::make_shared<AppenterPlatform>();
  }
  // Work still queued on the loop runs first, while the test's own hooks and clients are in place.
  // The base fixture goes last because loop_ is inherited from it.
  void TearDown() override {
    loop_->drain(10);
    // The screen outlives the test: the start-up test leaves it in landscape with a hidden, light
    // status bar, which would upset later checks of the portrait defaults.
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    plat::Screen::main().setStatusBarHidden(false);
    plat::Screen::main().setStatusBarStyle(plat::StatusBarStyle::Default);
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    sdk::installClients(sdk::SdkClients::simulated());
    ConfigTest::TearDown();
  }
  // The overloads pick the simulated class from the static type of the client pointer, so both ad
  // networks share one and both analytics clients another. The cast is to a reference and throws
  // std::bad_cast if some other implementation is installed.
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::ChatClient>& p) {
    return dynamic_cast<sdk::SimulatedChatClient&>(*p).recorder;
  }
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::AdNetworkClient>& p) {
    return dynamic_cast<sdk::SimulatedAdNetworkClient&>(*p).recorder;
  }
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::PushClient>& p) {
    return dynamic_cast<sdk::SimulatedPushClient&>(*p).recorder;
  }
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::AnalyticsClient>& p) {
    return dynamic_cast<sdk::SimulatedAnalyticsClient&>(*p).recorder;
  }
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::WeChatClient>& p) {
    return dynamic_cast<sdk::SimulatedWeChatClient&>(*p).recorder;
  }
  sdk::CallRecorder& rec(const std::shared_ptr<sdk::WeiboClient>& p) {
    return dynamic_cast<sdk::SimulatedWeiboClient&>(*p).recorder;
  }
  // Shared with every Appenter a test builds, so the test can set a value such as the badge before
  // a call and read the outcome after it.
  std::shared_ptr<AppenterPlatform> platform_;
};

TEST_F(AppenterTest, StartUpStepsInOrderWithEverySwitchOn) {
  // The face cloud's token endpoint; the secret key is the build's, not the configuration's.
  testsupport::LocalHttpServer faceCloud;
  // The handler runs on a server thread and the test reads the form on its own, so both sides take
  // this lock.
  std::mutex tokenMutex;
  std::string tokenForm;
  faceCloud.server().Post("/oauth/2.0/token", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(tokenMutex);
    tokenForm = req.body;
    res.set_content(R"({"access_token":"tok-1","expires_in":2592000})", "application/json");
  });
  faceCloud.start();
  // Both overrides must be in place before the start-up runs, since its last step already sends
  // the token request.
  ASSERT_TRUE(plat::BuildSettings::override("face_cloud_base_url", faceCloud.url("")));
  ASSERT_TRUE(plat::BuildSettings::override("face_cloud_secret_key", "build-sk"));
  // A token kept from earlier would end the wait further down at once, before this run's request
  // had been answered.
  NetAccessModel::reset();
  writeSetting(allOn());
  writeInfo(false);  // no portrait orientation
  // Nine bytes, the "9" expected from the cache hook: the escape ends at P, which is no hex digit,
  // so it is one byte, followed by the eight of "PNG fake".
  testsupport::writeText(bundle_ + "/home.png", "\x89PNG fake");
  std::vector<std::string> patterns, cached;
  RootPlan built;
  auto& h = Appenter::hooks();
  // An empty body is still an installed hook, so the step counts as done and not as skipped.
  h.registerLocalResourceProtocol = [] {};
  h.registerSchemeForCustomProtocol = [&](const std::string& s) { patterns.push_back("scheme:" + s); };
  h.storeCachedResponse = [&](const Appenter::CachedResponse& r) {
    cached = {r.url, r.mimeType, std::to_string(r.body.size())};
  };
  // The frames' side: the patterns and the root plan they are handed.
  struct RecordingFrames : AppenterFrames {
    // The same vector that the scheme hook fills, so one comparison covers the order across the
    // hook and the frames.
    std::vector<std::string>& patterns;
    RootPlan& built;
    RecordingFrames(std::vector<std::string>& p, RootPlan& b) : patterns(p), built(b) {}
    void registerNativePattern(const std::string& p) override { patterns.push_back(p); }
    void buildWindowAndRoot(Appenter&, const RootPlan& plan) override { built = plan; }
    void presentSecondaryPage(const std::string&, const std::optional<std::string>&) override {}
    void presentAlert(std::shared_ptr<plat::AlertController>) override {}
  };
  Appenter::setFrames(std::make_shared<RecordingFrames>(patterns, built));
  h.weiboAppKey = [] { return std::string("1000000000"); };
  h.wechatAppId = [] { return std::string("wx0000000000000000"); };
  h.now = [] { return 1600000000.0; };

  Appenter app(platform_);
  EXPECT_TRUE(app.application(Value::dictionary()));
  // Runs what the start-up left on the main loop before anything is checked.
  loop_->drain(10);

  // The whole list is compared, so a step that is added, dropped or moved in the start-up needs
  // the same change here.
  const std::vector<std::string> expected = {"registerLocalResourceProtocol",
                                             "registerSchemeForCustomProtocol",
                                             "saveFirstLoad",
                                             "storeLogoResponse",
                                             "initMeiqia",
                                             "rememberBrightness",
                                             "setAudioPlayBG",
                                             "landscapeStatusBar",
                                             "clearBadge",
                                             "setStatusBarStyle",
                                             "readPrimitive",
                                             "setLeftView",
                                             "registerFirstAdNetwork",
                                             "registerSecondAdNetwork",
                                             "setJSPUSH",
                                             "createTTS",
                                             "initAutoScaleSize",
                                             "UMShareSet",
                                             "getADHost",
                                             "startAnalytics",
                                             "getAppOpenNum",
                                             "requestFaceToken"};
  EXPECT_EQ(app.startupSteps(), expected);
  EXPECT_TRUE(app.skippedSteps().empty());

  // The scheme arrives through the hook, the other three through the frames. allOn() gives text
  // for only one native pattern; the remaining two are handed over as the literal text "(null)".
  EXPECT_EQ(patterns, (std::vector<std::string>{"scheme:myapp", "http://127.0.0.1/main*", "(null)", "(null)"}));
  EXPECT_EQ(cached, (std::vector<std::string>{plat::BuildSettings::get("logo_url"), "image/png", "9"}));
  EXPECT_TRUE(built.main.tabBar);
  EXPECT_TRUE(app.AudioPlayBG());
  EXPECT_TRUE(platform_->statusBarHidden());
  EXPECT_EQ(platform_->statusBarOrientation(), 4);
  EXPECT_EQ(platform_->statusBarStyle(), StatusBarStyle::LightContent);
  // The screen itself, which the windows and the desktop window follow.
  EXPECT_TRUE(plat::Screen::main().isStatusBarHidden());
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::LandscapeLeft);
  // The 375 by 667 portrait size with its sides swapped.
  EXPECT_EQ(plat::Screen::main().bounds(), plat::Rect(0, 0, 667, 375));
  EXPECT_EQ(plat::Screen::main().statusBarStyle(), plat::StatusBarStyle::LightContent);
  EXPECT_EQ(platform_->badgeNumber(), 0);

  auto& c = sdk::clients();
  EXPECT_EQ(rec(c.chat).calls(), (std::vector<std::string>{"start|chat-key"}));
  EXPECT_EQ(rec(c.firstAdNetwork).calls(), (std::vector<std::string>{"registerApp|5000001"}));
  // The configuration holds this id as a number; it must reach the client as plain digits.
  EXPECT_EQ(rec(c.secondAdNetwork).calls(), (std::vector<std::string>{"registerApp|1100001"}));
  // Order matters here as well: the badge is reset and notifications are registered before the
  // push client is set up with its key.
  EXPECT_EQ(rec(c.push).calls(), (std::vector<std::string>{"resetBadge", "registerForRemoteNotifications|7",
                                                           "setup|{}|push-key|channel|1|"}));
  ASSERT_TRUE(app.qcloudTTSObj2());
  // The reverse of the ad network's id: the configuration has the text "1300001" and the voice
  // client gets an integer.
  EXPECT_EQ(app.qcloudTTSObj2()->config().appId, 1300001);
  EXPECT_EQ(app.qcloudTTSObj2()->config().secretKey, "tts-key");
  EXPECT_EQ(rec(c.firstAnalytics).calls(), (std::vector<std::string>{"start|um-key|"}));
  EXPECT_EQ(rec(c.secondAnalytics).calls(), (std::vector<std::string>{"start|stat-key|"}));
  EXPECT_EQ(rec(c.weibo).calls(), (std::vector<std::string>{"enableDebugMode|0", "registerApp|1000000000"}));
  EXPECT_EQ(rec(c.wechat).calls(),
            (std::vector<std::string>{"registerApp|wx0000000000000000|https://demo.example/app/"}));
  // requestFaceToken is listed as soon as the request is started, but the answer comes over HTTP
  // later, so the loop has to run until the token is there.
  ASSERT_TRUE(
      testsupport::runMainUntil(*loop_, [] { return NetAccessModel::sharedInstance().accessToken().has_value(); }));
  EXPECT_EQ(*NetAccessModel::sharedInstance().accessToken(), "tok-1");
  ASSERT_EQ(faceCloud.requestCount(), 1u);
  std::lock_guard lock(tokenMutex);
  for (const char* field : {"grant_type=client_credentials", "client_id=face-ak", "client_secret=build-sk"})
    EXPECT_NE(tokenForm.find(field), std::string::npos) << field;
  // The model is shared by the process; without this the token would still be there for the next
  // test.
  NetAccessModel::reset();
  EXPECT_EQ(plat::UserDefaults::standard().integerForKey("appOpenNumber"), 1);
}

TEST_F(AppenterTest, EmptyConfigurationStillStarts) {
  // No Setting.txt and no earlier copy: every key absent, and no hook installed.
  Appenter app(platform_);
  EXPECT_TRUE(app.application(Value::dictionary()));
  loop_->drain(10);
  // registerLocalResourceProtocol is in neither list because its switch, isReadResource, is off.
  // storeLogoResponse is tried without a switch and so ends up among the skipped steps.
  const std::vector<std::string> expected = {
      "saveFirstLoad", "rememberBrightness", "setAudioPlayBG", "clearBadge", "setStatusBarStyle", "readPrimitive",
      "setLeftView",   "initAutoScaleSize",  "UMShareSet",     "getADHost",  "startAnalytics"};
  EXPECT_EQ(app.startupSteps(), expected);
  EXPECT_EQ(app.skippedSteps(), std::vector<std::string>{"storeLogoResponse"});  // no URL cache hook
  // No frames are installed in this test, so the plan is read from the app itself.
  ASSERT_TRUE(app.rootPlan());
  EXPECT_FALSE(app.rootPlan()->main.tabBar);
  EXPECT_TRUE(app.rootPlan()->main.beginUrl.isNull());  // a single web page with no start address
  EXPECT_FALSE(app.rootPlan()->geometry.canShowLeft);
  EXPECT_FALSE(platform_->statusBarHidden());
  EXPECT_EQ(platform_->statusBarStyle(), StatusBarStyle::DarkContent);
  EXPECT_EQ(plat::Screen::main().orientation(), plat::Orientation::Portrait);
  EXPECT_EQ(plat::Screen::main().statusBarStyle(), plat::StatusBarStyle::DarkContent);
  auto& c = sdk::clients();
  // Analytics starts even without a key, which leaves the key's field empty; the chat client, by
  // contrast, is not started at all.
  EXPECT_EQ(rec(c.firstAnalytics).calls(), (std::vector<std::string>{"start||"}));
  EXPECT_FALSE(rec(c.chat).called("start"));
  EXPECT_EQ(rec(c.weibo).calls(), (std::vector<std::string>{"enableDebugMode|0", "registerApp|"}));
}

TEST_F(AppenterTest, StepsWithoutTheirHookOrResourceAreRecordedAsSkipped) {
  Value config = Value::dictionary();
  // Switches the local resource step on; otherwise it would be missing from both lists and the
  // first case could not see it skipped.
  config["isReadResource"] = "1";
  writeSetting(config);
  struct Case {
    bool protocolHook, cacheHook, logo;
    std::vector<std::string> skipped;
  } cases[] = {
      {false, false, true, {"registerLocalResourceProtocol", "storeLogoResponse"}},
      {true, true, false, {"storeLogoResponse"}},  // nothing to store
      {true, true, true, {}},
  };
  for (const Case& c : cases) {
    auto& h = Appenter::hooks();
    // A null std::function stands for a hook that is not installed.
    h.registerLocalResourceProtocol = c.protocolHook ? std::function<void()>([] {}) : nullptr;
    int stored = 0;
    h.storeCachedResponse =
        c.cacheHook
            ? std::function<void(const Appenter::CachedResponse&)>([&](const Appenter::CachedResponse&) { ++stored; })
            : nullptr;
    // Clears the logo of the case before: the first case writes one and the second needs it gone.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(bundle_ + "/home.png");
    if (c.logo) testsupport::writeText(bundle_ + "/home.png", "\x89PNG fake");
    Appenter app(platform_);
    app.application(Value::dictionary());
    loop_->drain(10);
    EXPECT_EQ(app.skippedSteps(), c.skipped);
    // A skipped step must not be listed as carried out too.
    for (const std::string& name : c.skipped)
      EXPECT_EQ(std::count(app.startupSteps().begin(), app.startupSteps().end(), name), 0) << name;
    // Only the last case has both the hook and the logo; the second has the hook but is never
    // called for want of a file.
    EXPECT_EQ(stored, c.skipped.empty() ? 1 : 0);
  }
}

// UMShareSet is static, so no app is built. The debug call must come first, before the app key is
// registered; without the override the other tests see "enableDebugMode|0".
TEST_F(AppenterTest, WeiboDebugModeOnlyWithTheBuildSetting) {
  ASSERT_TRUE(plat::BuildSettings::override("weibo_debug", "1"));
  Appenter::UMShareSet();
  EXPECT_EQ(rec(sdk::clients().weibo).calls().front(), "enableDebugMode|1");
}

TEST_F(AppenterTest, SideMenuGeometry) {
  const plat::Size phone{375, 667};
  // The product is taken in float and widened afterwards: it rounds to about 247.500015, and a
  // plain 247.5 in double would fail EXPECT_DOUBLE_EQ.
  const double S = static_cast<double>(375.0f * 0.66f);
  struct Case {
    std::int64_t type;
    double scale;
    int style;
  } cases[] = {{1, 1, 0}, {2, 1, 1}, {0, (667.0 - 150) / 667, 0}};
  // Type 0 shrinks the content to (667 - 150) / 667, about 0.775, while types 1 and 2 keep it at
  // full size; only type 2 gives style 1.
  for (const auto& c : cases) {
    SideMenuGeometry g = Appenter::sideMenuGeometry(phone, c.type, true);
    EXPECT_DOUBLE_EQ(g.LeftSContentOffset, S) << c.type;
    EXPECT_DOUBLE_EQ(g.LeftContentViewSContentOffset, S) << c.type;
    EXPECT_DOUBLE_EQ(g.LeftSContentScale, c.scale) << c.type;
    EXPECT_EQ(g.style, c.style) << c.type;
    EXPECT_EQ(g.leftStyle, c.style) << c.type;
    // The fraction of 247.5 is dropped; rounding to nearest would give 248.
    EXPECT_EQ(g.contenViewWidth, 247) << c.type;
    EXPECT_EQ(g.LeftSJudgeOffset, 80);
    // Only the style-1 menu darkens the left view while it slides.
    LeftViewChange ch = Appenter::leftViewChange(g, 0.8, -S / 2);
    EXPECT_EQ(ch.backgroundAlpha.has_value(), c.style == 1) << c.type;
    if (ch.backgroundAlpha) {
      EXPECT_DOUBLE_EQ(*ch.backgroundAlpha, 0.25);
    }
    // The view is half way: the shift of about -123.75 is multiplied by the scale of 0.8, giving
    // about -99, whereas ContentViewX keeps the unscaled shift.
    EXPECT_DOUBLE_EQ(ch.transform.tx, -S / 2 * 0.8);
    EXPECT_DOUBLE_EQ(ch.transform.scaleX, 0.8);
    EXPECT_DOUBLE_EQ(ch.ContentViewX, -S / 2);
  }
}

// Factors are relative to a 375 by 667 screen: at 414 by 736 a width of 10 becomes 11.04. The tall
// screens, 812 and 896 high, stay at 1 on both axes, even the one that is 414 wide.
TEST_F(AppenterTest, ScaleFactors) {
  struct Case {
    plat::Size screen;
    double w, h;
  } cases[] = {{{375, 667}, 1, 1},
               {{414, 736}, 414.0 / 375, 736.0 / 667},
               {{320, 568}, 320.0 / 375, 568.0 / 667},
               {{375, 812}, 1, 1},
               {{414, 896}, 1, 1}};
  for (const auto& c : cases) {
    platform_->setScreenSizeForDevice(c.screen);
    Appenter app(platform_);
    app.initAutoScaleSize();
    EXPECT_DOUBLE_EQ(app.autoScaleW(10), 10 * c.w) << c.screen.height;
    EXPECT_DOUBLE_EQ(app.autoScaleH(10), 10 * c.h) << c.screen.height;
  }
}

// The day is that of the time plus 28800 seconds: 1609430399 becomes 1609459199, one second short
// of 2021 in UTC, so it still belongs to 2020-12-31.
TEST_F(AppenterTest, DayTextUsesTheCalendarYearInUtcPlus8) {
  struct Case {
    double t;
    const char* day;
  } cases[] = {
      {1546214400, "2018-12-31"},  // 2018-12-31 08:00 +8, in week-based year 2019
      {1609430399, "2020-12-31"},  // 2020-12-31 23:59:59 +8
      {1609430400, "2021-01-01"},  // 2021-01-01 00:00 +8 (16:00 UTC the day before)
      {1609459200, "2021-01-01"},  // 2021-01-01 08:00 +8, in week-based year 2020
      {951753600, "2000-02-29"},   // 2000-02-29 00:00 +8
      {0, "1970-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(Appenter::dayText(c.t), c.day) << c.t;
}

TEST_F(AppenterTest, TodaysOpenCount) {
  double now = 1609387200;  // 2020-12-31 12:00 +8
  // The clock is captured by reference, so assigning to now moves it for the launches that follow.
  Appenter::hooks().now = [&] { return now; };
  auto& defaults = plat::UserDefaults::standard();
  // One launch is a new run with its own configuration and app, and only the counting step is
  // called. The count and its date carry over through the user defaults.
  auto launch = [&](const Value& config) {
    newRun();
    writeSetting(config);
    Appenter app(platform_);
    app.getAppOpenNum();
    return defaults.integerForKey("appOpenNumber");
  };
  Value limited = Value::dictionary();
  limited["todayOpenNumber"] = "3";
  EXPECT_EQ(launch(limited), 1);
  EXPECT_EQ(launch(limited), 2);
  EXPECT_EQ(launch(limited), 3);
  // With a limit of 3 the fourth launch gives 1 again and not 4.
  EXPECT_EQ(launch(limited), 1);  // the limit reached resets it
  EXPECT_EQ(defaults.stringForKey("dateRecord"), "2020-12-31");

  // Without a limit it grows within a day and restarts on a new day, also across
  // New Year (UTC+8 midnight is 16:00 UTC).
  Value unlimited = Value::dictionary();
  // Goes on from the 1 that the reset left, as the day is still the same.
  EXPECT_EQ(launch(unlimited), 2);
  EXPECT_EQ(launch(unlimited), 3);
  now = 1609430399;  // 2020-12-31 23:59:59 +8
  EXPECT_EQ(launch(unlimited), 4);
  now = 1609430400;  // 2021-01-01 00:00 +8
  EXPECT_EQ(launch(unlimited), 1);
  EXPECT_EQ(defaults.stringForKey("dateRecord"), "2021-01-01");
  EXPECT_EQ(launch(unlimited), 2);
  // Exactly one day after midnight, so it is midnight again, now of 2021-01-02, and the count
  // restarts.
  now += 86400;
  EXPECT_EQ(launch(unlimited), 1);
  EXPECT_EQ(defaults.stringForKey("dateRecord"), "2021-01-02");
}

TEST_F(AppenterTest, BrightnessFadesBackOnTheMainQueueTimer) {
  Appenter app(platform_);
  // Must precede the launch, which remembers this value as the device's own brightness.
  platform_->setScreenBrightness(0.8);
  app.application(Value::dictionary());
  EXPECT_DOUBLE_EQ(app.deviceBrightness(), 0.8);
  // Off (the launch state): transitions leave the brightness alone.
  platform_->setScreenBrightness(0.6);
  app.applicationWillResignActive();
  app.applicationDidBecomeActive();
  EXPECT_DOUBLE_EQ(platform_->screenBrightness(), 0.6);
  EXPECT_FALSE(app.fadeTimerRunning());

  app.setPreserveAppB(true);
  app.setAppBrightness(0.2);
  // Puts the screen at the app's level, so the 0.8 checked next can only come from the call that
  // leaves the app.
  platform_->setScreenBrightness(0.2);
  app.applicationWillResignActive();
  EXPECT_DOUBLE_EQ(platform_->screenBrightness(), 0.8);  // the device's own brightness on leaving
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  app.applicationDidBecomeActive();
  EXPECT_EQ(app.times(), 1);  // fired once at once
  // The way from 0.8 down to 0.2 is cut into 100 steps of 0.006, so the first one gives 0.794.
  EXPECT_NEAR(platform_->screenBrightness(), 0.8 - 0.6 / 100, 1e-12);
  loop_->advance(0.5);
  EXPECT_GT(platform_->screenBrightness(), 0.2);
  EXPECT_TRUE(app.fadeTimerRunning());
  loop_->advance(0.6);
  // After 100 steps of 0.006 the full 0.6 is gone. The value must stay at the target although the
  // timer fires once more before it stops.
  EXPECT_DOUBLE_EQ(platform_->screenBrightness(), 0.2);
  EXPECT_EQ(app.times(), 101);  // reached on the 100th step, stopped on the 101st
  EXPECT_FALSE(app.fadeTimerRunning());
  // Leaving during a fade stops it and restores the device brightness.
  app.applicationWillResignActive();
  EXPECT_DOUBLE_EQ(platform_->screenBrightness(), 0.8);
  app.applicationDidBecomeActive();
  EXPECT_TRUE(app.fadeTimerRunning());
  // Lets the fade get part of the way, so that the next call interrupts a running timer.
  loop_->advance(0.1);
  app.applicationWillResignActive();
  EXPECT_FALSE(app.fadeTimerRunning());
  EXPECT_DOUBLE_EQ(platform_->screenBrightness(), 0.8);
}

TEST_F(AppenterTest, LifecycleClearsTheBadgeAndDrivesChatAndAudio) {
  Appenter app(platform_);
  app.application(Value::dictionary());
  auto& chat = rec(sdk::clients().chat);
  platform_->setBadgeNumber(5);
  app.applicationWillResignActive();
  EXPECT_EQ(platform_->badgeNumber(), 0);
  EXPECT_TRUE(platform_->audioSessionActive());  // AudioPlayBG off: playback session
  EXPECT_TRUE(platform_->audioCategoryPlayback());
  // Set again so that entering the background has to clear the badge itself and cannot profit from
  // the call before.
  platform_->setBadgeNumber(5);
  app.applicationDidEnterBackground();
  EXPECT_EQ(platform_->badgeNumber(), 0);
  app.applicationWillEnterForeground();
  app.applicationDidBecomeActive();
  EXPECT_FALSE(platform_->audioSessionActive());
  // One full trip out and back gives one close and one open. There is no "start" because the
  // configuration is empty.
  EXPECT_EQ(chat.calls(), (std::vector<std::string>{"closeService", "openService"}));
  EXPECT_EQ(Appenter::supportedInterfaceOrientationsForWindow(), 30);
}

// A refresh has two stages: a POST asks for the version and the address of the list, and a GET
// fetches the list. Counting the GETs shows whether the version was taken as new.
TEST_F(AppenterTest, AdBlockListRefreshesOnlyForANewVersion) {
  httplib::Server server;
  // Atomic because the handler counts on a server thread while the test reads it.
  std::atomic<int> downloads{0};
  std::string vno = "7";
  int code = 200;
  std::optional<std::string> body;  // a reply other than the usual one
  // Bound before the handlers are added because the reply has to carry the chosen port in the
  // list's address.
  int port = server.bind_to_any_port("127.0.0.1");
  server.Post("/index.php", [&](const httplib::Request& req, httplib::Response& res) {
    EXPECT_EQ(req.get_param_value("a"), "fileget");
    if (body) return res.set_content(*body, "application/json");
    res.set_content("{\"code\":" + std::to_string(code) + ",\"data\":{\"vno\":\"" + vno +
                        "\",\"url\":\"http://127.0.0.1:" + std::to_string(port) + "/list.txt\"}}",
                    "application/json");
  });
  server.Get("/list.txt", [&](const httplib::Request&, httplib::Response& res) {
    ++downloads;
    res.set_content("||ads.example^\n##.banner\n", "text/plain");
  });
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(plat::BuildSettings::override("maker_base_url", "http://127.0.0.1:" + std::to_string(port)));

  // The request helper and the HTTP client of the app itself.
  Appenter::hooks() = Appenter::defaultHooks();
  const std::string file = plat::AppFolders::documents() + "/easylistchina+easylist.txt";
  // Each refresh uses a new app, so what is known about the last version can only come from what
  // was stored, such as vnoNum.
  auto refresh = [&] {
    Appenter app(platform_);
    app.getADHost();
    loop_->drain(10);
  };
  refresh();
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(plat::readFile(file).value_or(""), "||ads.example^\n##.banner\n");
  EXPECT_EQ(plat::UserDefaults::standard().stringForKey("vnoNum"), "7");
  refresh();  // the same version: nothing downloaded
  EXPECT_EQ(downloads, 1);
  code = 500;
  // The version is new but the code is not 200, so a download here would mean that the code was
  // ignored.
  vno = "8";
  refresh();  // not a success reply
  EXPECT_EQ(downloads, 1);
  code = 200;
  for (const char* other : {"", "[{\"code\":200}]", "200"}) {  // successes that carry no object
    body = other;
    refresh();
    EXPECT_EQ(downloads, 1) << other;
  }
  // The usual reply returns, with code 200 and version "8". That it is fetched now also shows that
  // the failed replies had not recorded "8" as already loaded.
  body.reset();
  refresh();
  EXPECT_EQ(downloads, 2);
  EXPECT_EQ(plat::UserDefaults::standard().stringForKey("vnoNum"), "8");
  // Stopping makes the listening call return; a join before it would wait forever.
  server.stop();
  serving.join();
}

TEST_F(AppenterTest, TemplateStoreIsSavedAtTermination) {
  {
    // Without a model there is no store at all.
    Appenter app(platform_);
    app.applicationWillTerminate();
    EXPECT_EQ(app.ppppppdiusodufsljew232(), nullptr);
    EXPECT_EQ(app.manamdksldf9898sdf(), nullptr);
    EXPECT_FALSE(plat::fileExists(plat::AppFolders::documents() + "/Gavrelin.sqlite"));
  }
  // The model names one entity, Note, and the type of each of its two attributes; the file must be
  // in the bundle before the next app asks for its context.
  Value model = Value::dictionary();
  Value note = Value::dictionary();
  note["title"] = "text";
  note["count"] = "integer";
  model["entities"]["Note"] = note;
  testsupport::writeText(bundle_ + "/Gavrelin.momd", model.toXmlPlist());
  {
    Appenter app(platform_);
    auto* context = app.manamdksldf9898sdf();
    ASSERT_NE(context, nullptr);
    // An entity that the model lacks is refused and nothing is inserted.
    EXPECT_FALSE(context->insertObject("Unknown", Value::dictionary()));
    Value row = Value::dictionary();
    // The quote and the SQL after it must be stored as ordinary text; the query at the end expects
    // the same characters back.
    row["title"] = "a'); DROP TABLE Note; --";
    row["count"] = 3;
    ASSERT_TRUE(context->insertObject("Note", row));
    EXPECT_TRUE(context->hasChanges());
    app.applicationWillTerminate();
    EXPECT_FALSE(context->hasChanges());
  }
  // The app is gone by now and the file is opened anew, so the row is read from what termination
  // saved, not from the context's memory.
  SQLiteDatabase db;
  ASSERT_TRUE(db.open(plat::AppFolders::documents() + "/Gavrelin.sqlite"));
  auto stmt = db.prepare("SELECT title, count FROM Note");
  ASSERT_TRUE(stmt);
  auto rows = stmt->query();
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.text(0), "a'); DROP TABLE Note; --");
  EXPECT_EQ(rows.integer(1), 3);
  // Exactly one row: the refused insert left nothing behind and the save did not write the note
  // twice.
  EXPECT_FALSE(rows.next());
}

TEST_F(AppenterTest, ApplicationMainLaunchesRunsAndTerminates) {
  testsupport::writeText(bundle_ + "/Gavrelin.momd", "<plist><dict><key>entities</key><dict/></dict></plist>");
  bool ran = false;
  int code = ApplicationMain(Value::dictionary(), [&] {
    // Looked at inside the callback because the shared app exists only while ApplicationMain runs;
    // afterwards it must be null again.
    ran = Appenter::shared() && !Appenter::shared()->startupSteps().empty();
    return 3;
  });
  EXPECT_TRUE(ran);
  // The callback's return value is passed on as the exit code.
  EXPECT_EQ(code, 3);
  EXPECT_EQ(Appenter::shared(), nullptr);
  // The store's file is created even though the model lists no entities.
  EXPECT_TRUE(plat::fileExists(plat::AppFolders::documents() + "/Gavrelin.sqlite"));
}
