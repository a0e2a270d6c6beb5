// The bridge in the real web view: appshell runs with a configuration whose
// start page is on a local site; the page (and its frames) call bridge actions
// and send what their functions received back to the site, which the test reads.
// The copied text is read from the system clipboard while the shell runs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/SystemClipboard.h"
#include "tests/support/TestSupport.h"

namespace {

// The build version the page asks for: quotes, a backslash, a line break, the
// two script line separators, a closing script tag and non-ASCII text.
const std::string kBuild = "2.0 'b' \"q\" \\ \n \u2028\u2029 </script> é✓";
const std::string kCopied = "复制 me \"now\"";

const char* kTopPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<script>
function report(k, v) { fetch('/r?k=' + k + '&v=' + encodeURIComponent(v === undefined ? '' : v)); }
function appFinishiLoad() { report('shown', '1'); }
function topBuild(t) { report('topBuild', t); }
function topId(t) { report('topId', t); }
function frameBuild(t) { report('wrongFrame', t); }
function crossBuild(t) { report('crossAnswered', t); }
function topFirst(t) {
  report('topFirst', t);
  ZRQJSBridge({methodName: 'copyText', content: COPY_TEXT});
  report('copyAsked', '1');
  var f = document.createElement('iframe'); f.src = '/frame'; document.body.appendChild(f);
  var x = document.createElement('iframe'); x.src = 'CROSS_ORIGIN/cross'; document.body.appendChild(x);
}
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'getBuild', callbackMethod: 'topBuild'});
  ZRQJSBridge({methodName: 'getDeviceIdentifier', callbackMethod: 'topId'});
  ZRQJSBridge({methodName: 'CheckFirstInstall', callbackMethod: 'topFirst'});
});
</script></body></html>)";

const char* kFramePage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
function frameBuild(t) { fetch('/r?k=frameBuild&v=' + encodeURIComponent(t)); }
ZRQJSBridge({methodName: 'getBuild', callbackMethod: 'frameBuild'});
</script></body></html>)";

// Posts to the handler directly, past the page function, from another origin.
const char* kCrossPage = R"(<!doctype html><html><body><script>
try {
  window.webkit.messageHandlers.local_Dorvex_obj.postMessage({methodName: 'getBuild', callbackMethod: 'crossBuild'});
  window.webkit.messageHandlers.local_Dorvex_obj.postMessage({methodName: 'copyText', content: 'from another origin'});
} catch (e) {}
fetch('TOP_ORIGIN/r?k=crossPosted&v=1', {mode: 'no-cors'});
</script></body></html>)";

using e2e::readFile;
using e2e::replaceAll;
using e2e::Site;

TEST(BridgeEndToEnd, PagesAndTheirFramesGetTheirAnswersAndTheClipboardTheText) {
  testsupport::TempDir tmp;
  // The cross-origin frame comes from a second site (another port: another origin).
  std::string topOrigin;
  Site cross([&](httplib::Server& s) {
    s.Get("/cross", [&](const httplib::Request&, httplib::Response& res) {
      std::string page = kCrossPage;
      replaceAll(page, "TOP_ORIGIN", topOrigin);
      res.set_content(page, "text/html; charset=utf-8");
    });
  });
  Site site([&](httplib::Server& s) {
    s.Get("/", [&](const httplib::Request&, httplib::Response& res) {
      std::string page = kTopPage;
      replaceAll(page, "CROSS_ORIGIN", cross.origin());
      replaceAll(page, "COPY_TEXT", "'" + std::string("复制 me \\\"now\\\"") + "'");
      res.set_content(page, "text/html; charset=utf-8");
    });
    s.Get("/frame", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kFramePage, "text/html; charset=utf-8");
    });
  });
  topOrigin = site.origin();

  const std::string bundle = tmp.file("bundle");
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config =
      plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  ASSERT_TRUE(config);
  (*config)["MainUrl"] = site.origin() + "/";
  (*config)["buildVersion"] = kBuild;
  (*config)["JSCopyText"] = "1";
  (*config)["JSControlDeviceID"] = "1";
  std::optional<std::string> text = SettingCipher::encrypt(
      config->toXmlPlist(), plat::BuildSettings::get("setting_key"), plat::BuildSettings::get("setting_iv"));
  ASSERT_TRUE(text);
  testsupport::writeText(bundle + "/Setting.txt", *text);

  const std::string errFile = tmp.file("stderr.txt");
  const std::string cmd = "timeout 40 " + std::string(APPSHELL_EXE) + " --bundle " + bundle + " --data-dir " +
                          tmp.file("data") + " --build-setting reachability_host=127.0.0.1 --exit-after 10 2>" +
                          errFile + " >/dev/null";
  int status = -1;
  std::thread shell([&] { status = std::system(cmd.c_str()); });

  // The copied text is on the system clipboard while the shell holds it.
  const bool asked = site.waitFor("copyAsked", 9);
  std::optional<std::string> clip;
  if (asked) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clip = e2e::systemClipboardText();
  }
  site.waitFor("frameBuild", 3);
  site.waitFor("crossPosted", 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // time for a wrong answer to arrive
  const auto reports = site.reports();
  shell.join();
  ASSERT_TRUE(WIFEXITED(status)) << readFile(errFile);
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(errFile);

  ASSERT_TRUE(asked) << readFile(errFile);
  EXPECT_EQ(clip, std::optional<std::string>(kCopied));
  auto one = [&](const std::string& key) {
    auto it = reports.find(key);
    return it == reports.end() ? std::vector<std::string>{} : it->second;
  };
  EXPECT_EQ(one("shown"), std::vector<std::string>{"1"});
  EXPECT_EQ(one("topBuild"), std::vector<std::string>{kBuild});
  ASSERT_EQ(one("topId").size(), 1u);
  EXPECT_EQ(one("topId")[0].size(), 36u);
  EXPECT_EQ(one("topFirst"), std::vector<std::string>{"1"});
  // The same-origin frame gets its answer in its own function, byte for byte.
  EXPECT_EQ(one("frameBuild"), std::vector<std::string>{kBuild});
  EXPECT_TRUE(one("wrongFrame").empty());
  // The other origin's direct posts did nothing.
  EXPECT_EQ(one("crossPosted"), std::vector<std::string>{"1"});
  EXPECT_TRUE(one("crossAnswered").empty());
}

}  // namespace
