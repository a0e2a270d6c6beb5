// The dispatch as a page reaches it: messages posted to the web view's handlers
// select an entry by exact name, pass its switch test or show its alert, and run
// the registered action; other frames' origins and other bodies do nothing.
#include <gtest/gtest.h>

#include <set>

#include "platform/headless/HeadlessWebView.h"
#include "tests/base/ConfigFixture.h"
#include "web/BridgeDispatch.h"
#include "web/BridgeMethodTable.h"

namespace {

using plat::Value;

// Takes the place of the alert display, so a test can read the form, title, message and button
// that the dispatch chose. Alerts pile up until a test clears the list.
class RecordingAlerts : public FeatureOffAlertPresenter {
 public:
  void show(const FeatureOffAlert& alert) override { shown.push_back(alert); }
  std::vector<FeatureOffAlert> shown;
};

class BridgeDispatchTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    // Starts with the feature switches off, so a test has to name the ones it needs and the others
    // can be seen to stop.
    setOn({});
    // The backend must be installed before a web view is made, and the handlers are added to the
    // configuration before it is handed over.
    plat::headless::HeadlessWebBackend::install();
    plat::WebViewConfiguration config;
    for (std::string_view name :
         {BridgeDispatch::kBridgeHandler, BridgeDispatch::kVideoHandler, BridgeDispatch::kNewWindowsHandler}) {
      // The three handler names lead to the same receive(), which tells them apart by the name in
      // the message.
      config.userContentController->addScriptMessageHandler(
          [this](const plat::ScriptMessage& m) { dispatch.receive(m); }, std::string(name));
    }
    web = plat::headless::HeadlessWebView::make({0, 0, 320, 480}, config);
    // The page has to be loaded before a message is posted, because its origin is what the origins
    // of subframes are compared with.
    web->load(plat::URLRequest("https://site.example/index.html"));
    web->finishLoad();
    loop_->runUntilIdle();
    // Every table row gets an action that writes down "name:callback". An entry in "ran" therefore
    // means that the message got through origin, name and switch tests. A test may register its
    // own action over one of these.
    for (const BridgeMethodRow& row : BridgeMethodTable::rows()) {
      dispatch.registerAction(row.name, [this](const BridgeRequest& r) {
        ran.push_back(std::string(r.row.name) + ":" + r.callbackMethod());
      });
    }
  }

  // By default a message comes from the top frame of the loaded page; the frame tests pass another
  // origin and false for mainFrame.
  bool post(const Value& body, const std::string& origin = "https://site.example", bool mainFrame = true) {
    return web->postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), body, origin, mainFrame);
  }
  static Value message(const std::string& name, const std::string& callback = "cb") {
    Value m = Value::dictionary();
    m["methodName"] = name;
    m["callbackMethod"] = callback;
    return m;
  }

  // A configuration in which exactly these switches are on (as the texts and
  // numbers a real file holds), read afresh as in a new run.
  void setOn(std::initializer_list<const char*> keys) {
    plat::Value settings = plat::Value::dictionary();
    int n = 0;
    // The form alternates with the position: the first key gets the text "1", the second the
    // number 1, the third the text again. Both must count as on.
    for (const char* key : keys) settings[key] = (n++ % 2) ? plat::Value(1) : plat::Value("1");
    // Two ways of being off, the text "0" and a real false, so that a key which is merely present
    // does not count as on.
    settings["is_login"] = "0";
    settings["is_pay"] = false;
    // The file is written before the new run begins, since that is when it is read. The dispatch,
    // its state and the web view stay as they are.
    writeSetting(settings);
    newRun();
  }

  BridgeState state;
  RecordingAlerts alerts;
  // Holds references to the state and the alerts, so it is declared after both. The web view,
  // whose handlers call it, comes after it and is destroyed first.
  BridgeDispatch dispatch{state, alerts};
  std::shared_ptr<plat::headless::HeadlessWebView> web;
  std::vector<std::string> ran;
};

TEST_F(BridgeDispatchTest, NamesMatchExactlyAndUnknownOnesDoNothing) {
  // The share switch is on, so a match that ignored case or trimmed the space in "share " would
  // run the action and show up in "ran".
  setOn({"is_share"});
  for (const char* name : {"Share", "SHARE", "share ", "", "noSuchAction", "downloadfile"}) post(message(name));
  Value noName = Value::dictionary();
  noName["callbackMethod"] = "cb";
  post(noName);
  Value numberName = message("share");
  // A method name that is a number is treated like a missing one, with no action and no alert.
  numberName["methodName"] = 7;
  post(numberName);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(alerts.shown.empty());

  post(message("share"));
  post(message("getBuild", "build.answer"));  // no switch
  post(message("DownloadFileByPath"));        // the download switch is off: its alert, no action
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, "没有开启下载功能");
  EXPECT_EQ(ran, (std::vector<std::string>{"share:cb", "getBuild:build.answer"}));
}

TEST_F(BridgeDispatchTest, SwitchedOffEntriesShowTheirAlertAndStop) {
  // The forms differ between entries and must be kept per row: two alerts stand alone, two are
  // presented, and two entries stop without a word.
  const struct {
    const char* name;
    AlertForm form;
    const char* message;
  } cases[] = {
      {"share", AlertForm::Standalone, "没有开启分享功能"},
      {"FaceDetectLogin", AlertForm::Standalone, "没有开启人脸识别功能"},
      {"pay", AlertForm::Presented, "没有开启支付功能"},
      {"DownloadFileByPath", AlertForm::Presented, "没有开启下载功能"},
      {"getWifiSSID", AlertForm::Silent, ""},
      {"navbarAlpha", AlertForm::Silent, ""},
  };
  for (const auto& c : cases) {
    // Cleared per case, so the count of one means exactly one alert for this message.
    alerts.shown.clear();
    post(message(c.name));
    if (c.form == AlertForm::Silent) {
      EXPECT_TRUE(alerts.shown.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(alerts.shown.size(), 1u) << c.name;
    const FeatureOffAlert& a = alerts.shown[0];
    EXPECT_EQ(a.form, c.form) << c.name;
    EXPECT_EQ(a.title, "提示");
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(a.button, "确定");
  }
  EXPECT_TRUE(ran.empty());

  // With their switches on, three of the same entries now run and none shows an alert, so the
  // switch alone made the difference.
  setOn({"is_share", "isjsDownloadFile", "is_ssid"});
  alerts.shown.clear();
  post(message("share"));
  post(message("DownloadFileByPath"));
  post(message("getWifiSSID"));
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(ran, (std::vector<std::string>{"share:cb", "DownloadFileByPath:cb", "getWifiSSID:cb"}));
}

TEST_F(BridgeDispatchTest, OperationSwitchesAreLeftToTheAction) {
  // "qrcoder" saves its state before its operation tests the switch: the dispatch
  // runs the action, which tests the switch itself.
  bool passed = true;
  // Replaces the recording action from SetUp. passesSwitch shows the alert itself and returns the
  // result, so an action needs only to stop on false.
  dispatch.registerAction("qrcoder", [&](const BridgeRequest& r) {
    state.controlQRCodeResult = "0";
    passed = dispatch.passesSwitch(r.row.operationSwitch, r.row.operationSource);
  });
  post(message("qrcoder"));
  EXPECT_EQ(state.controlQRCodeResult, "0");
  EXPECT_FALSE(passed);
  // One alert, from the test inside the action. A second one would mean that the dispatch had
  // tested the operation switch too.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].form, AlertForm::Standalone);
  EXPECT_EQ(alerts.shown[0].message, "没有开启扫码功能");

  // "openApp": the dispatch tests the configuration, its operation the container's
  // isOpenOtherApp field.
  dispatch.registerAction("openApp", [&](const BridgeRequest& r) {
    passed = dispatch.passesSwitch(r.row.operationSwitch, r.row.operationSource);
  });
  setOn({"isCheckAppInstalled", "isOpenOtherApp"});  // the configuration key does not count here
  alerts.shown.clear();
  post(message("openApp"));
  EXPECT_FALSE(passed);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, "没有开启打开其他APP功能");
  // The same message now passes with the configuration unchanged, because this test reads the live
  // state field each time.
  state.isOpenOtherApp = true;
  alerts.shown.clear();
  post(message("openApp"));
  EXPECT_TRUE(passed);
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(BridgeDispatchTest, OnlyTheTopFrameAndFramesOfItsOriginAreHeard) {
  // The callback names label the senders, so the list in "ran" tells which frames were heard. A
  // subframe must match in scheme, host and port: the same host on 8443 fails, as do the origin
  // "null" and an empty one.
  post(message("getBuild", "top"));
  post(message("getBuild", "sameOrigin"), "https://site.example", false);
  post(message("getBuild", "ad"), "https://ads.example", false);
  post(message("getBuild", "otherPort"), "https://site.example:8443", false);
  post(message("getBuild", "sandboxed"), "null", false);
  post(message("getBuild", "noOrigin"), "", false);
  setOn({"is_share"});
  post(message("share", "adShare"), "https://ads.example", false);  // no alert either
  EXPECT_EQ(ran, (std::vector<std::string>{"getBuild:top", "getBuild:sameOrigin"}));
  EXPECT_TRUE(alerts.shown.empty());

  // After the top frame moves to another origin, frames of the old one are not heard.
  ran.clear();
  // The comparison uses the page loaded now, not the one present when the handlers were added, so
  // the two origins change places.
  web->load(plat::URLRequest("https://ads.example/page"));
  web->finishLoad();
  loop_->runUntilIdle();
  post(message("getBuild", "oldOrigin"), "https://site.example", false);
  post(message("getBuild", "newOrigin"), "https://ads.example", false);
  EXPECT_EQ(ran, (std::vector<std::string>{"getBuild:newOrigin"}));
}

TEST_F(BridgeDispatchTest, BodiesThatAreNotObjectsDoNothing) {
  // The array holds a message that would run by itself; it must not be unpacked.
  Value list = Value::array();
  list.push_back(message("getBuild"));
  for (const Value& body : {list, Value("getBuild"), Value(1), Value()}) post(body);
  std::vector<std::string> videos;
  dispatch.setVideoHandler([&](const std::string& url) { videos.push_back(url); });
  // The video handler also wants an object with a "url", so a bare address is ignored.
  web->postScriptMessage("VideoIsPlaying", Value("https://site.example/v.mp4"), "https://site.example");
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(videos.empty());
}

TEST_F(BridgeDispatchTest, VideoAndNewWindowHandlers) {
  std::vector<std::string> videos;
  dispatch.setVideoHandler([&](const std::string& url) { videos.push_back(url); });
  auto video = [](Value url) {
    Value m = Value::dictionary();
    m["url"] = std::move(url);
    return m;
  };
  // Unlike bridge messages, this one is heard from a subframe of another origin. An empty, numeric
  // or missing url is dropped in the three posts that follow.
  web->postScriptMessage("VideoIsPlaying", video("https://cdn.example/v.mp4"), "https://player.example", false);
  web->postScriptMessage("VideoIsPlaying", video(""), "https://site.example");
  web->postScriptMessage("VideoIsPlaying", video(3), "https://site.example");
  web->postScriptMessage("VideoIsPlaying", Value::dictionary(), "https://site.example");
  // The body would run getBuild on the bridge handler; under this handler name it must not.
  web->postScriptMessage("ATagNewWindows", message("getBuild"), "https://site.example");
  EXPECT_EQ(videos, (std::vector<std::string>{"https://cdn.example/v.mp4"}));
  EXPECT_TRUE(ran.empty());
}

TEST_F(BridgeDispatchTest, UnregisteredEntriesStopAfterTheirSwitchTest) {
  // A second dispatch without actions on the same state and alerts. It is called directly through
  // receive(), without the web view.
  BridgeDispatch bare{state, alerts};
  // Registering fails for a name that the method table does not hold, so a misspelled name can be
  // noticed by its result.
  EXPECT_FALSE(bare.registerAction("noSuchAction", [](const BridgeRequest&) {}));
  EXPECT_FALSE(bare.hasAction("getBuild"));
  plat::FrameInfo top;
  // getBuild has no switch and no action, so nothing happens; pay is tested before the missing
  // action matters and shows its alert.
  bare.receive(BridgeDispatch::kBridgeHandler, message("getBuild"), top, "https://site.example");
  bare.receive(BridgeDispatch::kBridgeHandler, message("pay"), top, "https://site.example");
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, "没有开启支付功能");

  // One registration serves both download names; a later one replaces it.
  setOn({"isjsDownloadFile"});
  int first = 0, second = 0;
  // Actions are stored under the row's action name, which is "DownloadFile" for both rows. So the
  // second registration, under the other name, replaces the first, and each counter ends at 1.
  bare.registerAction("DownloadFileByPath", [&](const BridgeRequest&) { ++first; });
  EXPECT_TRUE(bare.hasAction("DownloadFile"));
  bare.receive(BridgeDispatch::kBridgeHandler, message("DownloadFile"), top, "");
  bare.registerAction("DownloadFile", [&](const BridgeRequest&) { ++second; });
  bare.receive(BridgeDispatch::kBridgeHandler, message("DownloadFileByPath"), top, "");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(BridgeMethodTable, Entries) {
  const auto rows = BridgeMethodTable::rows();
  // Adding or removing a row means changing this count, and the two names below pin the ends of
  // the table.
  ASSERT_EQ(rows.size(), 129u);
  EXPECT_EQ(rows.front().name, "share");
  EXPECT_EQ(rows.back().name, "SetUPPay");
  std::set<std::string_view> names;
  for (const BridgeMethodRow& r : rows) {
    // insert() reports false for a name seen before; a duplicate would leave one of the two rows
    // out of reach of a search by name.
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    for (const FeatureSwitch* s : {&r.dispatchSwitch, &r.operationSwitch}) {
      if (!s->isSet()) {
        EXPECT_EQ(s->form, AlertForm::None) << r.name;
        continue;
      }
      // Every alerting test has its message; silent ones have none.
      EXPECT_NE(s->form, AlertForm::None) << r.name;
      EXPECT_EQ(s->message.empty(), s->form == AlertForm::Silent) << r.name;
    }
    // Compares two truth values: for "share" the action equals the name and both sides are true;
    // for "DownloadFileByPath" both are false. Any other row with a borrowed action name would
    // fail.
    EXPECT_EQ(r.action == r.name, r.name != "DownloadFileByPath") << r.name;
  }
  const BridgeMethodRow* byPath = BridgeMethodTable::find("DownloadFileByPath");
  const BridgeMethodRow* file = BridgeMethodTable::find("DownloadFile");
  // Checked before the pointers are used. Their difference of 1 means that the rows are
  // neighbours, with "DownloadFile" first.
  ASSERT_TRUE(byPath && file);
  EXPECT_EQ(byPath - file, 1);
  EXPECT_EQ(byPath->action, "DownloadFile");
  EXPECT_EQ(byPath->dispatchSwitch.key, file->dispatchSwitch.key);
  EXPECT_EQ(BridgeMethodTable::find("Share"), nullptr);

  const BridgeMethodRow* tabbarColor = BridgeMethodTable::find("tabbarColor");
  // This row has no on/off switch; it names a setting whose text the action reads and compares for
  // itself.
  EXPECT_EQ(tabbarColor->configText, "tabBackgroundType");
  EXPECT_FALSE(tabbarColor->dispatchSwitch.isSet());
  const BridgeMethodRow* location = BridgeMethodTable::find("getLocation");
  // The key must match the configuration file letter for letter, so its spelling stays as it is.
  EXPECT_EQ(location->configText, "loactionService_ios");
  EXPECT_EQ(location->dispatchSwitch.key, "JSControlGetLocation");
  const BridgeMethodRow* browser = BridgeMethodTable::find("openBrowser");
  EXPECT_FALSE(browser->dispatchSwitch.isSet());
  // The test for openBrowser reads the container's live state, like the one for openApp, and not
  // the configuration.
  EXPECT_EQ(browser->operationSource, SwitchSource::BridgeState);
  EXPECT_EQ(BridgeMethodTable::find("navMap")->operationSwitch.key, "jsCallNativeNav");
}

}  // namespace
