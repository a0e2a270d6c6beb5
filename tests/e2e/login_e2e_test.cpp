// A WeChat login in the real app: a click on the page's button sends "login"
// with "weixin"; the simulated WeChat app approves and answers through the app's
// URL hand-off; the app exchanges the code at the local token-exchange service
// and asks the local user-info server, and the page function gets the user info
// with "platform" "weixin" (the page turns green, checked on the X display).
// A second click logs in again with a forward address, and the site sees the
// forward request carrying the user info. The access token appears in neither
// the program's log nor its standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kToken = "E2E-ACCESS-TOKEN-7f3a";

const char* kPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin:0;background:#3355cc">
<button id="b" style="display:block;width:100%;height:90vh;border:0;background:transparent;font-size:40px;color:#fff"
  onclick="ZRQJSBridge({methodName:'login', platform:'weixin', callbackMethod:'onLogin'})">登录</button>
<script>
REPORT
function onLogin(text) {
  report('login', text);
  var info = {};
  try { info = JSON.parse(text); } catch (e) {}
  if (info.platform === 'weixin') {
    document.body.style.background = '#22aa44';
    var b = document.getElementById('b');
    b.textContent = info.nickname;
    // The second click logs in again with a forward address (the test clicks
    // once it has seen the green page, which the forward then leaves).
    b.onclick = function () {
      ZRQJSBridge({methodName:'login', platform:'weixin', forwardurl: location.origin + '/fwd?from=app'});
    };
  }
}
window.addEventListener('load', function () { report('ready', '1'); });
</script></body></html>)PAGE";

// The token exchange and WeChat's user info, as the local site serves them.
void weChatRoutes(httplib::Server& s) {
  s.Get("/wx/token", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(R"({"access_token":")") + kToken + R"(","openid":"OPENID-1"})", "application/json");
  });
  s.Get("/sns/userinfo", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("access_token") != kToken) return void(res.status = 401);
    res.set_content(R"({"openid":"OPENID-1","nickname":"微信 用户","sex":1,"city":"深圳"})", "application/json");
  });
}

std::vector<std::string> appArgs(const std::string& bundle, const testsupport::TempDir& tmp, const e2e::Site& site) {
  return {APPSHELL_EXE,
          "--bundle",
          bundle,
          "--data-dir",
          tmp.file("data"),
          "--verbose",
          "--build-setting",
          "reachability_host=127.0.0.1",
          "--build-setting",
          "simulated_platform_apps=wechat",
          "--build-setting",
          "simulated_platform_answer=success",
          "--build-setting",
          "wechat_token_exchange_url=" + site.origin() + "/wx/token",
          "--build-setting",
          "wechat_api_base_url=" + site.origin(),
          "--screenshot",
          tmp.file("shot.png"),
          "--exit-after",
          "60"};
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 16) return false;
  return true;
}

TEST(LoginEndToEnd, AWeChatLoginGoesThroughTheSimulatedAppAndTheLocalServersToThePage) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok());
  testsupport::TempDir tmp;
  std::mutex m;
  std::vector<std::string> forwards;
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      std::string page = kPage;
      e2e::replaceAll(page, "REPORT", e2e::kReportScript);
      res.set_content(page, "text/html; charset=utf-8");
    });
    weChatRoutes(s);
    s.Get("/fwd", [&](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(m);
        forwards.push_back(req.get_param_value("platform") + "|" + req.get_param_value("nickname") + "|" +
                           req.get_param_value("from") + "|" + req.get_param_value("openid"));
      }
      res.set_content("<p>forwarded</p>", "text/html; charset=utf-8");
    });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["is_login"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const std::vector<std::string> args = appArgs(bundle, tmp, site);
  const pid_t app = x.spawn(args, tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  const auto stop = [&] {
    ::kill(app, SIGTERM);
    x.wait(app, 10);
  };
  if (!site.waitFor("ready", 30)) stop();
  ASSERT_FALSE(site.reportsOf("ready").empty()) << e2e::readFile(tmp.file("stderr.txt"));

  // The blue page with its button fills the window below the bar: a real click on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(x.click(375, 700));
  if (!site.waitFor("login", 30)) stop();
  ASSERT_FALSE(site.reportsOf("login").empty()) << e2e::readFile(tmp.file("stderr.txt"));
  const std::string answer = site.reportsOf("login").front();
  std::optional<plat::Value> info = plat::Value::fromJson(answer);
  ASSERT_TRUE(info) << answer;
  EXPECT_EQ((*info)["platform"].asString(), "weixin");
  EXPECT_EQ((*info)["nickname"].asString(), "微信 用户");
  EXPECT_EQ((*info)["access_token"].asString(), kToken);  // the page needs it

  // The display shows the page's answer: the page turned green.
  bool green = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!green && std::chrono::steady_clock::now() < end) {
    std::optional<e2e::XCapture> cap = x.capture();
    green = cap && cap->width >= 750 && near(cap->at(375, 1100), 0x22aa44);
    if (!green) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(green) << "the page's answer is not on the display";

  // A second click logs in again with a forward address: the site sees the user
  // info in the forward request.
  ASSERT_TRUE(x.click(375, 700));
  const bool forwarded = e2e::Site::waitUntil(
      [&] {
        std::lock_guard lock(m);
        return !forwards.empty();
      },
      30);
  stop();
  ASSERT_TRUE(forwarded) << e2e::readFile(tmp.file("stderr.txt"));
  {
    std::lock_guard lock(m);
    EXPECT_EQ(forwards.front(), "weixin|微信 用户|app|OPENID-1");
  }
  const std::string errors = e2e::readFile(tmp.file("stderr.txt"));
  EXPECT_NE(errors.find("appshell:"), std::string::npos);  // the log reached stderr (--verbose)
  EXPECT_EQ(errors.find(kToken), std::string::npos) << errors;
}

const char* kFramesPage = R"PAGE(<!doctype html><html><head><meta charset="utf-8"></head><body>
<script>
REPORT
function onLogin(t) { report('answeredIn', 'top'); }
window.addEventListener('load', function () { report('ready', '1'); });
</script>
<iframe name="a" src="/frame?name=a"></iframe><iframe name="b" src="/frame?name=b"></iframe>
</body></html>)PAGE";

// Frame "a" asks for the login; frame "b" calls the bridge right after, so it is
// the last caller when the answer comes.
const char* kFrame = R"PAGE(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
var me = new URLSearchParams(location.search).get('name');
function onLogin(t) { report('answeredIn', me + ' ' + (JSON.parse(t).platform || '')); }
function build(t) { report('build', me); }
window.go = function () { ZRQJSBridge({methodName: 'getBuild', callbackMethod: 'build'}); };
window.addEventListener('load', function () {
  if (me !== 'a') return report('frameReady', me);
  setTimeout(function () {
    ZRQJSBridge({methodName: 'login', platform: 'weixin', callbackMethod: 'onLogin'});
    parent.frames['b'].go();
  }, 500);
});
</script></body></html>)PAGE";

TEST(LoginEndToEnd, TheAnswerReachesTheSameOriginFrameThatAskedNotTheLastCaller) {
  e2e::XDisplay x(800, 1400);
  ASSERT_TRUE(x.ok());
  testsupport::TempDir tmp;
  e2e::Site site([](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      std::string page = kFramesPage;
      e2e::replaceAll(page, "REPORT", e2e::kReportScript);
      res.set_content(page, "text/html; charset=utf-8");
    });
    s.Get("/frame", [](const httplib::Request&, httplib::Response& res) {
      std::string page = kFrame;
      e2e::replaceAll(page, "REPORT", e2e::kReportScript);
      res.set_content(page, "text/html; charset=utf-8");
    });
    weChatRoutes(s);
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["is_login"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const pid_t app = x.spawn(appArgs(bundle, tmp, site), tmp.file("stderr.txt"));
  ASSERT_GT(app, 0);
  const bool answered = site.waitFor("answeredIn", 40);
  // The frame "b" got its own answer in the meantime: it was the last caller.
  const bool built = site.waitFor("build", 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a second, wrong answer would show by now
  ::kill(app, SIGTERM);
  x.wait(app, 10);
  ASSERT_TRUE(answered) << e2e::readFile(tmp.file("stderr.txt"));
  EXPECT_TRUE(built);
  EXPECT_EQ(site.reportsOf("build"), std::vector<std::string>{"b"});
  EXPECT_EQ(site.reportsOf("answeredIn"), std::vector<std::string>{"a weixin"});
}

}  // namespace
