// Logins from the page through a real container on the headless web view: the
// simulated WeChat, QQ and Weibo apps answer through the app's URL hand-off, and
// a local server stands in for the token exchange and the platforms' HTTP
// interfaces. The test reads the page's answer and what the web view loaded.
#include <gtest/gtest.h>

#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/sdk/SdkClients.h"
#include "shell/Appenter.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/JSSDKManager.h"

namespace {

using plat::Value;
namespace sdk = plat::sdk;
using testsupport::LocalHttpServer;

// How the platform's side goes.
enum class Outcome { Approve, Cancel, ErrorReply, TransportFailure, TimeOut };

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Approve:
      return "approve";
    case Outcome::Cancel:
      return "cancel";
    case Outcome::ErrorReply:
      return "error reply";
    case Outcome::TransportFailure:
      return "transport failure";
    case Outcome::TimeOut:
      return "time-out";
  }
  return "";
}

constexpr const char* kNickname = "张 三 Zoë's";

class LoginRowsTest : public ShownContainerTest {
 protected:
  void SetUp() override {
    ShownContainerTest::SetUp();
    sdk::installClients(sdk::SdkClients::simulated());
    // What the other apps hand back: tokens and ids as a test gives them.
    qq().grantedOpenId = "SIMULATEDQQOPENID";
    qq().grantedAccessToken = "simulated-qq-token";
    weibo().accessToken = "simulated-weibo-token";
    weibo().userID = "1000001";
    weibo().refreshToken = "simulated-weibo-refresh";
    BridgeActions::install();
    auto& s = server.server();
    // The token exchange and WeChat's user info.
    s.Get("/wx/token", [this](const httplib::Request& req, httplib::Response& res) {
      if (slow) server.sleepUnlessStopped(5);
      if (req.get_param_value("code") != "simulated-code" || req.get_param_value("appid") != "wx1234") {
        res.status = 400;
        return;
      }
      res.set_content(R"({"access_token":"WXTOKEN-secret","openid":"WXOPENID","expires_in":7200})", "application/json");
    });
    s.Get("/sns/userinfo", [this](const httplib::Request& req, httplib::Response& res) {
      if (errorReply) return res.set_content(R"({"errcode":40003,"errmsg":"invalid openid"})", "application/json");
      Value v = Value::Dictionary{{"openid", req.get_param_value("openid")},
                                  {"nickname", kNickname},
                                  {"sex", 1},
                                  {"city", "深圳"},
                                  {"headimgurl", "https://wx.example/head.png"},
                                  {"unionid", "WXUNION"},
                                  {"privilege", Value::array()}};
      res.set_content(v.toJson(), "application/json");
    });
    s.Get("/oauth2.0/me", [this](const httplib::Request& req, httplib::Response& res) {
      if (slow) server.sleepUnlessStopped(5);
      if (errorReply)
        return res.set_content(R"(callback( {"error":100016,"error_description":"access token check failed"} );)",
                               "text/html");
      if (req.get_param_value("access_token") != "simulated-qq-token") return void(res.status = 401);
      res.set_content(R"(callback( {"client_id":"100","openid":"SIMULATEDQQOPENID","unionid":"QQUNION"} );)",
                      "text/html");
    });
    // QQ's user info, which the QQ library asks for.
    s.Get("/user/get_user_info", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("access_token") != "simulated-qq-token" ||
          req.get_param_value("openid") != "SIMULATEDQQOPENID" || req.get_param_value("oauth_consumer_key") != "100")
        return res.set_content(R"({"ret":1002,"msg":"bad token"})", "application/json");
      Value v = Value::Dictionary{{"ret", 0},
                                  {"nickname", kNickname},
                                  {"gender", "男"},
                                  {"city", "深圳"},
                                  {"figureurl_qq_2", "https://qq.example/a/100"}};
      res.set_content(v.toJson(), "application/json");
    });
    s.Get("/2/users/show.json", [this](const httplib::Request& req, httplib::Response& res) {
      if (slow) server.sleepUnlessStopped(5);
      if (errorReply) return res.set_content(R"({"error":"expired_token","error_code":21327})", "application/json");
      Value v = Value::Dictionary{{"idstr", req.get_param_value("uid")},
                                  {"screen_name", kNickname},
                                  {"gender", "f"},
                                  {"location", "北京"},
                                  {"avatar_hd", "https://wb.example/a.jpg"}};
      res.set_content(v.toJson(), "application/json");
    });
    server.start();
    // The registrations of the start-up.
    wechat().registerApp("wx1234", "");
    weibo().registerApp("200");
    writeUrlTypes({{"wxId", "wx1234"}, {"tencentId", "tencent100"}, {"weiboId", "wb200"}});
    pointAt(server.url(""));
    settings(Value::dictionary());
  }
  void TearDown() override {
    server.server().stop();
    container.reset();
    app.reset();
    sdk::setAppUrlHandoff({});
    sdk::installClients(sdk::SdkClients::simulated());
    ShownContainerTest::TearDown();
  }
  void pointAt(const std::string& base) {
    plat::BuildSettings::override("wechat_token_exchange_url", base + "/wx/token");
    plat::BuildSettings::override("wechat_api_base_url", base);
    plat::BuildSettings::override("qq_open_api_base_url", base);
    plat::BuildSettings::override("weibo_api_base_url", base);
  }
  void settings(Value s) {
    for (const char* key : {"is_login", "jsOpenXCX"})
      if (!s.contains(key)) s[key] = "1";
    s["SinaRedirectURL"] = "https://site.example/weibo-back";
    container.reset();
    configure(s);
    app = std::make_unique<Appenter>(std::make_shared<AppenterPlatform>());  // the URL hand-off
    open();
    loadsBefore = web().loads().size();
  }
  plat::headless::HeadlessWebView& web() { return headless(container->myWebView()); }
  sdk::SimulatedWeChatClient& wechat() { return static_cast<sdk::SimulatedWeChatClient&>(*sdk::clients().wechat); }
  sdk::SimulatedQQClient& qq() { return static_cast<sdk::SimulatedQQClient&>(*sdk::clients().qq); }
  sdk::SimulatedWeiboClient& weibo() { return static_cast<sdk::SimulatedWeiboClient&>(*sdk::clients().weibo); }
  void answerAll(sdk::SimulatedAnswer a) {
    wechat().answer = a;
    qq().answer = a;
    weibo().answer = a;
  }

  void post(Value message, bool mainFrame = true, const std::string& frameUrl = {}) {
    message["callbackMethod"] = message.contains("callbackMethod") ? message["callbackMethod"] : Value("cb");
    web().postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), message, "https://site.example", mainFrame,
                            frameUrl);
  }
  void login(const char* platform, const char* forwardurl = nullptr, const char* callback = "cb") {
    Value m = testsupport::bridgeMessage("login", {{"platform", platform}, {"callbackMethod", callback}});
    if (forwardurl) m["forwardurl"] = forwardurl;
    post(m);
  }
  // Runs until the page got an answer or the web view loaded something.
  bool waitForResult(double seconds = 20) {
    return loop_->runUntil(
        [&] { return web().evaluatedScripts().size() > scriptsBefore || web().loads().size() > loadsBefore; }, seconds);
  }
  // "function(text)" of every answer since the last call.
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    const auto& scripts = web().evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) out.push_back(callIn(scripts[scriptsBefore]));
    return out;
  }
  // The one call of a page function in an answer script, its text decoded.
  static std::string callIn(const std::string& s) {
    for (const char* name : {"cb(", "first(", "second(", "mini("}) {
      const std::size_t at = s.rfind(name);
      if (at == std::string::npos) continue;
      const std::size_t open = at + std::string(name).size() - 1, close = s.rfind(")}");
      auto v = Value::fromJson("[" + s.substr(open + 1, close - open - 1) + "]");
      return s.substr(at, open - at) + "(" + (v ? v->at(0).asString() : "<unparsed>") + ")";
    }
    return "<no call> " + s;
  }
  std::vector<std::string> loads() {
    std::vector<std::string> out;
    for (; loadsBefore < web().loads().size(); ++loadsBefore) out.push_back(web().loads()[loadsBefore].request.url);
    return out;
  }
  // Sets the server and the simulated app up for one outcome.
  void arrange(Outcome o) {
    answerAll(o == Outcome::Cancel ? sdk::SimulatedAnswer::Cancel : sdk::SimulatedAnswer::Approve);
    errorReply = o == Outcome::ErrorReply;
    slow = o == Outcome::TimeOut;
    plat::BuildSettings::override("http_timeout", o == Outcome::TimeOut ? "1" : "60");
    pointAt(o == Outcome::TransportFailure ? "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort())
                                           : server.url(""));
  }

  LocalHttpServer server;
  std::atomic<bool> errorReply{false}, slow{false};
  std::unique_ptr<Appenter> app;
  plat::headless::AlertRecorder alerts;
  std::size_t loadsBefore = 0;
};

TEST_F(LoginRowsTest, EachPlatformAnswersTheUserInfoOrTheEmptyTextAndNeverLeavesThePageWaiting) {
  struct Platform {
    const char* code;
    const char* word;
    std::vector<std::pair<std::string, std::string>> expected;  // keys of the answer
  };
  const Platform platforms[] = {
      {"weixin",
       "weixin",
       {{"openid", "WXOPENID"},
        {"sex", "男"},
        {"city", "深圳"},
        {"head_imgurl", "https://wx.example/head.png"},
        {"unionid", "WXUNION"},
        {"access_token", "WXTOKEN-secret"}}},
      {"QQ",
       "qq",
       {{"openid", "SIMULATEDQQOPENID"},
        {"accessToken", "simulated-qq-token"},
        {"sex", "男"},
        {"city", "深圳"},
        {"unionid", "QQUNION"}}},
      {"Sina",
       "sina",
       {{"openid", "1000001"},
        {"userid", "1000001"},
        {"token", "simulated-weibo-token"},
        {"refreshToken", "simulated-weibo-refresh"},
        {"sex", "女"},
        {"city", "北京"}}},
  };
  for (const Platform& p : platforms) {
    for (Outcome o :
         {Outcome::Approve, Outcome::Cancel, Outcome::ErrorReply, Outcome::TransportFailure, Outcome::TimeOut}) {
      SCOPED_TRACE(std::string(p.code) + ", " + outcomeName(o));
      arrange(o);
      login(p.code);
      ASSERT_TRUE(waitForResult());
      std::vector<std::string> got = answers();
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(loads().empty());
      if (o != Outcome::Approve) {
        EXPECT_EQ(got[0], "cb()");
        continue;
      }
      ASSERT_EQ(got[0].rfind("cb(", 0), 0u);
      const std::string text = got[0].substr(3, got[0].size() - 4);
      EXPECT_EQ(text.find('\n'), std::string::npos);
      std::optional<Value> json = Value::fromJson(text);
      ASSERT_TRUE(json) << text;
      EXPECT_EQ((*json)["platform"].asString(), p.word);
      EXPECT_EQ((*json)["nickname"].asString(), kNickname);  // plain, not escaped
      for (const auto& [k, v] : p.expected) EXPECT_EQ((*json)[k].asString(), v) << k;
    }
  }
}

TEST_F(LoginRowsTest, AForwardAddressGetsThePlatformAndTheUserInfoInItsQuery) {
  struct Case {
    const char* platform;
    const char* forwardurl;
    Outcome outcome;
    std::string expected;  // the address loaded (a prefix when it ends with "*")
  };
  const Case cases[] = {
      {"weixin", "https://site.example/done", Outcome::Approve,
       "https://site.example/done?platform=weixin&access_token=WXTOKEN-secret&city=%E6%B7%B1%E5%9C%B3"
       "&head_imgurl=https%3A%2F%2Fwx.example%2Fhead.png&headimgurl=https%3A%2F%2Fwx.example%2Fhead.png&nickname=%E5%"
       "BC%A0%20%E4%B8%89%20Zo%C3%AB%27s"
       "&openid=WXOPENID&privilege=%5B%5D&sex=%E7%94%B7&unionid=WXUNION"},
      {"SINA", "https://site.example/done?from=app", Outcome::Approve,
       "https://site.example/done?from=app&platform=sina&city=%E5%8C%97%E4%BA%AC"
       "&head_imgurl=https%3A%2F%2Fwb.example%2Fa.jpg&nickname=%E5%BC%A0%20%E4%B8%89%20Zo%C3%AB%27s&openid=1000001"
       "&refreshToken=simulated-weibo-refresh&sex=%E5%A5%B3&token=simulated-weibo-token&userid=1000001"},
      {"qq", "https://site.example/done?from=app", Outcome::Cancel, "https://site.example/done?from=app"},
      {"weixin", "https://site.example/done", Outcome::TimeOut, "https://site.example/done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.forwardurl + " " + outcomeName(c.outcome));
    arrange(c.outcome);
    login(c.platform, c.forwardurl);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(loads(), std::vector<std::string>{c.expected});
    EXPECT_TRUE(answers().empty());
  }
  // A forward address that is no web address counts as none: the page answers.
  arrange(Outcome::Cancel);
  login("weixin", "javascript:alert(1)");
  ASSERT_TRUE(waitForResult());
  EXPECT_EQ(answers(), std::vector<std::string>{"cb()"});
  EXPECT_TRUE(loads().empty());
}

TEST_F(LoginRowsTest, AQQUserWithoutGenderHasNoSexAndAnErrorCodeFailsTheLogin) {
  qq().userInfoReply = Value::Dictionary{{"ret", 0}, {"nickname", "N"}};
  login("qq");
  ASSERT_TRUE(waitForResult());
  std::vector<std::string> got = answers();
  ASSERT_EQ(got.size(), 1u);
  std::optional<Value> json = Value::fromJson(got[0].substr(3, got[0].size() - 4));
  ASSERT_TRUE(json) << got[0];
  EXPECT_FALSE(json->contains("sex"));
  EXPECT_EQ((*json)["unionid"].asString(), "QQUNION");

  qq().userInfoReply = Value::Dictionary{{"ret", 100030}, {"msg", "no permission"}};
  login("qq");
  ASSERT_TRUE(waitForResult());
  EXPECT_EQ(answers(), std::vector<std::string>{"cb()"});

  // No network in the QQ library: the login ends as failed, not in silence.
  qq().answer = sdk::SimulatedAnswer::None;
  login("qq");
  loop_->runUntilIdle();
  QQLoginAndShare::loginAndShare().tencentDidNotNetWork();
  ASSERT_TRUE(waitForResult());
  EXPECT_EQ(answers(), std::vector<std::string>{"cb()"});
}

TEST_F(LoginRowsTest, ALoginReplacedByANewerOneAnswersEmptyAndItsLateAnswerReachesNothing) {
  // The first login's user never comes back; the second approves.
  wechat().queuedAnswers = {sdk::SimulatedAnswer::None, sdk::SimulatedAnswer::Approve};
  login("weixin", "https://site.example/first", "first");
  loop_->runUntilIdle();
  login("weixin", nullptr, "second");
  ASSERT_TRUE(loop_->runUntil([&] { return web().evaluatedScripts().size() >= scriptsBefore + 2; }, 20));
  std::vector<std::string> got = answers();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "first()");  // no forward address loaded for it
  EXPECT_EQ(got[1].rfind("second({", 0), 0u);
  EXPECT_TRUE(loads().empty());

  // An answer to the first request arriving now is a late one: nothing runs.
  EXPECT_TRUE(app->openURL("wx1234://oauth?request=1&errCode=0&code=simulated-code&state=123", ""));
  loop_->drain(5);
  EXPECT_TRUE(answers().empty());
  EXPECT_EQ(server.requestCount(), 2u);  // only the second login's exchange and user info
}

TEST_F(LoginRowsTest, TheAnswerGoesToTheFrameThatAskedNotToTheLastCaller) {
  arrange(Outcome::Approve);
  post(testsupport::bridgeMessage("login", {{"platform", "weixin"}}), false, "https://site.example/login-frame.html");
  ASSERT_TRUE(waitForResult());
  const std::string script = web().evaluatedScripts().back();
  // The frame of the asking address; never the frame stored by the last bridge call alone.
  EXPECT_NE(script.find("\"https://site.example/login-frame.html\""), std::string::npos) << script;
  EXPECT_EQ(script.find("else{cb("), std::string::npos) << script;

  // A login of the top frame is answered in the top frame, even when a frame called last.
  login("QQ");
  ASSERT_TRUE(loop_->runUntil([&] { return web().evaluatedScripts().back() != script; }, 20));
  EXPECT_EQ(web().evaluatedScripts().back().find("iframeOJB"), std::string::npos);
}

TEST_F(LoginRowsTest, MissingPlatformOrAppIdShowsItsAlertAndAnswersNothing) {
  post(testsupport::bridgeMessage("login", {}));
  writeUrlTypes({{"tencentId", "tencent100"}});
  login("WEIXIN");
  login("sina");
  login("APPLE");  // no such platform: nothing at all
  loop_->drain(5);
  std::vector<std::string> titles;
  for (const auto& a : alerts.presented()) titles.push_back(a.title + "/" + a.message);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"提示/无法登陆，缺少登陆平台参数", "没有设置微信APPID/", "没有设置微博APPKEY/"}));
  EXPECT_TRUE(answers().empty());
  EXPECT_FALSE(wechat().recorder.called("sendAuthRequest"));
  EXPECT_EQ(qq().recorder.calls().size(), 0u);
}

TEST_F(LoginRowsTest, TheMiniProgramRowAnswersOneOrZero) {
  wechat().queuedAnswers = {sdk::SimulatedAnswer::Approve, sdk::SimulatedAnswer::Cancel};
  for (const char* expected : {"mini(1)", "mini(0)"}) {
    post(testsupport::bridgeMessage(
        "OpenMiniProgram", {{"name", "gh_abc"}, {"path", "pages/index"}, {"type", 2}, {"callbackMethod", "mini"}}));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(answers(), std::vector<std::string>{expected});
  }
  EXPECT_TRUE(wechat().recorder.called("launchMiniProgram|gh_abc|pages/index|2"));
}

}  // namespace
