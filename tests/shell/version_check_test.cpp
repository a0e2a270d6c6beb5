// The version and style check against a local version server and store lookup.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "services/DeviceInfo.h"
#include "shell/VersionCheck.h"
#include "tests/base/ConfigFixture.h"
#include "tests/support/LocalHttpServer.h"

using plat::Value;

namespace {

TEST(VersionCheckCompare, FieldByFieldAsNumbers) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  // A missing or empty field counts as 0, so "1.2" equals "1.2.0" and "1..2" equals "1.0.2".
  // Letters after the digits are ignored, and 9 is less than 10 although its text sorts later.
  const Case cases[] = {
      {"1.9", "1.10", -1},  {"1.10", "1.9", 1},  {"1.2", "1.2.1", -1}, {"1.2", "1.2.0", 0},
      {"2.0", "1.10.1", 1}, {"11", "12", -1},    {"12", "12", 0},      {"", "1", -1},
      {"1.2b", "1.2", 0},   {"01.02", "1.2", 0}, {"10", "9.99", 1},    {"1..2", "1.0.2", 0},
  };
  for (const Case& c : cases) {
    const int r = VersionCheck::compareVersions(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1: a result of 5
    // becomes 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// Plays both the version server and the store on one local server. A test sets reply or store,
// runs check() and looks at the alerts it returns and at the forms and lookups that arrived.
class VersionCheckTest : public ConfigTest {
 protected:
  // The app starts as build "11" with short version "1.9"; the expected results of the tests are
  // worked out from these two.
  void SetUp() override {
    ConfigTest::SetUp();
    VersionCheck::resetRun();
    plat::Screen::main().setProfile("iphone8");
    window = plat::Window::make();
    window->makeKeyAndVisible();
    root = plat::ViewController::make();
    window->setRootViewController(root);
    urls = plat::headless::ExternalUrlRecorder::install();
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
    auto& s = server.server();
    // Runs on a server thread, so the list is filled under the lock. The reply is read when the
    // request comes in, so a test can change it between checks.
    s.Post("/check", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      forms.push_back(req.body);
      res.set_content(reply, "application/json");
    });
    s.Get("/lookup", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      // The target keeps path and query as sent, so escapes such as %20 stay visible.
      lookups.push_back(req.target);
      res.set_content(store, "text/javascript");
    });
    server.start();
    // Sends the store lookup to the local server too; its port is known from construction on.
    plat::BuildSettings::override("app_store_base_url", "http://127.0.0.1:" + std::to_string(server.port()));
    writeInfoVersions("11", "1.9");
    configure(Value::dictionary());
  }
  void TearDown() override {
    // A hook may refer to local variables of the test that has just ended, so it must not live on
    // into the next one.
    VersionCheck::hooks() = {};
    VersionCheck::resetRun();
    plat::setExternalUrlOpener({});
    window->setRootViewController(nullptr);
    window.reset();
    ConfigTest::TearDown();
  }
  void writeInfoVersions(const std::string& version, const std::string& shortVersion) {
    Value info = Value::dictionary();
    info["CFBundleIdentifier"] = "com.appshell.test";
    // An empty version leaves the key out altogether, which is how a test gives the app no build
    // number.
    if (!version.empty()) info["CFBundleVersion"] = version;
    info["CFBundleShortVersionString"] = shortVersion;
    testsupport::writeText(bundle_ + "/Info.plist", info.toXmlPlist());
    // Sets the main bundle again so that the rewritten Info.plist is the one in use.
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  }
  // The configuration of the run, with CheckVersionURL at the local server.
  void configure(Value settings) {
    // Only a missing key is filled in. A test that passes an empty address keeps it and so
    // switches the check off.
    if (!settings.contains("CheckVersionURL")) settings["CheckVersionURL"] = server.url("/check");
    writeSetting(settings);
    newRun();
  }
  VersionCheck::Presenter presenter() {
    return [this]() -> plat::ViewController* { return window->rootViewController(); };
  }
  // One check against the server's current reply; the alerts presented by it.
  std::vector<plat::headless::AlertRecorder::Record> check(VersionCheck::Presenter p = {}) {
    // A recorder for this check alone, so alerts from earlier checks are not in the result.
    plat::headless::AlertRecorder alerts;
    // Only an empty function falls back to the default. One that returns null is still a presenter
    // and is used as given.
    VersionCheck::checkVersion(p ? p : presenter());
    EXPECT_TRUE(loop_->drain(10));
    // Lets the presentation finish before the alert is dismissed below.
    loop_->advance(plat::ViewController::kTransitionDuration);
    if (auto* shown = alerts.visibleAlert()) {
      // Leaves the alert so the next one can be presented.
      shown->dismissViewController(false);
      loop_->runUntilIdle();
    }
    return alerts.presented();
  }
  // The fields of the last form posted to the version server, as sent.
  std::map<std::string, std::string> lastForm() {
    std::map<std::string, std::string> form;
    std::lock_guard lock(m);
    std::string_view body = forms.empty() ? std::string_view() : std::string_view(forms.back());
    while (!body.empty()) {
      std::string_view pair = body.substr(0, body.find('&'));
      // In "version=11&jsno=-1" the first pair is 10 characters and 11 are removed, the "&"
      // included. The last pair has no "&" after it, and min keeps the removal within the text.
      body.remove_prefix(std::min(body.size(), pair.size() + 1));
      const std::size_t eq = pair.find('=');
      // Values stay percent-encoded as they were sent, so the expected ones have to be encoded as
      // well.
      form[std::string(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    }
    return form;
  }

  testsupport::LocalHttpServer server;
  std::mutex m;
  std::vector<std::string> forms, lookups;  // bodies posted to /check, targets of /lookup
  // The default replies offer nothing: version number 0 and an empty result list.
  std::string reply = R"({"code":"200","datas":{"v_no":0}})";
  std::string store = R"({"results":[]})";
  plat::WindowPtr window;
  std::shared_ptr<plat::ViewController> root;
  std::shared_ptr<plat::headless::ExternalUrlRecorder> urls;
  std::unique_ptr<plat::headless::InputSimulator> input;
};

TEST_F(VersionCheckTest, FormSendsEveryPresentField) {
  using Form = std::map<std::string, std::string>;
  std::string model = DeviceInfo::shareManager().getDeviceName().value_or("");
  // Blanks and slashes in the device name are sent as underscores: "a b/c" would become "a_b_c".
  for (char& c : model)
    if (c == ' ' || c == '/') c = '_';
  const std::string osver = plat::percentEncode(DeviceInfo::shareManager().getCurrentSystem().value_or(""));
  auto expected = [&](Form f) {
    f["osver"] = osver;
    f["model"] = model;
    return f;
  };

  // No MainUrl: the home address is left out, the fields after it are still sent.
  check();
  // With no style settings stored yet, both numbers are sent as -1.
  EXPECT_EQ(lastForm(), expected({{"version", "11"}, {"jsno", "-1"}, {"cssno", "-1"}}));

  // Stored numbers go back to the server; with a tab bar the home tab's address is sent.
  Value inject = Value::dictionary();
  // One number is stored as text and one as a number; both have to arrive as plain digits.
  inject["jsno"] = "4";
  inject["cssno"] = 7;
  plat::UserDefaults::standard().setObject("cssDic", inject);
  Value tabs = Value::array();
  for (const char* url : {"https://site.example/a", "https://site.example/home"}) {
    Value item = Value::dictionary();
    item["btn_url"] = url;
    tabs.push_back(item);
  }
  // HomePage counts from zero, so "1" names the second tab, /home. With the tab bar on, that
  // address is sent and MainUrl is not.
  configure(Value::Dictionary{{"is_bottom_menu", "1"}, {"HomePage", "1"}, {"Tabbar", tabs}, {"MainUrl", "https://x/"}});
  check();
  EXPECT_EQ(lastForm(), expected({{"version", "11"},
                                  {"mainurl", plat::percentEncode("https://site.example/home")},
                                  {"jsno", "4"},
                                  {"cssno", "7"}}));

  // A home index that names no tab leaves the address out.
  configure(Value::Dictionary{{"is_bottom_menu", "1"}, {"HomePage", "5"}, {"Tabbar", tabs}});
  check();
  EXPECT_EQ(lastForm(), expected({{"version", "11"}, {"jsno", "4"}, {"cssno", "7"}}));

  // No CheckVersionURL: no request at all.
  const std::size_t before = server.requestCount();
  configure(Value::Dictionary{{"CheckVersionURL", ""}});
  check();
  EXPECT_EQ(server.requestCount(), before);
}

TEST_F(VersionCheckTest, ReplyStoresStyleSettingsAndStartsTheirFetch) {
  int fetches = 0;
  VersionCheck::hooks().injectSettingsStored = [&] { ++fetches; };
  // The style settings are complete here, but the code is not 200, so they must not be stored.
  reply = R"({"code":"500","inject":{"cssno":"1","cssurl":"https://x/s.css"},"datas":{"v_no":0}})";
  check();
  EXPECT_FALSE(plat::UserDefaults::standard().hasKey("cssDic"));
  // The code may also come as a number. This reply succeeds but its inject is empty, so still
  // nothing is stored and no fetch starts.
  reply = R"({"code":200,"inject":{},"datas":{"v_no":1}})";
  check();
  EXPECT_FALSE(plat::UserDefaults::standard().hasKey("cssDic"));
  EXPECT_EQ(fetches, 0);
  reply = R"({"code":"200","inject":{"cssno":"2","cssurl":"https://x/s.css","cssopen":"1"},"datas":{"v_no":1}})";
  check();
  EXPECT_EQ(fetches, 1);
  Value stored = plat::UserDefaults::standard().objectForKey("cssDic");
  EXPECT_EQ(stored["cssno"], Value("2"));
  EXPECT_EQ(stored["cssurl"], Value("https://x/s.css"));
  EXPECT_EQ(stored["cssopen"], Value("1"));
}

TEST_F(VersionCheckTest, NewerBuildOfferedOncePerRun) {
  // The blanks and the line break around the label must be gone from the button.
  configure(Value::Dictionary{{"update_version_sure_ios", "  更新\n"}});
  // Build 12 is newer than the app's 11, so an offer is due.
  reply = R"({"code":"200","msg":"新版本","datas":{"v_no":12,"path":"https://store.example/app","title":"升级"}})";
  auto shown = check();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "升级");
  EXPECT_EQ(shown[0].message, "新版本");
  EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"取消", "更新"}));
  // Every later check of the run (after each page load) stays quiet.
  EXPECT_TRUE(check().empty());
  EXPECT_TRUE(VersionCheck::alertShownThisRun());

  // A forced update has only the update action, and it opens the address outside.
  VersionCheck::resetRun();
  reply = R"({"code":"200","msg":"m","datas":{"v_no":"12","path":"https://store.example/app","force":"1"}})";
  // check() would dismiss the alert, but here it has to stay up to be tapped, so the steps are
  // done by hand.
  plat::headless::AlertRecorder alerts;
  VersionCheck::checkVersion(presenter());
  ASSERT_TRUE(loop_->runUntil([&] { return alerts.visibleAlert() != nullptr; }, 10));
  loop_->advance(plat::ViewController::kTransitionDuration);
  EXPECT_EQ(alerts.presented().back().actions, (std::vector<std::string>{"更新"}));
  ASSERT_TRUE(alerts.tapAction("更新", *input));
  // The address is looked at only after the alert has gone and the loop has come to rest.
  loop_->advance(plat::ViewController::kTransitionDuration);
  loop_->runUntilIdle();
  EXPECT_EQ(urls->opened(), (std::vector<std::string>{"https://store.example/app"}));
}

// The offer still appears and can be tapped, but an address that is not a web address is not
// opened outside.
TEST_F(VersionCheckTest, AnUpdateAddressOfALocalFileIsNotHandedToTheDesktop) {
  for (const char* path : {"file:///etc/passwd", "ghelp:///etc/passwd", "/etc/passwd"}) {
    VersionCheck::resetRun();
    reply = std::string(R"({"code":"200","msg":"m","datas":{"v_no":"12","force":"1","path":")") + path + R"("}})";
    plat::headless::AlertRecorder alerts;
    VersionCheck::checkVersion(presenter());
    ASSERT_TRUE(loop_->runUntil([&] { return alerts.visibleAlert() != nullptr; }, 10)) << path;
    loop_->advance(plat::ViewController::kTransitionDuration);
    // No label is configured here, so the action has its default name.
    ASSERT_TRUE(alerts.tapAction("确定", *input)) << path;
    loop_->advance(plat::ViewController::kTransitionDuration);
    loop_->runUntilIdle();
    EXPECT_TRUE(urls->opened().empty()) << path;
  }
}

TEST_F(VersionCheckTest, NoOfferWithoutNewerBuildPathOrWindow) {
  struct Case {
    const char* bundleVersion;
    const char* datas;
  };
  const Case cases[] = {
      {"12", R"({"v_no":12,"path":"https://s/"})"},   // same build
      {"1.13", R"({"v_no":1,"path":"https://s/"})"},  // field by field: 1.13 is not older than 1
      {"11", R"({"v_no":12,"path":""})"},             // no address to update from
      {"11", R"({"v_no":12})"},
      {"", R"({"v_no":12,"path":"https://s/"})"},  // no build number of our own
  };
  for (const Case& c : cases) {
    writeInfoVersions(c.bundleVersion, "1.9");
    reply = std::string(R"({"code":"200","datas":)") + c.datas + "}";
    EXPECT_TRUE(check().empty()) << c.bundleVersion << " " << c.datas;
  }
  // A container outside a window has nothing to present on; that uses up no offer.
  writeInfoVersions("11", "1.9");
  reply = R"({"code":"200","datas":{"v_no":12,"path":"https://s/"}})";
  // This presenter is a real function that gives no controller, so check() does not replace it
  // with the window's.
  EXPECT_TRUE(check([]() -> plat::ViewController* { return nullptr; }).empty());
  EXPECT_FALSE(VersionCheck::alertShownThisRun());
  // The same reply now brings the alert, which shows that the offer was still unused.
  EXPECT_EQ(check().size(), 1u);
}

// The version number 0 in the default reply is what leaves the decision to the store, although the
// app itself has build 11.
TEST_F(VersionCheckTest, WithoutBuildNumberTheStoreLookupDecides) {
  // Without the app's store id nothing is looked up.
  check();
  // The one request is the version check itself; a lookup would have made it two.
  EXPECT_EQ(server.requestCount(), 1u);

  configure(Value::Dictionary{{"AppleID", "123 4"}});
  // Equal to the app's short version "1.9", so there is nothing to offer.
  store = R"({"results":[{"version":"1.9","trackViewUrl":"https://store.example/p","trackCensoredName":"应用"}]})";
  EXPECT_TRUE(check().empty());
  {
    // The lock ends with this block. The lookup handler takes the same mutex, so holding it
    // through the next check would block the reply.
    std::lock_guard lock(m);
    EXPECT_EQ(lookups, (std::vector<std::string>{"/lookup?id=123%204"}));
  }

  store =
      "{\"results\":[{\"version\":\"1.10\",\"trackViewUrl\":\"https://store.example/"
      "p\",\"trackCensoredName\":\"应用\"}]}";
  // 1.10 is newer than the short version 1.9 but not than build 11, so an alert shows that the
  // short version is the one compared.
  auto shown = check();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "提醒");
  EXPECT_EQ(shown[0].message, "应用有1.10版本了");
  EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"取消", "确定"}));

  VersionCheck::resetRun();
  // A configured message replaces the one built from name and version, with the blanks around it
  // removed.
  configure(Value::Dictionary{{"AppleID", "1"}, {"update_version_message_ios", " 快更新 "}});
  shown = check();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "快更新");

  // Not JSON, or no results: nothing.
  VersionCheck::resetRun();
  // JSON cut off in the middle, an array at the top, and results as an object instead of a list.
  for (const char* bad : {"{\"results\":[{\"version\":\"9\"", "[]", R"({"results":{}})"}) {
    store = bad;
    EXPECT_TRUE(check().empty()) << bad;
  }
}

}  // namespace
