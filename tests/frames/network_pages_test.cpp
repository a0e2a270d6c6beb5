/*
 * Drives web pages inside their container on the headless platform and checks how they react to
 * network changes, saved cookies, local replacement pages and red packet offers. A test first
 * stores its settings with configure(), then makes a page with show(), and then changes the
 * network, fails a load or posts a notification. Pages act on network changes only after
 * "functionPWKWebview" has been posted with "999", so that post has to come before the change
 * under test. The results are read from the loads the web view recorded and from the alerts
 * presented. Both lists grow through a whole test, which is why many checks compare with a count
 * taken earlier.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/net/CellularData.h"
#include "platform/net/WifiInfo.h"
#include "tests/frames/ContainerHostFixture.h"
#include "tests/support/LocalHttpServer.h"

using plat::NetworkStatus;

namespace {
// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace
using plat::Value;

namespace {

class NetworkPagesTest : public ContainerHostTest {
 protected:
  // The page's load fails as without a network.
  void failTheLoad(ViewController& page) {
    // In the URL error domain, -1009 means that there is no internet connection. Running the loop
    // until idle lets the page finish its reaction before the test looks at it.
    plat::WebError e;
    e.domain = plat::WebError::kURLDomain;
    e.code = -1009;
    web(page).failLoad(e);
    loop_->runUntilIdle();
  }
  void SetUp() override {
    ContainerHostTest::SetUp();
    ASSERT_TRUE(plat::BuildSettings::override("reachability_host", "watch.example"));
  }
  void TearDown() override {
    // This state is set through a static call and would outlast the test, so a Restricted value
    // left by one test must not reach the next.
    plat::CellularData::setPlatformState(plat::CellularDataRestrictedState::NotRestricted);
    ContainerHostTest::TearDown();
  }
  void settle() {
    // Work already queued is finished first, then the clock moves on one second for anything that
    // waits on a timer. A failed ASSERT only leaves this helper; the calling test carries on.
    ASSERT_TRUE(loop_->drain(10));
    loop_->advance(1);
  }
  // Returns only after the pages have had time to react, so callers can check at once.
  void setNetwork(NetworkStatus s) {
    network->setStatus(s);
    settle();
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& r : alerts.presented()) t.push_back(r.title + "/" + r.message);
    return t;
  }
  // Writes the map exactly as given, so a test can also pass text that is not JSON. Each named
  // file gets the same small page.
  void writeResources(const std::string& replace, std::initializer_list<const char*> files) {
    std::filesystem::create_directories(bundle_ + "/LocalResource");
    testsupport::writeText(bundle_ + "/LocalResource/replace.txt", replace);
    for (const char* f : files) testsupport::writeText(bundle_ + "/LocalResource/" + f, "<p>local</p>");
  }
  // Collects the alerts of the whole test and is not cleared between steps or cases.
  plat::headless::AlertRecorder alerts;
};

}  // namespace

TEST_F(NetworkPagesTest, AfterCode999LosingTheNetworkWarnsAndItsReturnReloadsAFailedFirstPage) {
  configure(Value::dictionary());
  auto page = show("https://site.example/start");
  settle();
  page->firstLoadState = 1;  // the first load failed, nothing finished since
  // The baseline for the reload checks below, which count loads made after this point.
  const std::size_t loads = web(*page).loads().size();

  setNetwork(NetworkStatus::NotReachable);
  EXPECT_TRUE(alerts.presented().empty()) << "no page watches before the launch allows it";
  // Although the first load counts as failed, the network's return reloads nothing before the
  // broadcast.
  setNetwork(NetworkStatus::ViaWiFi);
  EXPECT_EQ(web(*page).loads().size(), loads);

  plat::NotificationCenter::defaultCenter().post("functionPWKWebview", Value("999"));
  settle();
  setNetwork(NetworkStatus::NotReachable);
  ASSERT_EQ(titles(), std::vector<std::string>{"网络连接异常/无法连接到网络，是否前去设置？"});
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"取消", "设置"}));
  EXPECT_FALSE(page->isReachable());
  // Dismissing on both the page and its navigation controller closes the warning whichever of them
  // presents it.
  page->dismissViewController(false);
  page->navigationController()->dismissViewController(false);
  settle();

  // Another watcher's notice is not this page's.
  Value foreign = Value::dictionary();
  // An identifier that differs from the page's own watcher marks the notice as foreign. The alert
  // count has to stay at 1.
  foreign["watcher"] = page->hostReach->identifier() + 1000;
  plat::NotificationCenter::defaultCenter().post(plat::kReachabilityChangedNotification, Value(std::int64_t{0}),
                                                 foreign);
  settle();
  EXPECT_EQ(alerts.presented().size(), 1u);

  // Cellular counts as reachable just as Wi-Fi does, and the failed first page is loaded again
  // exactly once.
  setNetwork(NetworkStatus::ViaCellular);
  EXPECT_TRUE(page->isReachable());
  ASSERT_EQ(web(*page).loads().size(), loads + 1);
  EXPECT_EQ(web(*page).loads().back().request.url, "https://site.example/start");
  // Once a page has finished, the network's return reloads nothing.
  page->firstLoadState = 2;
  setNetwork(NetworkStatus::NotReachable);
  setNetwork(NetworkStatus::ViaWiFi);
  EXPECT_EQ(web(*page).loads().size(), loads + 1);
}

TEST_F(NetworkPagesTest, APageStartedWithoutANetworkReloadsWhenItFirstReturns) {
  configure(Value::dictionary());
  setNetwork(NetworkStatus::NotReachable);
  auto page = show("https://site.example/start");
  settle();
  EXPECT_FALSE(page->isReachable()) << "the page starts as the network is";
  failTheLoad(*page);
  plat::NotificationCenter::defaultCenter().post("functionPWKWebview", Value("999"));
  settle();
  // Counted after the broadcast has settled, so the one extra load below can only come from the
  // network's return.
  const std::size_t loads = web(*page).loads().size();
  setNetwork(NetworkStatus::ViaWiFi);
  ASSERT_EQ(web(*page).loads().size(), loads + 1);
  EXPECT_EQ(web(*page).loads().back().request.url, "https://site.example/start");
  EXPECT_TRUE(page->isReachable());
}

TEST_F(NetworkPagesTest, RestrictedCellularDataWithoutWiFiWarnsOnlyWhenConfigured) {
  // The first two rows each meet one condition only, a configured warning or restricted data, and
  // must stay silent. The third meets both and must warn.
  for (auto [state, warn, alerted] : {std::tuple{plat::CellularDataRestrictedState::NotRestricted, "1", false},
                                      std::tuple{plat::CellularDataRestrictedState::Restricted, "0", false},
                                      std::tuple{plat::CellularDataRestrictedState::Restricted, "1", true}}) {
    plat::CellularData::setPlatformState(state);
    Value s = Value::dictionary();
    s["isNetorNot"] = warn;
    configure(s);
    // Alerts from earlier rows are still in the recorder, so each row checks only what it adds.
    const std::size_t before = alerts.presented().size();
    auto page = show();
    plat::NotificationCenter::defaultCenter().post("functionPWKWebview", Value("999"));
    settle();
    // This machine has joined no Wi-Fi network (no NetworkManager answers in the tests).
    if (plat::currentWifiSSID()) GTEST_SKIP() << "this machine is on Wi-Fi";
    ASSERT_EQ(alerts.presented().size(), before + (alerted ? 1 : 0)) << warn;
    if (alerted) {
      EXPECT_EQ(alerts.presented().back().title, "提示");
      EXPECT_EQ(alerts.presented().back().message, "您已关闭无线局域网");
      EXPECT_EQ(alerts.presented().back().actions, (std::vector<std::string>{"取消", "去设置"}));
    }
  }
}

TEST_F(NetworkPagesTest, CookiesOfAFinishedPageAreSavedPrivatelyAndComeBackAtTheNextSetUp) {
  configure(Value::dictionary());
  auto& store = plat::WebsiteDataStore::defaultDataStore().httpCookieStore();
  // Three kinds of cookie: one with an expiry far ahead, a session cookie without any expiry, and
  // one that expired long ago. The first two must come back with their fields intact, the third
  // must not.
  store.setCookie({"sid", "abc", "site.example", "/", plat::Date{4102444800}, true, true});
  store.setCookie({"visit", "1", ".site.example", "/shop", std::nullopt, false, false});
  store.setCookie({"old", "x", "site.example", "/", plat::Date{1000}, false, false});
  auto page = show();
  // Finishing the load is what makes the page save the cookies.
  web(*page).finishLoad();
  settle();
  const Value saved = plat::UserDefaults::standard().objectForKey(ViewController::kCookieSaveKey);
  ASSERT_TRUE(saved.isData());
  struct stat st {};
  ASSERT_EQ(::stat(plat::UserDefaults::standard().path().c_str(), &st), 0);
  // The mask drops the file type bits. 0600 lets only the owner read the file, which matters
  // because it now holds cookie values.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // rfind with position 0 matches only at the start, so 0 means that the path begins with the
  // app's own folder.
  EXPECT_EQ(plat::UserDefaults::standard().path().rfind(plat::AppFolders::root(), 0), 0u);

  // The engine's store is emptied (a new run, cleared data): set-up restores
  // every saved cookie that has not expired.
  window->setRootViewController(nullptr);
  // The new backend starts with an empty store, so cookies found in it after show() can only have
  // come from the saved data.
  auto fresh = plat::headless::HeadlessWebBackend::install();
  show();
  settle();
  const auto& back = fresh->store().cookies();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "sid");
  EXPECT_EQ(back[0].value, "abc");
  EXPECT_EQ(back[0].expires, (plat::Date{4102444800}));
  EXPECT_TRUE(back[0].secure && back[0].httpOnly);
  EXPECT_EQ(back[1].name, "visit");
  EXPECT_EQ(back[1].domain, ".site.example");
  EXPECT_EQ(back[1].path, "/shop");
  EXPECT_FALSE(back[1].expires);
}

TEST_F(NetworkPagesTest, TheLocalStartAndFailurePagesComeFromTheMap) {
  writeResources(R"({"https://site.example/start":"index.html","loadFail":"fail.html"})", {"index.html", "fail.html"});
  // isReadResource picks the local page even while online. isNoNetworkToReplace does so only when
  // the network is away, so the same "0", "1" pair gives the local page offline and the remote one
  // online. With both off, the remote address is used even offline.
  struct Case {
    const char* read;
    const char* noNetwork;
    bool offline;
    bool local;
  } cases[] = {
      {"1", "0", false, true},
      {"0", "1", true, true},
      {"0", "1", false, false},
      {"0", "0", true, false},
  };
  for (const Case& k : cases) {
    network->setStatus(k.offline ? NetworkStatus::NotReachable : NetworkStatus::ViaWiFi);
    // The new status must have been delivered before show(), because a page starts from the
    // network state it finds.
    loop_->runUntilIdle();
    Value s = Value::dictionary();
    s["isReadResource"] = k.read;
    s["isNoNetworkToReplace"] = k.noNetwork;
    configure(s);
    auto page = show("https://site.example/start");
    EXPECT_EQ(page->isLocalHTML, k.local) << k.read << k.noNetwork << k.offline;
    const auto& loads = web(*page).loads();
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back().request.url,
              k.local ? "file://" + bundle_ + "/LocalResource/index.html" : "https://site.example/start");
    // The failure page (made at the first failure) follows the map whatever the switches say.
    failTheLoad(*page);
    ASSERT_NE(page->errorWebView(), nullptr);
    EXPECT_EQ(errorWeb(*page).loads().at(0).request.url, "file://" + bundle_ + "/LocalResource/fail.html");
  }
  // A broken map: no local start page, the bundle's own failure page.
  writeResources("not json", {});
  Value s = Value::dictionary();
  // With local reading switched on, only the unreadable map can explain why the remote page is
  // loaded.
  s["isReadResource"] = "1";
  configure(s);
  std::filesystem::create_directories(bundle_ + "/LoadFail");
  testsupport::writeText(bundle_ + "/LoadFail/index.html", "<p>failed</p>");
  auto page = show("https://site.example/start");
  EXPECT_FALSE(page->isLocalHTML);
  failTheLoad(*page);
  ASSERT_NE(page->errorWebView(), nullptr);
  EXPECT_EQ(errorWeb(*page).loads().at(0).request.url, "file://" + bundle_ + "/LoadFail/index.html");
}

TEST_F(NetworkPagesTest, TheCopyrightButtonOffersTheServersRedPacket) {
  testsupport::LocalHttpServer maker;
  std::mutex m;
  std::vector<std::string> forms;
  maker.server().Post("/public/adv/index/appcount", [&](const httplib::Request& req, httplib::Response& r) {
    // The handler runs on a server thread while the test reads the forms on its own, so both sides
    // take the lock.
    std::lock_guard lock(m);
    forms.push_back(req.body);
    r.set_content(R"({"code":"200","title":"抢红包","url":"https://site.example/rp","redpacket_id":"8"})", "text/html");
  });
  maker.start();
  ASSERT_TRUE(plat::BuildSettings::override("maker_base_url", maker.url("")));
  ASSERT_TRUE(plat::BuildSettings::override("reachability_host", "127.0.0.1"));
  Value s = Value::dictionary();
  s["is_copyrightBtn"] = "1";
  s["hb_mark"] = "mk";
  configure(s);
  auto page = show();
  plat::Button& button = *page->copyrightBtn();
  plat::headless::InputSimulator input(*loop_);

  // No offer has arrived yet, so the tap must bring up the notice about the empty address and open
  // nothing.
  input.tapView(button);
  settle();
  EXPECT_EQ(titles(), std::vector<std::string>{"提示/红包地址为空"});
  page->navigationController()->dismissViewController(false);
  page->dismissViewController(false);

  page->navBarFuntion("13");  // the red-packet code asks the server
  // The answer comes over a real local connection, so the loop has to run until the page has
  // stored the address.
  ASSERT_TRUE(loop_->runUntil([&] { return page->hongbaoURL == "https://site.example/rp"; }, 20));
  EXPECT_EQ(button.currentTitle(), "抢红包");
  EXPECT_EQ(page->redpacketID, "8");
  {
    std::lock_guard lock(m);
    // A request made from the page carries type 99, where the one made at launch carries 98.
    EXPECT_NE(forms.at(0).find("type=99"), std::string::npos);
    EXPECT_NE(forms.at(0).find("mark=mk"), std::string::npos);
  }
  input.tapView(button);
  settle();
  EXPECT_EQ(page->navigationController()->viewControllers().size(), 2u) << "the red packet opens as a second page";

  // Copyright mode keeps its own title whatever the notification says.
  s["WebAppCodeVersion"] = "3";
  s["copyrightTitle"] = "版权所有";
  configure(s);
  auto copyright = show();
  plat::NotificationCenter::defaultCenter().post(
      "setCopyrightBtn",
      Value::Dictionary{{"urlStr", "Packet"}, {"url", "https://site.example/x"}, {"redpacketID", "5"}});
  EXPECT_EQ(copyright->copyrightBtn()->currentTitle(), "版权所有");
  // The offer is ignored as a whole: neither its title nor its address is taken over.
  EXPECT_TRUE(copyright->hongbaoURL.empty());
}

TEST(PageTextOperations, DigitsAndPercentEscapes) {
  // Empty text passes because it holds no character that is not a digit. A minus sign fails.
  EXPECT_TRUE(ViewController::isPureNumandCharacters(""));
  EXPECT_TRUE(ViewController::isPureNumandCharacters("0123"));
  EXPECT_FALSE(ViewController::isPureNumandCharacters("12a"));
  EXPECT_FALSE(ViewController::isPureNumandCharacters("-1"));
  EXPECT_EQ(ViewController::decodeString("%E7%BA%A2%E5%8C%85+x"), "红包+x");
  // These are the first two of the three UTF-8 bytes of 红, so the text is incomplete and there is
  // no result. In the line above, the plus sign stays a plus and does not become a space.
  EXPECT_FALSE(ViewController::decodeString("%E7%BA"));
  EXPECT_EQ(ViewController::stringFromGBK("%BA%EC%B0%FC"), "红包");
}

TEST_F(NetworkPagesTest, APageCanBeWrittenToTheCacheFolder) {
  testsupport::LocalHttpServer site;
  site.server().Get("/p",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("<p>红包</p>", "text/html"); });
  site.start();
  configure(Value::dictionary());
  auto page = show(site.url("/p"));
  std::optional<std::string> path = page->writeToCache();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->rfind(plat::AppFolders::caches() + "/Caches/", 0), 0u);
  EXPECT_EQ(fileText(*path), "<p>红包</p>");
  auto gone = show(site.url("/missing"));
  // The server has no handler for this path and answers 404, so nothing is written and no path
  // comes back.
  EXPECT_FALSE(gone->writeToCache());
}
