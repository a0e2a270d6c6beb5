// The user agent and the local copies of site files in the real shell: appshell
// runs on an X display of its own with a bundle whose LocalResource folder holds a
// script and a style sheet of the local site. The site records what it was
// asked for and what the pages reported; at the end the X display is captured
// and shows the last page, in a stacked window, in the bundle's colours.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// One page of the site: the style sheet and three scripts that the map names
// (one of them to a file outside the folder, one a module), a script of a
// server that is not there, a fetch, and reports of what the page got under the
// prefix PREFIX; then NEXT.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<script>function report(k, v) { return fetch('/r?k=PREFIX' + k + '&v=' + encodeURIComponent(String(v))); }
var failed = 'no';</script>
<link rel="stylesheet" href="/css/site.css">
<script src="/js/app.js?v=3"></script>
<script src="/js/evil.js"></script>
<script type="module" src="/js/mod.js"></script>
<script src="DEAD/x.js" onerror="failed = 'yes'"></script>
</head><body style="margin:0"><div style="height:900px"></div>
<form id="f" method="post" action="/posted"><input name="a" value="1"></form>
<script>
window.addEventListener('load', function () {
  Promise.all([report('ua', navigator.userAgent), report('script', window.scriptFrom),
               report('css', getComputedStyle(document.body).backgroundColor),
               report('evil', window.evilFrom), report('mod', window.modFrom), report('failed', failed),
               fetch('/js/app.js?v=3').then(function (r) { return r.text(); }, function (e) { return 'error ' + e; })
                 .then(function (t) { return report('fetched', t); })]).then(function () { NEXT; });
});
</script></body></html>)";

struct Site {
  testsupport::LocalHttpServer http;
  std::mutex m;
  std::map<std::string, std::string> reports;

  Site() {
    const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::unusedPort());
    auto page = [dead](const std::string& prefix, const std::string& next) {
      std::string p = kPage;
      e2e::replaceAll(p, "PREFIX", prefix);
      e2e::replaceAll(p, "NEXT", next);
      e2e::replaceAll(p, "DEAD", dead);
      return p;
    };
    auto& s = http.server();
    const auto html = [](std::string body) {
      return [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/html; charset=utf-8");
      };
    };
    s.Get("/", html(page("", "document.getElementById('f').submit()")));
    s.Post("/posted", html(page("posted-", "location.href = '/again'")));
    s.Get("/again", html(page("again-", "ZRQJSBridge({methodName: 'OpenWindow', url: location.origin + '/window'})")));
    s.Get("/window", html(page("window-", "report('done', 1)")));
    const auto file = [](std::string body, std::string type) {
      return [body, type](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(body, type);
      };
    };
    s.Get("/js/app.js", file("window.scriptFrom = 'network';", "application/javascript"));
    s.Get("/js/evil.js", file("window.evilFrom = 'network';", "application/javascript"));
    s.Get("/css/site.css", file("body { background: rgb(200, 30, 30); }", "text/css"));
    s.Get("/r", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      reports[req.get_param_value("k")] = req.get_param_value("v");
      res.set_content("", "text/plain");
    });
    http.start();
  }
  std::optional<std::string> report(const std::string& key) {
    std::lock_guard lock(m);
    auto it = reports.find(key);
    return it == reports.end() ? std::nullopt : std::optional(it->second);
  }
  bool waitFor(const std::string& key, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (report(key)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::vector<testsupport::RecordedRequest> requestsFor(const std::string& method, const std::string& path) {
    std::vector<testsupport::RecordedRequest> out;
    for (auto& r : http.requests())
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  }
};

TEST(LocalResourcesEndToEnd, BundleFilesServeThePagesUntilAFormIsPostedAndTheUserAgentIsThereFromTheStart) {
  testsupport::TempDir tmp;
  Site site;
  const std::string port = std::to_string(site.http.port());

  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& config) {
    config["MainUrl"] = site.http.url("/");
    config["isReadResource"] = "1";
    config["userAgentType"] = "2";
    config["CustomUA"] = "e2e-shell/1.0";
    config["apiNewWind"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  const std::string dir = bundle + "/LocalResource";
  testsupport::writeText(dir + "/js/app.js", "window.scriptFrom = 'bundle';");
  testsupport::writeText(dir + "/mod.js", "window.modFrom = 'bundle';");
  testsupport::writeText(dir + "/site.css", "body { background: rgb(45, 108, 223); }");
  // The scripts by pattern (any query), the style sheet by its whole tail (the
  // tail begins after the host, with the port); the evil entry leaves the folder.
  testsupport::writeText(dir + "/replace.txt", R"({"*/js/app.js*": "js/app.js", ":)" + port +
                                                   R"(/css/site.css": "site.css", "*/js/evil.js": "../Info.plist",
                                                     "*/js/mod.js": "mod.js"})");

  // A display of its own, so that no other test's window covers the capture.
  e2e::XDisplay x(375, 667);
  ASSERT_TRUE(x.ok());
  const std::string errFile = tmp.file("stderr.txt");
  const pid_t app = x.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--build-setting",
                             "reachability_host=127.0.0.1", "--exit-after", "40"},
                            errFile);
  ASSERT_GT(app, 0);
  const bool done = site.waitFor("window-done", 40);
  // The display shows the stacked window's page in the bundle's colour once it
  // has slid in and painted.
  std::size_t blue = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(done ? 15 : 0);
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<e2e::XCapture> capture = x.capture())
      blue = static_cast<std::size_t>(std::count(capture->rgb.begin(), capture->rgb.end(), 0x2d6cdfu));
    if (blue > 375u * 500u) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(app, SIGTERM);
  x.wait(app, 10);
  ASSERT_TRUE(done) << e2e::readFile(errFile);
  EXPECT_GT(blue, 375u * 500u) << "the page area of the 375 x 667 window";

  // The page's first request already carried the configured user agent, marked once.
  std::vector<testsupport::RecordedRequest> first = site.requestsFor("GET", "/");
  ASSERT_FALSE(first.empty());
  const std::string agent = first.front().header("User-Agent");
  EXPECT_TRUE(agent.ends_with(" e2e-shell/1.0 zrq/1.0")) << agent;
  EXPECT_EQ(agent.find("zrq/1.0"), agent.rfind("zrq/1.0")) << agent;
  EXPECT_EQ(site.report("ua"), agent);
  // So does a window stacked over it.
  std::vector<testsupport::RecordedRequest> window = site.requestsFor("GET", "/window");
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window.front().header("User-Agent"), agent);
  EXPECT_EQ(site.report("window-ua"), agent);

  // Before the post and after the next navigation the files came from the bundle;
  // the posted page's came from the network.
  const std::string bundleBlue = "rgb(45, 108, 223)", networkRed = "rgb(200, 30, 30)";
  EXPECT_EQ(site.report("script"), "bundle");
  EXPECT_EQ(site.report("css"), bundleBlue);
  EXPECT_EQ(site.report("posted-script"), "network");
  EXPECT_EQ(site.report("posted-css"), networkRed);
  // The page's own fetch and module script read the files too.
  EXPECT_EQ(site.report("fetched"), "window.scriptFrom = 'bundle';");
  EXPECT_EQ(site.report("mod"), "bundle");
  EXPECT_EQ(site.report("again-script"), "bundle");
  EXPECT_EQ(site.report("again-css"), bundleBlue);
  EXPECT_EQ(site.report("window-script"), "bundle");
  EXPECT_EQ(site.report("window-css"), bundleBlue);
  EXPECT_EQ(site.report("posted-fetched"), "window.scriptFrom = 'network';");
  EXPECT_EQ(site.requestsFor("GET", "/js/app.js").size(), 2u) << "the posted page's script and fetch";
  EXPECT_EQ(site.requestsFor("GET", "/css/site.css").size(), 1u);
  ASSERT_EQ(site.requestsFor("POST", "/posted").size(), 1u);
  // A value that leaves the folder replaces nothing: the network answers.
  EXPECT_EQ(site.report("evil"), "network");
  EXPECT_EQ(site.report("again-evil"), "network");
  // A request that is not replaced keeps its network error.
  EXPECT_EQ(site.report("failed"), "yes");
  EXPECT_EQ(site.report("again-failed"), "yes");
}

}  // namespace
