// The real app against a local site: a bundle whose configuration a test edits,
// a site whose pages report what they saw to "/r?k=KEY&v=VALUE", and appshell run
// in the background on them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace e2e {

using testsupport::readFile;
void replaceAll(std::string& s, const std::string& from, const std::string& to);

// A copy of the built bundle in `dir` whose Setting.txt is the bundled
// configuration changed by `edit`, encrypted with the build's key. Its path.
std::string makeBundle(const std::string& dir, const std::function<void(plat::Value& config)>& edit);
// A desktop of the test's own for this process and the apps it starts: HOME is
// `dir`/home, XDG_DATA_HOME `dir`/xdg-data (with an applications folder for the
// test's handlers), XDG_CONFIG_HOME `dir`/xdg-config. The home folder's path.
std::string usePrivateDesktop(const std::string& dir);

// A white bottom tab bar of plain tabs with these addresses, the first of
// which is also the start address.
void setBottomTabs(plat::Value& config, const std::vector<std::string>& urls);

// A tab of the bottom bar: its title and address, no function.
plat::Value tabItem(const std::string& title, const std::string& url);
// Gives `config` a bottom tab bar of `tabs` (tabItem), opaque in `colour`
// ("0xRRGGBB"), with the app starting on the first tab's address.
void setTabBar(plat::Value& config, const plat::Value& tabs, const std::string& colour);

// The page JavaScript function `report(k, v)` that sends one report.
inline constexpr const char* kReportScript =
    "function report(k, v) { fetch('/r?k=' + k + '&v=' + encodeURIComponent(v === undefined ? '' : v)); }";

class Site {
 public:
  explicit Site(std::function<void(httplib::Server&)> routes);
  ~Site();
  std::string origin(const char* host = "127.0.0.1") const;
  std::map<std::string, std::vector<std::string>> reports();
  std::vector<std::string> reportsOf(const std::string& key);
  // Waits in real time for a report; `idle` runs between checks (a GLib loop
  // that serves the clipboard, say).
  bool waitFor(const std::string& key, double seconds, const std::function<void()>& idle = {});
  // Waits until `key` has been reported `count` times.
  bool waitForCount(const std::string& key, std::size_t count, double seconds);
  // Waits until `key` has been reported with `value`.
  bool waitForValue(const std::string& key, const std::string& value, double seconds);
  // Waits in real time until `done` answers true.
  static bool waitUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& idle = {});

 private:
  std::mutex m_;
  std::map<std::string, std::vector<std::string>> reports_;
  testsupport::LocalHttpServer server_;  // last: it stops before the reports go
};

// A site that serves `page` at "/", with its "REPORT" replaced by kReportScript.
Site pageSite(const char* page);

// appshell with a bundle and a fresh data root, run in the background until it
// exits (`--exit-after`) or the time-out kills it.
class AppshellRun {
 public:
  AppshellRun(const std::string& bundle, const std::string& dataDir, const std::string& extraArgs, int exitAfterSeconds,
              const std::string& stderrFile);
  ~AppshellRun();
  // Waits for the process; its exit status as std::system gives it.
  int join();
  std::string errors() const { return readFile(stderrFile_); }

 private:
  std::string stderrFile_;
  int status_ = -1;
  std::thread thread_;
};

}  // namespace e2e
