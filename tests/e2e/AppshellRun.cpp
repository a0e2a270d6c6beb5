/*
 * Prepares a bundle and a private desktop, serves local pages and runs the app against them in a
 * background process. Pages send reports to "/r"; server threads store them under a mutex, and the
 * test thread polls copies of them until a condition holds or time runs out. The environment has
 * to be set before the app starts, since the process inherits it.
 */
#include "tests/e2e/AppshellRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/SettingCipher.h"
#include "platform/foundation/BuildSettings.h"
#include "tests/support/TestSupport.h"

namespace e2e {

// The search resumes behind the inserted text, so `to` may contain `from` without being replaced
// again. `from` must not be empty, or the loop never ends.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

std::string makeBundle(const std::string& dir, const std::function<void(plat::Value& config)>& edit) {
  const std::string bundle = dir + "/bundle";
  // The copy does not overwrite, so it throws if files of an earlier bundle are already in `dir`.
  std::filesystem::copy(APPSHELL_BUNDLE, bundle, std::filesystem::copy_options::recursive);
  std::optional<plat::Value> config =
      plat::Value::fromPlist(readFile(testsupport::sourceDir() + "/resources/setting.plist"));
  // Failure to read or encrypt the configuration gives an empty path; the copied folder stays
  // behind.
  if (!config) return {};
  edit(*config);
  std::optional<std::string> text = SettingCipher::encrypt(
      config->toXmlPlist(), plat::BuildSettings::get("setting_key"), plat::BuildSettings::get("setting_iv"));
  if (!text) return {};
  testsupport::writeText(bundle + "/Setting.txt", *text);
  return bundle;
}

std::string usePrivateDesktop(const std::string& dir) {
  const std::string home = dir + "/home";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(dir + "/xdg-data/applications");
  std::filesystem::create_directories(dir + "/xdg-config");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/xdg-data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/xdg-config").c_str(), 1);
  return home;
}

plat::Value tabItem(const std::string& title, const std::string& url) {
  plat::Value t = plat::Value::dictionary();
  t["btn_txt"] = title;
  t["btn_url"] = url;
  // The value is a text of two quote characters, not an empty text.
  t["btn_function"] = "\"\"";
  return t;
}

void setTabBar(plat::Value& config, const plat::Value& tabs, const std::string& colour) {
  // Needs at least one tab; setBottomTabs returns early on an empty list for this reason.
  config["MainUrl"] = tabs.at(0)["btn_url"];
  config["is_bottom_menu"] = "1";
  config["Tabbar"] = tabs;
  config["HomePage"] = "0";
  config["tabBackgroundType"] = "0";
  config["TabbarBgColor"] = colour;
  config["TabbarAlpha"] = "1";
}

Site::Site(std::function<void(httplib::Server&)> routes) {
  routes(server_.server());
  // The caller's routes are registered first and httplib takes the first match, so a caller's
  // pattern that covers "/r" would swallow the reports.
  server_.server().Get("/r", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m_);
    reports_[req.get_param_value("k")].push_back(req.get_param_value("v"));
    // Lets pages of another origin, such as another host name, send reports without their fetch
    // being rejected.
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_content("", "text/plain");
  });
  server_.start();
}

Site::~Site() = default;

std::string Site::origin(const char* host) const { return server_.origin(host); }

std::map<std::string, std::vector<std::string>> Site::reports() {
  // Returns a copy made under the lock, so the caller can walk through it while more reports
  // arrive.
  std::lock_guard lock(m_);
  return reports_;
}

std::vector<std::string> Site::reportsOf(const std::string& key) {
  std::lock_guard lock(m_);
  // find, unlike operator[], adds no empty entry for a key that was merely asked about.
  auto it = reports_.find(key);
  return it == reports_.end() ? std::vector<std::string>{} : it->second;
}

void setBottomTabs(plat::Value& c, const std::vector<std::string>& urls) {
  if (urls.empty()) return;
  plat::Value tabs = plat::Value::array();
  for (const std::string& url : urls) tabs.push_back(tabItem("Tab", url));
  setTabBar(c, tabs, "0xffffff");
}

bool Site::waitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& idle) {
  // The steady clock keeps the deadline unaffected by changes of the system time. With zero
  // seconds `done` is not asked at all.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    if (idle) idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool Site::waitFor(const std::string& key, double seconds, const std::function<void()>& idle) {
  return waitUntil([&] { return !reportsOf(key).empty(); }, seconds, idle);
}

bool Site::waitForCount(const std::string& key, std::size_t count, double seconds) {
  // Reports from before the call count as well, and more than `count` is enough.
  return waitUntil([&] { return reportsOf(key).size() >= count; }, seconds);
}

bool Site::waitForValue(const std::string& key, const std::string& value, double seconds) {
  return waitUntil(
      [&] {
        auto v = reportsOf(key);
        return std::find(v.begin(), v.end(), value) != v.end();
      },
      seconds);
}

AppshellRun::AppshellRun(const std::string& bundle, const std::string& dataDir, const std::string& extraArgs,
                         int exitAfterSeconds, const std::string& stderrFile)
    : stderrFile_(stderrFile) {
  // The time-out is a backstop 30 seconds behind the app's own exit: 20 seconds gives a limit of
  // 50. The shell splits the line at spaces, so `extraArgs` can hold several options, but the
  // paths must contain none.
  const std::string cmd = "timeout " + std::to_string(exitAfterSeconds + 30) + " " + std::string(APPSHELL_EXE) +
                          " --bundle " + bundle + " --data-dir " + dataDir + " " + extraArgs + " --exit-after " +
                          std::to_string(exitAfterSeconds) + " 2>" + stderrFile + " >/dev/null";
  // The command is captured by value because the constructor returns while the thread still runs.
  // The thread writes status_, so it may be read only after joining.
  thread_ = std::thread([this, cmd] { status_ = std::system(cmd.c_str()); });
}

AppshellRun::~AppshellRun() {
  // Destroying a thread that is still joinable would terminate the test program.
  if (thread_.joinable()) thread_.join();
}

// A second call returns the stored status. On Linux the exit code sits in the high byte: a
// time-out's 124 arrives as 124 x 256 = 31744.
int AppshellRun::join() {
  if (thread_.joinable()) thread_.join();
  return status_;
}

Site pageSite(const char* page) {
  // Site holds a mutex and cannot be moved, so it is built directly in the caller's object. Only
  // the pointer `page` is captured; its text must outlive the site.
  return Site([page](httplib::Server& s) {
    s.Get("/", [page](const httplib::Request&, httplib::Response& res) {
      std::string text = page;
      replaceAll(text, "REPORT", kReportScript);
      res.set_content(text, "text/html; charset=utf-8");
    });
  });
}

}  // namespace e2e
