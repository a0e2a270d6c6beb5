// The whole-process benchmark: appshell against a bare web view window of our
// own (bare_webview), once with GTK's and the engine's default renderers and
// once with the renderer choice that appshell makes, launched in turn on the
// same X display against the same local page, with the figures of each and
// appshell's ratios to both bare windows:
//   - spawn to the page's DOMContentLoaded, over every launch;
//   - the bridge round trip of a small message (median, p95, p99), timed in
//     the page with performance.now() on a cross-origin-isolated page;
//   - 1 MiB into the bridge with a small answer (median);
//   - idle CPU of the UI process after the load, from /proc;
//   - resident memory of the UI process and every process under it.
// Run it under an X server (scripts/run-bench does); it is no test.
//
//   appshell_process_bench [--launches N] [--calls N] [--big-calls N] [--idle-seconds N]
//                          [--appshell EXE]... [--phases 1]
// (--big-calls: how many 1 MiB messages a launch sends, 20 unless given;
// --appshell, repeatable: other builds' executables, launched in turn with the
// bare window, one column each, to compare builds under the same load;
// --idle-seconds 0 leaves out the idle and memory figures; --phases 1 turns on
// the start-up log (APPSHELL_STARTUP_LOG) and adds, for each subject, the median
// time from spawn to each of its marks, the page's DOMContentLoaded last.)
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process/Spawn.h"
#include "platform/foundation/Value.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

using bench::spawn;
using bench::stop;
using bench::tree;
using Clock = std::chrono::steady_clock;

// The page: it times the bridge once loaded and posts what it measured.
constexpr const char* kPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>bench</title>
<script>
var dcl = 0;
document.addEventListener('DOMContentLoaded', function () { dcl = performance.timeOrigin + performance.now(); });
var host = new URLSearchParams(location.search).get('host');
function send(m) {
  if (host === 'bare') window.webkit.messageHandlers.bench.postMessage(m);
  else window.webkit.messageHandlers.local_Dorvex_obj.postMessage(m);
}
var pending = null;
window.benchAnswer = function (v) { var p = pending; pending = null; if (p) p(v); };
function call(payload) {
  return new Promise(function (resolve) {
    pending = resolve;
    var m = {methodName: 'CheckFirstInstall', callbackMethod: 'benchAnswer'};
    if (payload) m.payload = payload;
    send(m);
  });
}
async function timed(n, payload) {
  var out = [];
  for (var i = 0; i < n; ++i) {
    var t = performance.now();
    await call(payload);
    out.push(performance.now() - t);
  }
  return out;
}
window.addEventListener('load', function () {
  setTimeout(async function () {
    var calls = CALLS;
    await timed(200);
    var rt = await timed(calls);
    var big = await timed(BIG_CALLS, 'x'.repeat(1 << 20));
    fetch('/report', {method: 'POST', body: JSON.stringify({dcl: dcl, isolated: self.crossOriginIsolated === true,
                                                            rt: rt, big: big})});
  }, 500);
});
</script></head><body style="margin:0;background:#fff"><p>bench</p></body></html>)";

struct Report {
  double dcl = 0;
  bool isolated = false;
  std::vector<double> rt, big;
};

// The page's site (e2e::Site), keeping the last report the page posted.
class Server {
 public:
  Server(int calls, int bigCalls)
      : site_([this, calls, bigCalls](httplib::Server& s) { routes(s, calls, bigCalls); }) {}
  std::string url(const char* host) const { return site_.origin() + "/bench?host=" + host; }
  void clear() {
    std::lock_guard lock(m_);
    report_.reset();
  }
  std::optional<Report> report() {
    std::lock_guard lock(m_);
    return report_;
  }

 private:
  void routes(httplib::Server& s, int calls, int bigCalls) {
    std::string page = kPage;
    e2e::replaceAll(page, "BIG_CALLS", std::to_string(bigCalls));
    e2e::replaceAll(page, "CALLS", std::to_string(calls));
    s.Get("/bench", [page](const httplib::Request&, httplib::Response& res) {
      // Cross-origin isolation gives performance.now() its fine resolution.
      res.set_header("Cross-Origin-Opener-Policy", "same-origin");
      res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
      res.set_content(page, "text/html; charset=utf-8");
    });
    s.Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
      std::optional<plat::Value> v = plat::Value::fromJson(req.body);
      if (v && v->isDictionary()) {
        Report r;
        r.dcl = (*v)["dcl"].asReal();
        r.isolated = (*v)["isolated"].asBool();
        for (const auto& x : (*v)["rt"].asArray()) r.rt.push_back(x.asReal());
        for (const auto& x : (*v)["big"].asArray()) r.big.push_back(x.asReal());
        std::lock_guard lock(m_);
        report_ = std::move(r);
      }
      res.set_content("", "text/plain");
    });
  }

  std::mutex m_;
  std::optional<Report> report_;
  e2e::Site site_;  // last: it stops serving before the report goes
};

double epochMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// utime + stime of a process in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// A "Name:   N kB" line of a /proc file, in kB.
long procKb(pid_t pid, const char* file, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return 0;
}

struct Launch {
  double spawnToDcl = 0;
  std::map<std::string, double> marks;  // first time of each start-up mark after spawn
  Report report;
  double idleCpu = 0;      // per cent of a core, the UI process
  double idleCpuTree = 0;  // the same, every process under it too
  double rssMiB = 0, pssMiB = 0;
  int processes = 0;
};

// The start-up log's marks in a launch's log ("appshell-startup PID MS WHAT"),
// each one's first time after `spawned`.
void readMarks(const std::string& log, double spawned, std::map<std::string, double>& marks) {
  std::istringstream in(e2e::readFile(log));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag, what;
    long pid = 0;
    double ms = 0;
    if (!(fields >> tag >> pid >> ms) || tag != "appshell-startup") continue;
    std::getline(fields >> std::ws, what);
    marks.emplace(what, ms - spawned);
  }
}

std::optional<Launch> launch(Server& server, const std::vector<std::string>& args, const std::string& log,
                             int idleSeconds) {
  server.clear();
  const double spawned = epochMs();
  const pid_t pid = spawn(args, log);
  if (pid <= 0) return std::nullopt;
  Launch l;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  std::optional<Report> r;
  while (!(r = server.report())) {
    if (Clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
      stop(pid);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  l.report = *r;
  l.spawnToDcl = r->dcl - spawned;
  l.marks["DOMContentLoaded (page)"] = l.spawnToDcl;
  if (idleSeconds <= 0) {
    stop(pid);
    readMarks(log, spawned, l.marks);
    return l;
  }
  // Idle: once the page is done and things settle, over `idleSeconds`.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  std::vector<pid_t> procs = tree(pid);
  auto sum = [&] {
    long t = 0;
    for (pid_t p : procs) t += cpuTicks(p);
    return t;
  };
  const long ui0 = cpuTicks(pid), all0 = sum();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const long ui1 = cpuTicks(pid), all1 = sum();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  l.idleCpu = 100.0 * static_cast<double>(ui1 - ui0) / static_cast<double>(ticksPerSecond) / seconds;
  l.idleCpuTree = 100.0 * static_cast<double>(all1 - all0) / static_cast<double>(ticksPerSecond) / seconds;
  procs = tree(pid);
  for (pid_t p : procs) {
    l.rssMiB += static_cast<double>(procKb(p, "status", "VmRSS")) / 1024.0;
    l.pssMiB += static_cast<double>(procKb(p, "smaps_rollup", "Pss")) / 1024.0;
  }
  l.processes = static_cast<int>(procs.size());
  stop(pid);
  readMarks(log, spawned, l.marks);
  return l;
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

struct Figures {
  std::vector<double> dcl, rt, big, idle, idleTree, rss, pss, procs;
  std::map<std::string, std::vector<double>> marks;
  bool isolated = true;
  void add(const Launch& l) {
    for (const auto& [what, ms] : l.marks) marks[what].push_back(ms);
    dcl.push_back(l.spawnToDcl);
    rt.insert(rt.end(), l.report.rt.begin(), l.report.rt.end());
    big.insert(big.end(), l.report.big.begin(), l.report.big.end());
    idle.push_back(l.idleCpu);
    idleTree.push_back(l.idleCpuTree);
    rss.push_back(l.rssMiB);
    pss.push_back(l.pssMiB);
    procs.push_back(l.processes);
    isolated = isolated && l.report.isolated;
  }
};

// One figure: each build's value, each bare window's, then each build's ratio
// to each bare window.
void row(const char* name, const char* unit, const std::vector<double>& shells, const std::vector<double>& bares) {
  std::printf("| %-46s |", name);
  for (double v : shells) std::printf(" %10.3f %-4s |", v, unit);
  for (double v : bares) std::printf(" %10.3f %-4s |", v, unit);
  for (double bare : bares)
    for (double v : shells) {
      char ratio[16] = "-";
      if (bare > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", v / bare);
      std::printf(" %9s |", ratio);
    }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int launches = 5, calls = 3000, bigCalls = 20, idleSeconds = 5;
  bool phases = false;
  std::vector<std::string> appshells;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--launches")
      launches = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--calls")
      calls = std::max(10, std::atoi(argv[i + 1]));
    else if (a == "--big-calls")
      bigCalls = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--idle-seconds")
      idleSeconds = std::max(0, std::atoi(argv[i + 1]));
    else if (a == "--appshell")
      appshells.push_back(argv[i + 1]);
    else if (a == "--phases")
      phases = std::atoi(argv[i + 1]) != 0;
  }
  if (appshells.empty()) appshells.push_back(APPSHELL_EXE);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "appshell_process_bench: needs an X display (scripts/run-bench runs one)\n");
    return 2;
  }
  if (phases) setenv("APPSHELL_STARTUP_LOG", "1", 1);
  testsupport::TempDir tmp;
  Server server(calls, bigCalls);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) { c["MainUrl"] = server.url("shell"); });
  if (bundle.empty()) {
    std::fprintf(stderr, "appshell_process_bench: cannot make the bundle\n");
    return 1;
  }
  struct Subject {
    std::string name;
    std::vector<std::string> args;
    std::string log;
    Figures figures;
  };
  std::vector<Subject> subjects;
  for (std::size_t i = 0; i < appshells.size(); ++i) {
    // Each build its own data root: the same first-run state for all.
    const std::string data = tmp.path() + "/data" + std::to_string(i);
    subjects.push_back(
        {appshells.size() == 1 ? "appshell" : "appshell " + std::to_string(i + 1),
         {appshells[i], "--bundle", bundle, "--data-dir", data, "--build-setting", "reachability_host=127.0.0.1"},
         tmp.path() + "/shell" + std::to_string(i) + ".log",
         {}});
  }
  // The bare windows last: GTK's defaults, then appshell's renderer choice.
  const std::size_t shells = subjects.size();
  subjects.push_back(
      {"bare, defaults", {BARE_WEBVIEW_EXE, server.url("bare"), "375", "667"}, tmp.path() + "/bare.log", {}});
  subjects.push_back({"bare, app's rdr",
                      {BARE_WEBVIEW_EXE, "--app-renderers", server.url("bare"), "375", "667"},
                      tmp.path() + "/bare-app-renderers.log",
                      {}});

  // One launch of each first: files, caches and the first run's steps.
  std::fprintf(stderr, "warming up\n");
  for (const Subject& s : subjects) launch(server, s.args, s.log, 0);
  for (int i = 0; i < launches; ++i) {
    std::fprintf(stderr, "launch %d of %d\n", i + 1, launches);
    // Each round starts with the next subject, so that none is always the one
    // launched after a given other.
    for (std::size_t k = 0; k < subjects.size(); ++k) {
      Subject& s = subjects[(k + static_cast<std::size_t>(i)) % subjects.size()];
      auto l = launch(server, s.args, s.log, idleSeconds);
      if (!l) {
        std::fprintf(stderr, "appshell_process_bench: %s did not report; its log:\n%s\n", s.name.c_str(),
                     e2e::readFile(s.log).c_str());
        return 1;
      }
      s.figures.add(*l);
    }
  }
  bool isolated = true;
  for (const Subject& s : subjects) isolated = isolated && s.figures.isolated;
  std::printf("\n%d launches each, interleaved; %d round trips and %d of 1 MiB a launch%s\n", launches, calls, bigCalls,
              isolated ? " (cross-origin isolated pages)" : " (pages NOT cross-origin isolated)");
  for (std::size_t i = 0; appshells.size() > 1 && i < appshells.size(); ++i)
    std::printf("appshell %zu: %s\n", i + 1, appshells[i].c_str());
  std::printf("\n| %-46s |", "figure");
  for (const Subject& s : subjects) std::printf(" %15s |", s.name.c_str());
  for (const char* bare : {"defaults", "app's"})
    for (std::size_t i = 0; i < shells; ++i) {
      const std::string head = std::string("x ") + bare + (shells == 1 ? "" : " " + std::to_string(i + 1));
      std::printf(" %9s |", head.c_str());
    }
  std::printf("\n|%s|", std::string(48, '-').c_str());
  for (std::size_t i = 0; i < subjects.size(); ++i) std::printf("%s|", std::string(17, '-').c_str());
  for (std::size_t i = 0; i < 2 * shells; ++i) std::printf("%s|", std::string(11, '-').c_str());
  std::printf("\n");
  auto figure = [&](const char* name, const char* unit, std::vector<double> Figures::*field, double q) {
    std::vector<double> builds, bares;
    for (std::size_t i = 0; i < subjects.size(); ++i)
      (i < shells ? builds : bares).push_back(quantile(subjects[i].figures.*field, q));
    row(name, unit, builds, bares);
  };
  if (idleSeconds > 0) {
    figure("idle CPU of the UI process after load", "%", &Figures::idle, 0.5);
    figure("idle CPU of the process tree", "%", &Figures::idleTree, 0.5);
  }
  figure("bridge round trip, median", "ms", &Figures::rt, 0.5);
  figure("bridge round trip, p95", "ms", &Figures::rt, 0.95);
  figure("bridge round trip, p99", "ms", &Figures::rt, 0.99);
  figure("1 MiB into the bridge, small answer, median", "ms", &Figures::big, 0.5);
  figure("spawn to DOMContentLoaded, median", "ms", &Figures::dcl, 0.5);
  if (idleSeconds > 0) {
    figure("resident memory of the process tree (RSS)", "MiB", &Figures::rss, 0.5);
    figure("proportional memory of the process tree (PSS)", "MiB", &Figures::pss, 0.5);
    figure("processes in the tree", "", &Figures::procs, 0.5);
  }
  if (phases) {
    // Each subject's marks in the order of their median times.
    for (const Subject& s : subjects) {
      std::vector<std::pair<double, std::string>> order;
      for (const auto& [what, times] : s.figures.marks) order.emplace_back(quantile(times, 0.5), what);
      std::sort(order.begin(), order.end());
      std::printf("\n%s, spawn to each start-up mark (median of %d launches):\n", s.name.c_str(), launches);
      for (const auto& [ms, what] : order)
        std::printf("  %9.1f ms  %s (%zu launches)\n", ms, what.c_str(), s.figures.marks.at(what).size());
    }
  }
  return 0;
}
