// In-app purchase and the carrier one-click login in the real app on a private X
// server. The shop's server and the number query are local https servers of the
// test authority, which the app trusts through `extra_ca_file`; the store, the
// carrier library and the Apple ID sheet are the app's simulated ones, named by
// `simulated_platform_apps` (a default build has none of them). The page turns green when it
// has its answer, and the test sees that on a capture of the display.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "accounts/OXLogin.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/sdk/CarrierLoginClient.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::uint32_t kAnswered = 0x00C853;  // the page's colour once answered

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body style="background:#fff"><script>
REPORT
function answered(t) { report('answer', t); document.body.style.background = '#00c853'; }
window.addEventListener('load', function () { ZRQJSBridge(MESSAGE); });
MORE
</script></body></html>)";

// A page that posts `message` once loaded; `more` adds script of its own.
e2e::Site pageSite(const std::string& message, const std::string& more = "") {
  return e2e::Site([message, more](httplib::Server& s) {
    s.Get("/", [message, more](const httplib::Request&, httplib::Response& res) {
      std::string text = kPage;
      e2e::replaceAll(text, "REPORT", e2e::kReportScript);
      e2e::replaceAll(text, "MESSAGE", message);
      e2e::replaceAll(text, "MORE", more);
      res.set_content(text, "text/html; charset=utf-8");
    });
  });
}

void answerJson(testsupport::LocalHttpServer& server, const std::string& path, const std::string& json) {
  server.server().Post(
      path, [json](const httplib::Request&, httplib::Response& res) { res.set_content(json, "application/json"); });
}

// Waits until the display shows `rgb` at (x, y) in points (GDK_SCALE=1).
bool displayShows(e2e::XDisplay& x, int px, int py, std::uint32_t rgb, std::uint32_t* last) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
       std::chrono::steady_clock::now() < end;) {
    auto cap = x.capture();
    if (cap && cap->width > px && cap->height > py) {
      *last = cap->at(px, py);
      if (*last == rgb) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class AccountsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { setenv("GDK_SCALE", "1", 1); }
  pid_t start(const std::string& bundle, std::vector<std::string> settings) {
    std::vector<std::string> argv = {APPSHELL_EXE,
                                     "--bundle",
                                     bundle,
                                     "--data-dir",
                                     tmp.file("data"),
                                     "--device",
                                     "iphone8",
                                     "--exit-after",
                                     "60",
                                     "--build-setting",
                                     "extra_ca_file=" + testsupport::TestAuthority::shared().caFile()};
    settings.push_back("reachability_host=127.0.0.1");
    for (std::string& s : settings) {
      argv.push_back("--build-setting");
      argv.push_back(std::move(s));
    }
    app = x.spawn(argv, tmp.file("stderr.txt"));
    return app;
  }
  void TearDown() override {
    if (app > 0) {
      kill(app, SIGTERM);
      x.wait(app, 10);
    }
  }
  std::string errors() const { return e2e::readFile(tmp.file("stderr.txt")); }

  e2e::XDisplay x{800, 1400};
  testsupport::TempDir tmp;
  pid_t app = -1;
};

TEST_F(AccountsEndToEnd, APurchasePostsItsRecordToTheShopAndThePageReceivesTheReceipt) {
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::LocalHttpServer shop(testsupport::LocalHttpServer::Https{});
  answerJson(shop, "/cb", R"({"codeState":"0"})");
  answerJson(shop, "/verifyReceipt", R"({"status":0})");
  shop.start();
  e2e::Site site = pageSite("{methodName: 'IAP', CBUrl: '" + shop.url("/cb") +
                            "', orderId: 'o-7', productId: 'gold.10', callbackMethod: 'answered'}");
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["is_pay"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  ASSERT_GT(start(bundle, {"simulated_platform_apps=store", "receipt_check_sandbox_url=" + shop.url("/verifyReceipt")}),
            0);

  ASSERT_TRUE(site.waitFor("answer", 40)) << errors();
  const std::string receipt = plat::base64::encode(e2e::readFile(tmp.file("data/StoreKit/receipt")));
  EXPECT_FALSE(receipt.empty());
  EXPECT_EQ(site.reportsOf("answer").at(0), "1,o-7,gold.10," + receipt);
  std::uint32_t seen = 0;
  EXPECT_TRUE(displayShows(x, 187, 400, kAnswered, &seen)) << std::hex << seen;

  bool posted = false;
  for (const auto& r : shop.requests())
    posted = posted || (r.path == "/cb" && r.body.find("orderId=o-7") != std::string::npos &&
                        r.body.find("environment=1") != std::string::npos);
  EXPECT_TRUE(posted);
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return shop.requestCount() >= 2; }, 20));  // the receipt check

  // The answered record has left the stored list.
  const std::string prefs = tmp.file("data/Library/Preferences/" + plat::Bundle(bundle).identifier() + ".plist");
  std::optional<plat::Value> defaults = plat::Value::fromPlist(e2e::readFile(prefs));
  ASSERT_TRUE(defaults) << prefs;
  EXPECT_TRUE((*defaults)["orderArray"].isArray());
  EXPECT_EQ((*defaults)["orderArray"].size(), 0u);
}

TEST_F(AccountsEndToEnd, OneClickLoginIsClickedInTheCarrierPageAndThePageGetsTheNumber) {
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::LocalHttpServer number(testsupport::LocalHttpServer::Https{});
  answerJson(number, OXLogin::kMobileQueryPath, R"({"code":"00000","object":{"tel":"13912345678"}})");
  number.start();
  testsupport::LocalHttpServer maker(testsupport::LocalHttpServer::Https{});
  answerJson(maker, OXLogin::kUsageRecordPath, R"({"code":200})");
  maker.start();
  e2e::Site site = pageSite("{methodName: 'OXlogin', callbackMethod: 'answered'}");
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isOXSai"] = "1";
    c["OXapp_id"] = "app-e2e";
  });
  ASSERT_FALSE(bundle.empty());
  ASSERT_GT(start(bundle, {"simulated_platform_apps=carrier", "number_query_base_url=" + number.url(""),
                           "maker_auth_base_url=" + maker.url(""), "carrier_master_secret=e2e-master"}),
            0);

  // The carrier's login page covers the app; its login button lies across the
  // middle (a point left of its title).
  const int buttonX = 65, buttonY = int(667 * 0.5 + 23);
  std::uint32_t seen = 0;
  ASSERT_TRUE(displayShows(x, buttonX, buttonY, 0x1E6FF1, &seen)) << std::hex << seen << " " << errors();
  ASSERT_TRUE(x.click(buttonX, buttonY));

  ASSERT_TRUE(site.waitFor("answer", 30)) << errors();
  EXPECT_EQ(site.reportsOf("answer").at(0), "00000,13912345678");
  EXPECT_TRUE(displayShows(x, 187, 400, kAnswered, &seen)) << std::hex << seen;  // the page is back, answered
  ASSERT_EQ(number.requestCount(), 1u);
  auto body = plat::Value::fromJson(number.requests().at(0).body);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["app_id"].asString(), "app-e2e");
  EXPECT_FALSE((*body)["access_token"].asString().empty());
  EXPECT_TRUE(e2e::Site::waitUntil([&] { return maker.requestCount() == 1; }, 20));  // the usage record
}

// Sign in with Apple answers the page, which then asks for an SMS code: the
// maker's auth server (https) gets the request and its reply reaches the page.
TEST_F(AccountsEndToEnd, AppleSignInAndAnSmsCodeAnswerThePage) {
  ASSERT_TRUE(x.ok()) << "no private X server";
  testsupport::LocalHttpServer maker(testsupport::LocalHttpServer::Https{});
  answerJson(maker, OXLogin::kSmsSendPath, R"({"code":200,"msg":"验证码 已发送"})");
  maker.start();
  e2e::Site site = pageSite("{methodName: 'JsSignInWithApple', callbackMethod: 'apple'}",
                            "function apple(t) { report('apple', t); ZRQJSBridge({methodName: 'SmsStart', "
                            "phone: '13912345678', smsSecret: 's', callbackMethod: 'answered'}); }");
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isOXSai"] = "1";
    c["JsSignInWithApple"] = "1";
    c["OXapp_id"] = "app-e2e";
  });
  ASSERT_FALSE(bundle.empty());
  ASSERT_GT(start(bundle, {"simulated_platform_apps=apple", "simulated_apple_id_credential=001234.e2e.0001,e2e-token",
                           "maker_auth_base_url=" + maker.url("")}),
            0);

  ASSERT_TRUE(site.waitFor("answer", 40)) << errors();
  EXPECT_EQ(site.reportsOf("apple"), std::vector<std::string>{"001234.e2e.0001,e2e-token"});
  EXPECT_EQ(site.reportsOf("answer").at(0), R"({"code":200,"msg":"验证码 已发送"})");
  std::uint32_t seen = 0;
  EXPECT_TRUE(displayShows(x, 187, 400, kAnswered, &seen)) << std::hex << seen;
  ASSERT_EQ(maker.requestCount(), 1u);
  EXPECT_NE(maker.requests().at(0).body.find("phone_num=13912345678"), std::string::npos);
}

}  // namespace
