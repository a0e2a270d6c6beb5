// Launches appshell again and again in the bottom tab layout against a local
// site and counts the launches whose start tab came up: its address was
// requested and its page reported that it loaded. Each launch starts on a new
// data root (a first run) and ends once the start tab has loaded, or when it
// has waited long enough. The web processes under the app are counted at the
// end of each launch. It is no test (scripts/run-tab-launches runs it under
// an X server).
//
//   appshell_tab_launch_loop [--launches N] [--tabs N] [--wait SECONDS] [--appshell EXE] [--keep-logs DIR]
//                            [--hold-failed 1]
// (--hold-failed leaves the first launch that failed running for a look at it
// and ends the loop there.)
#include <httplib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/process/Spawn.h"
#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the site saw in one launch, in milliseconds from the spawn.
struct Seen {
  std::map<std::string, double> requested;  // "/tabN" -> first request
  std::map<std::string, double> loaded;     // "/tabN" -> the page's load event
};

class TabSite {
 public:
  explicit TabSite(int tabs)
      : site_([this, tabs](httplib::Server& s) {
          for (int i = 0; i < tabs; ++i) {
            const std::string path = "/tab" + std::to_string(i);
            const std::string page = std::string("<!DOCTYPE html><html><head><meta charset='utf-8'></head><body><p>") +
                                     path +
                                     "</p><script>window.addEventListener('load',function(){fetch('/loaded?p=" + path +
                                     "');});</script></body></html>";
            s.Get(path, [this, path, page](const httplib::Request&, httplib::Response& res) {
              note(seen_.requested, path);
              res.set_content(page, "text/html; charset=utf-8");
            });
          }
          s.Get("/loaded", [this](const httplib::Request& req, httplib::Response& res) {
            note(seen_.loaded, req.get_param_value("p"));
            res.set_content("", "text/plain");
          });
        }) {}
  std::string url(int tab) const { return site_.origin() + "/tab" + std::to_string(tab); }
  void restart() {
    std::lock_guard lock(m_);
    seen_ = {};
    start_ = Clock::now();
  }
  Seen seen() {
    std::lock_guard lock(m_);
    return seen_;
  }

 private:
  void note(std::map<std::string, double>& into, const std::string& path) {
    std::lock_guard lock(m_);
    into.emplace(path, std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
  }
  std::mutex m_;
  Seen seen_;
  Clock::time_point start_ = Clock::now();
  e2e::Site site_;  // last: it stops serving before the rest goes
};

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  int launches = 60, tabs = 4;
  double wait = 30;
  std::string appshell = APPSHELL_EXE, keep;
  bool holdFailed = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--launches")
      launches = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--tabs")
      tabs = std::clamp(std::atoi(argv[i + 1]), 2, 5);
    else if (a == "--wait")
      wait = std::max(1.0, std::atof(argv[i + 1]));
    else if (a == "--appshell")
      appshell = argv[i + 1];
    else if (a == "--keep-logs")
      keep = argv[i + 1];
    else if (a == "--hold-failed")
      holdFailed = std::atoi(argv[i + 1]) != 0;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "appshell_tab_launch_loop: needs an X display (scripts/run-tab-launches runs one)\n");
    return 2;
  }
  testsupport::TempDir tmp;
  TabSite site(tabs);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    plat::Value items = plat::Value::array();
    for (int i = 0; i < tabs; ++i) items.push_back(e2e::tabItem("Tab " + std::to_string(i), site.url(i)));
    e2e::setTabBar(c, items, "0xffffff");
  });
  if (bundle.empty()) {
    std::fprintf(stderr, "appshell_tab_launch_loop: cannot make the bundle\n");
    return 1;
  }
  int startRequested = 0, startLoaded = 0;
  std::vector<double> toRequest, toLoad;
  std::map<std::size_t, int> webProcesses;  // web processes at the end of a launch -> launches
  std::vector<std::string> failed;
  for (int n = 1; n <= launches; ++n) {
    const std::string data = tmp.path() + "/data" + std::to_string(n),
                      log = tmp.path() + "/run" + std::to_string(n) + ".log";
    site.restart();
    const pid_t pid = bench::spawn(
        {appshell, "--bundle", bundle, "--data-dir", data, "--build-setting", "reachability_host=127.0.0.1",
         "--exit-after", std::to_string(holdFailed ? 3600 : static_cast<int>(wait) + 10)},
        log);
    if (pid <= 0) {
      std::fprintf(stderr, "appshell_tab_launch_loop: cannot start %s\n", appshell.c_str());
      return 1;
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(wait);
    Seen seen;
    bool exited = false;
    while (Clock::now() < deadline) {
      seen = site.seen();
      if (seen.loaded.count("/tab0")) break;
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        exited = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The other tabs' first loads, a moment longer.
    if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    seen = site.seen();
    const bool requested = seen.requested.count("/tab0") > 0, loaded = seen.loaded.count("/tab0") > 0;
    std::size_t web = 0;
    std::string processes;
    std::map<std::string, int> byName;
    if (!exited) {
      for (pid_t p : bench::tree(pid)) {
        const std::string name = bench::commandName(p);
        web += name.rfind("WebKitWebProces", 0) == 0;
        processes += " " + std::to_string(p) + ":" + name;
        ++byName[name];
      }
    }
    std::string names;
    for (const auto& [name, count] : byName) names += " " + std::to_string(count) + " " + name;
    ++webProcesses[web];
    if (!loaded && !exited) std::fprintf(stderr, "processes:%s\n", processes.c_str());
    if (!loaded && !exited && holdFailed) {
      std::fprintf(stderr, "holding launch %d (pid %d, log %s)\n", n, static_cast<int>(pid), log.c_str());
      std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (!exited) bench::stop(pid);
    startRequested += requested;
    startLoaded += loaded;
    if (requested) toRequest.push_back(seen.requested["/tab0"]);
    if (loaded) toLoad.push_back(seen.loaded["/tab0"]);
    std::fprintf(stderr, "launch %d of %d: start tab %s, %zu of %d tabs requested; processes:%s\n", n, launches,
                 loaded      ? "loaded"
                 : requested ? "requested, not loaded"
                             : "NOT requested",
                 seen.requested.size(), tabs, names.c_str());
    if (!loaded) {
      std::string where = log;
      if (!keep.empty()) {
        std::filesystem::create_directories(keep);
        where = keep + "/run" + std::to_string(n) + ".log";
        std::filesystem::copy_file(log, where, std::filesystem::copy_options::overwrite_existing);
      }
      failed.push_back("launch " + std::to_string(n) + (exited ? " (the app ended)" : "") + ": " + where);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  std::printf("\n%d tab-layout launches (%d tabs, %g s each at most)\n", launches, tabs, wait);
  std::printf("start tab requested: %d of %d\n", startRequested, launches);
  std::printf("start tab loaded:    %d of %d\n", startLoaded, launches);
  std::printf("spawn to the start tab's request, median %.0f ms, p95 %.0f ms, max %.0f ms\n", quantile(toRequest, 0.5),
              quantile(toRequest, 0.95), toRequest.empty() ? 0 : *std::max_element(toRequest.begin(), toRequest.end()));
  std::printf("spawn to the start tab's load,    median %.0f ms, p95 %.0f ms, max %.0f ms\n", quantile(toLoad, 0.5),
              quantile(toLoad, 0.95), toLoad.empty() ? 0 : *std::max_element(toLoad.begin(), toLoad.end()));
  // A start tab that comes this late came through the web view's process watch
  // (a new web process and the load again), not through its first load.
  const auto late = std::count_if(toLoad.begin(), toLoad.end(), [](double ms) { return ms > 5000; });
  std::printf("start tab loaded only after 5 s:    %ld of %d\n", static_cast<long>(late), launches);
  for (const auto& [count, times] : webProcesses)
    std::printf("%zu web processes at the end: %d launches\n", count, times);
  for (const std::string& f : failed) std::printf("failed: %s\n", f.c_str());
  return startLoaded == launches ? 0 : 1;
}
