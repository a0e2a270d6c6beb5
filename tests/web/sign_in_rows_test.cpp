// "OXlogin", "SmsStart", "SmsCheck" and "JsSignInWithApple" through a real
// container: the simulated carrier library and Apple ID service answer, the
// number query and the maker's auth server are local https servers.
#include <gtest/gtest.h>

#include <regex>

#include "accounts/SignWithAppleTool.h"
#include "base/StringExtras.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/web/AccountRowsFixture.h"

namespace {

using plat::Value;
using plat::sdk::carriernetwork::Mobile;
using plat::sdk::carriernetwork::None;
using plat::sdk::carriernetwork::WifiOnly;

// Adds to the account rows fixture what the sign-in rows need: replies on the number query and
// auth servers, the master secret and a client that is set up. The container is shown with the
// one-click and Apple settings switched on.
class SignInRowsTest : public AccountRowsTest {
 protected:
  // The secret is a fixed text so that a test can work out the expected signature itself. The loop
  // is run until idle at the end, so work queued by the setup is done before a test posts its
  // first row.
  void SetUp() override {
    AccountRowsTest::SetUp();
    plat::BuildSettings::override("carrier_master_secret", "master-secret");
    answer(number, OXLogin::kMobileQueryPath, R"({"code":"00000","object":{"tel":"13912345678"}})");
    answer(auth, OXLogin::kUsageRecordPath, R"({"code":200})");
    Value settings = Value::dictionary();
    settings["isOXSai"] = "1";
    settings["OXapp_id"] = "app-1";
    settings["JsSignInWithApple"] = "1";
    show(settings);
    OXLogin::shareOXLogin().setUpClient("app-1", "app-secret");
    loop_->runUntilIdle();
  }
  // Builds the library's reply in its nested form, for example
  // {"action_type":3,"result":{"code":"40004","access_token":"tok"}}. Without a token the key is
  // left out altogether instead of being set to an empty text, so the rows without a token test a
  // missing key.
  static Value result(const char* code, std::optional<std::string> token) {
    Value inner = Value::dictionary();
    inner["code"] = code;
    if (token) inner["access_token"] = *token;
    Value r = Value::dictionary();
    r["action_type"] = 3;
    r["result"] = inner;
    return r;
  }
};

// One row of the one-click table.
struct OneClickCase {
  const char* name;
  int network;
  std::optional<Value> loginResult;  // none: the simulated library's own success
  const char* numberReply;           // none: the fixture's success
  // What the page receives, as "code,number". A failure leaves the part after the comma empty, as
  // in "40004,", and an empty list means that the page hears nothing.
  std::vector<std::string> expected;
  // The number queries this row adds, 0 or 1. The usage records must grow by the same count.
  std::size_t queries;
};

// Runs one login per row against the same servers and the same container, so a row has to put back
// what it changed before the next one starts.
TEST_F(SignInRowsTest, OneClickLoginQueriesTheNumberOnlyForASuccessWithAToken) {
  // Code and token are both needed for a query: "40004" with "tok" sends none, and "00000" without
  // a token sends none either but still answers "00000,". Code "45033" and a refused query leave
  // the page without an answer.
  const std::vector<OneClickCase> cases = {
      {"success", Mobile, std::nullopt, nullptr, {"00000,13912345678"}, 1},
      {"no mobile data", None, std::nullopt, nullptr, {}, 0},
      {"wifi only", WifiOnly, std::nullopt, nullptr, {}, 0},
      {"user left the page", Mobile, result("45033", std::nullopt), nullptr, {}, 0},
      {"failure without token", Mobile, result("40004", std::nullopt), nullptr, {"40004,"}, 0},
      {"failure with a token", Mobile, result("40004", "tok"), nullptr, {"40004,"}, 0},
      {"success without token", Mobile, result("00000", std::nullopt), nullptr, {"00000,"}, 0},
      {"number query refused", Mobile, std::nullopt, R"({"code":"10010","msg":"token invalid"})", {}, 1},
  };
  for (const OneClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The refusing reply stays on the server until it is replaced, so the end of the row restores
    // the successful one.
    if (c.numberReply) answer(number, OXLogin::kMobileQueryPath, c.numberReply);
    // The servers keep the requests of earlier rows, so a row compares growth and not totals. In
    // the second row one query is already there from "success", and the count has to stay as it
    // was.
    const std::size_t queriesBefore = requestsTo(number, OXLogin::kMobileQueryPath).size();
    const std::size_t recordsBefore = requestsTo(auth, OXLogin::kUsageRecordPath).size();
    carrier().networkType = c.network;
    post("OXlogin");
    // Off the mobile network the login stops before the library's action: no page opens, the web
    // page gets no answer, and the user sees a message in a HUD on the root view.
    if (c.network != Mobile) {
      EXPECT_EQ(carrier().loginPage(), nullptr);
      EXPECT_FALSE(carrier().recorder.called("requestAction"));
      EXPECT_TRUE(answers().empty());
      // Other subviews and other HUDs may be present, so a match found once is kept while the rest
      // are looked through.
      bool message = false;
      for (const auto& v : root->view()->subviews())
        if (auto* hud = dynamic_cast<plat::ProgressHUD*>(v.get()))
          message = message || hud->label()->text() == OXLogin::kNoDataMessage;
      EXPECT_TRUE(message);
      continue;
    }
    ASSERT_NE(carrier().loginPage(), nullptr);
    loop_->advance(1);
    // Has to be set before the tap, which is what makes the library give its result. Rows without
    // one leave the library to succeed by itself.
    if (c.loginResult) carrier().nextLoginResult = c.loginResult;
    ASSERT_TRUE(carrier().tapLogin());
    const std::size_t queries = queriesBefore + c.queries;
    // The query reaches the server before its reply can become a page answer, so the request count
    // alone would end the wait too early. Rows that expect an answer also wait for a new script;
    // the others have nothing more to wait for here.
    EXPECT_TRUE(waitFor([&] {
      return requestsTo(number, OXLogin::kMobileQueryPath).size() == queries &&
             (c.expected.empty() || headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore);
    }));
    EXPECT_EQ(answers(), c.expected);
    EXPECT_EQ(requestsTo(number, OXLogin::kMobileQueryPath).size(), queries);
    // The usage record follows every number query, and nothing else.
    EXPECT_TRUE(
        waitFor([&] { return requestsTo(auth, OXLogin::kUsageRecordPath).size() == recordsBefore + c.queries; }));
    // The test for a value comes first because the rows with the library's own success hold no
    // result to look into.
    const bool left = c.loginResult && (*c.loginResult)["result"]["code"].asString() == "45033";
    if (left) {
      EXPECT_NE(carrier().loginPage(), nullptr);  // the app leaves the library's page alone
      carrier().tapClose();
    }
    // Apart from the row closed by hand just above, the page has to be gone without a tap on its
    // close button.
    EXPECT_EQ(carrier().loginPage(), nullptr);
    loop_->advance(1);
    // The token must be used up after the row. The row with its own number reply is exempt, and
    // the code is printed to help when the check fails.
    EXPECT_TRUE(OXLogin::shareOXLogin().oneKeyToken().empty() || c.numberReply) << OXLogin::shareOXLogin().codeNum();
    if (c.numberReply) answer(number, OXLogin::kMobileQueryPath, R"({"code":"00000","object":{"tel":"13912345678"}})");
    // Calls recorded in this row must not count in the next: "no mobile data" follows a success
    // and expects no "requestAction" at all.
    carrier().recorder.clear();
  }
}

// Follows one successful login through both servers: what the number query carries, what the usage
// record repeats from it, and what the login object keeps afterwards.
TEST_F(SignInRowsTest, NumberQueryIsSignedJsonWithTheTokenAndTheUsageRecordNamesTheApp) {
  post("OXlogin");
  ASSERT_NE(carrier().loginPage(), nullptr);
  EXPECT_TRUE(carrier().pageModel().agreementChecked);
  ASSERT_TRUE(carrier().tapLogin());
  // The usage record is sent after the number query, so once it has arrived both requests can be
  // read without another wait.
  ASSERT_TRUE(waitFor([&] { return requestsTo(auth, OXLogin::kUsageRecordPath).size() == 1; }));
  ASSERT_EQ(answers(), std::vector<std::string>{"00000,13912345678"});

  const auto query = requestsTo(number, OXLogin::kMobileQueryPath).at(0);
  EXPECT_EQ(query.header("Content-Type"), "application/json");
  EXPECT_EQ(query.header("Accept"), "application/json");
  EXPECT_NE(query.body.find('\n'), std::string::npos);  // pretty-printed
  std::optional<Value> body = Value::fromJson(query.body);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["app_id"].asString(), "app-1");
  EXPECT_EQ((*body)["access_token"].asString(), carrier().lastToken);
  // The stamp comes from the clock and can't be foreseen, so it is read back from the body and the
  // signature is worked out from it, as the MD5 of the secret followed by the stamp.
  const std::string stamp = (*body)["time_stamp"].asString();
  EXPECT_EQ((*body)["sign"].asString(), StringExtras::md5String("master-secret" + stamp));
  // 17 digits are the 13 of a time in milliseconds and 4 more.
  EXPECT_TRUE(std::regex_match((*body)["request_id"].asString(), std::regex("[0-9]{17}")));

  const std::string record = requestsTo(auth, OXLogin::kUsageRecordPath).at(0).body;
  // The record names its order by the access token of this login, which ties it to the query sent
  // just before.
  EXPECT_NE(record.find("mobile_order_sn=" + carrier().lastToken), std::string::npos) << record;
  EXPECT_NE(record.find("system_type=1"), std::string::npos);
  EXPECT_NE(record.find("product_type=2"), std::string::npos);
  EXPECT_EQ(OXLogin::shareOXLogin().myPhoneNum(), "13912345678");
  // Token and code are cleared once the login is through, while the phone number stays readable.
  EXPECT_TRUE(OXLogin::shareOXLogin().oneKeyToken().empty());
  EXPECT_TRUE(OXLogin::shareOXLogin().codeNum().empty());
}

// Needs no container or server, so it uses no fixture and has to set and reset the build settings
// itself.
TEST(OneClickRequest, RequestIdIsTheTimeAndFourDigitsAndTheSignFollowsTheTimeStamp) {
  plat::BuildSettings::override("carrier_master_secret", "m");
  // The two stamps differ by one millisecond, which is enough to give two different signatures.
  const Value a = OXLogin::MobileQueryRequest("tok", "1700000000001");
  const Value b = OXLogin::MobileQueryRequest("tok", "1700000000002");
  for (const Value* v : {&a, &b}) {
    EXPECT_TRUE(std::regex_match((*v)["sign"].asString(), std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match((*v)["request_id"].asString(), std::regex("[0-9]{13}[0-9]{4}")));
  }
  EXPECT_EQ(a["sign"].asString(), StringExtras::md5String("m1700000000001"));
  EXPECT_NE(a["sign"].asString(), b["sign"].asString());
  // The id begins with the current time, so it must lie between a time read just before and one
  // minute (60000 ms) later. Thirteen digits don't fit in 32 bits, hence the long long.
  const long long before = std::stoll(OXLogin::timestap13());
  const long long idTime = std::stoll(OXLogin::randomNumber().substr(0, 13));
  EXPECT_GE(idTime, before);
  EXPECT_LT(idTime, before + 60000);
  // Build settings outlive the test, so the short secret is taken out again.
  plat::BuildSettings::reset();
}

// Covers a good reply, a refusal by the server and a connection that fails. The first two reach
// the page as JSON, the last as plain text.
TEST_F(SignInRowsTest, SmsRepliesReachThePageAsCompactJsonAndFailuresAsTheirDescription) {
  // The line breaks and indents between the JSON tokens must go, but the blank inside the message
  // must stay. The number 200 also stays a number, while "4001" below stays a text.
  answer(auth, OXLogin::kSmsSendPath, "{\n  \"code\": 200,\n  \"msg\": \"验证码 已发送\"\n}");
  answer(auth, OXLogin::kSmsCheckPath, R"({"code":"4001","msg":"code wrong"})");
  post("SmsStart", {{"phone", "13912345678"}, {"smsSecret", "page-secret"}});
  ASSERT_TRUE(waitFor([&] { return headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore; }));
  EXPECT_EQ(answers(), std::vector<std::string>{R"({"code":200,"msg":"验证码 已发送"})"});
  const std::string sent = requestsTo(auth, OXLogin::kSmsSendPath).at(0).body;
  EXPECT_NE(sent.find("sms_secret=page-secret"), std::string::npos) << sent;
  EXPECT_NE(sent.find("phone_num=13912345678"), std::string::npos);
  EXPECT_NE(sent.find("app_id=app-1"), std::string::npos);

  // The build's secret wins over the page's.
  plat::BuildSettings::override("sms_secret", "build-secret");
  post("SmsStart", {{"phone", "13912345678"}, {"smsSecret", "page-secret"}});
  ASSERT_TRUE(waitFor([&] { return headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore; }));
  // The result is thrown away on purpose: taking this answer out leaves the check's reply alone in
  // the next call.
  answers();
  EXPECT_NE(requestsTo(auth, OXLogin::kSmsSendPath).at(1).body.find("sms_secret=build-secret"), std::string::npos);

  post("SmsCheck", {{"phone", "13912345678"}, {"code", "1234"}});
  ASSERT_TRUE(waitFor([&] { return headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore; }));
  EXPECT_EQ(answers(), std::vector<std::string>{R"({"code":"4001","msg":"code wrong"})"});
  EXPECT_NE(requestsTo(auth, OXLogin::kSmsCheckPath).at(0).body.find("check_code=1234"), std::string::npos);

  // A send and a check that fail both tell the page why.
  plat::BuildSettings::override("maker_auth_base_url",
                                "https://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort()));
  // The auth address now points at a port where nothing listens, so both requests fail to connect.
  for (const char* row : {"SmsStart", "SmsCheck"}) {
    post(row, {{"phone", "1"}, {"code", "2"}, {"smsSecret", "3"}});
    ASSERT_TRUE(waitFor([&] { return headless(container->myWebView()).evaluatedScripts().size() > scriptsBefore; }))
        << row;
    const std::vector<std::string> got = answers();
    ASSERT_EQ(got.size(), 1u) << row;
    EXPECT_FALSE(got[0].empty());
    // A description holds no brace, which tells it from a JSON reply passed on.
    EXPECT_EQ(got[0].find('{'), std::string::npos) << got[0];
  }
}

// Success goes to the page and shows no alert; errors show an alert and send the page nothing.
TEST_F(SignInRowsTest, AppleSignInAnswersUserAndTokenAndErrorsShowTheirAlert) {
  // The setting holds the user and the token with a comma between them, the same form in which the
  // page gets its answer.
  plat::BuildSettings::override("simulated_apple_id_credential",
                                "000417.simulated.0001,eyJhbGciOiJSUzI1NiJ9.c2ltdWxhdGVk.c2lnbmF0dXJl");
  post("JsSignInWithApple");
  EXPECT_EQ(appleId().recorder.calls(), std::vector<std::string>{"performRequest|fullName,email"});
  EXPECT_EQ(answers(),
            std::vector<std::string>{"000417.simulated.0001,eyJhbGciOiJSUzI1NiJ9.c2ltdWxhdGVk.c2lnbmF0dXJl"});
  EXPECT_TRUE(alerts.presented().empty());

  // Codes 1000 to 1004 have a message of their own. 1005 has none, so its alert shows the title
  // with an empty message.
  const std::vector<std::pair<long, const char*>> errors = {
      {1000, "授权请求失败未知原因"}, {1001, "用户取消了授权请求"}, {1002, "授权请求响应无效"},
      {1003, "未能处理授权请求"},     {1004, "授权请求失败"},       {1005, ""}};
  // Grows with the loop, since the recorder lists the alerts of the earlier rounds too, each as
  // title, slash and message.
  std::vector<std::string> expected;
  for (const auto& [code, message] : errors) {
    appleId().nextErrorCode = code;
    post("JsSignInWithApple");
    expected.push_back(std::string("授权失败/") + message);
    ASSERT_EQ(alertTexts(), expected);
    EXPECT_EQ(alerts.presented().back().actions, std::vector<std::string>{"确定"});
    // The alert is closed and the loop run before the next code, so that each round starts without
    // one on the screen.
    alerts.visibleAlert()->dismissViewController(false);
    loop_->runUntilIdle();
  }
  EXPECT_TRUE(answers().empty());

  // The run's answer, as the build setting gives it to the simulated sheet.
  plat::BuildSettings::override("simulated_platform_answer", "cancel");
  post("JsSignInWithApple");
  // "cancel" has to end in the same text as error code 1001 above.
  EXPECT_EQ(alertTexts().back(), "授权失败/用户取消了授权请求");
  alerts.visibleAlert()->dismissViewController(false);
  loop_->runUntilIdle();

  // Without Apple sign-in on the system the alert has a different title: the login failed, not the
  // authorization.
  appleId().available = false;
  post("JsSignInWithApple");
  EXPECT_EQ(alertTexts().back(), "登录失败/该系统版本不可用Apple登录");
  EXPECT_TRUE(answers().empty());
}

}  // namespace
