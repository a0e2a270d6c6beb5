// The animation benchmark: appshell on a local page with a 2-second start image
// that slides up as it leaves ("splashAnimator" "3"), launched a few times.
// For the slide it reports the frames drawn per second and the longest frame
// (from the window's frame log, APPSHELL_FRAME_LOG), and the CPU of the UI
// process during the slide and in the seconds after it (from the kernel's
// per-thread run times). Run it under an X server (scripts/run-bench does);
// it is no test.
//
//   appshell_animation_bench [--launches N] [--after-seconds N]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/process/Spawn.h"
#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Run time of every thread of the process so far, in seconds (nanosecond
// resolution, unlike the clock ticks of /proc/PID/stat).
double cpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(e.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) total += static_cast<double>(ns) / 1e9;
  }
  return total;
}

using bench::spawn;
using bench::stop;

struct Slide {
  int frames = 0;
  double duration = 0, perSecond = 0, longestMs = 0;
  double cpuDuring = 0, cpuAfter = 0;  // per cent of a core
};

// One frame-log line: frames, seconds, per second, longest.
struct FrameLine {
  int frames;
  double duration, perSecond, longestMs;
};

std::vector<FrameLine> frameLines(const std::string& log) {
  static const std::regex line(R"(frames: (\d+) in ([0-9.]+) s, ([0-9.]+) per second, longest ([0-9.]+) ms)");
  std::vector<FrameLine> out;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back({std::stoi((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

std::optional<Slide> launch(const std::vector<std::string>& args, const std::string& log, double startTime,
                            int afterSeconds) {
  const Clock::time_point spawned = Clock::now();
  const pid_t pid = spawn(args, log);
  if (pid <= 0) return std::nullopt;
  // The CPU used so far, sampled every 2 ms, and when each frame-log line came.
  struct Sample {
    double at, cpu;
  };
  std::vector<Sample> samples;
  std::vector<double> arrived;
  std::optional<FrameLine> slide;
  double slideEnd = 0;
  while (!slide && seconds(spawned, Clock::now()) < 60) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
    const std::vector<FrameLine> lines = frameLines(e2e::readFile(log));
    samples.push_back({seconds(spawned, Clock::now()), cpuSeconds(pid)});
    // The slide is the first run of animation frames to end after the start
    // image's time; the page's own animations (the progress bar) end before.
    for (std::size_t i = arrived.size(); i < lines.size(); ++i) {
      arrived.push_back(samples.back().at);
      if (!slide && arrived[i] > startTime && lines[i].duration > 0.3) {
        slide = lines[i];
        slideEnd = arrived[i];
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!slide) {
    stop(pid);
    return std::nullopt;
  }
  Slide s;
  s.frames = slide->frames;
  s.duration = slide->duration;
  s.perSecond = slide->perSecond;
  s.longestMs = slide->longestMs;
  // During: from the sample at the slide's start to the one that saw its end.
  const double begin = slideEnd - slide->duration;
  auto first = std::find_if(samples.begin(), samples.end(), [&](const Sample& x) { return x.at >= begin; });
  const Sample& last = samples.back();
  if (last.at > first->at) s.cpuDuring = 100 * (last.cpu - first->cpu) / (last.at - first->at);
  // After: a moment for the last frame, then `afterSeconds` of nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double c0 = cpuSeconds(pid);
  const Clock::time_point t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(afterSeconds));
  s.cpuAfter = 100 * (cpuSeconds(pid) - c0) / seconds(t0, Clock::now());
  stop(pid);
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int launches = 5, afterSeconds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--launches")
      launches = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--after-seconds")
      afterSeconds = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "appshell_animation_bench: needs an X display (scripts/run-bench runs one)\n");
    return 2;
  }
  testsupport::TempDir tmp;
  e2e::Site site([](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<!DOCTYPE html><html><body style='margin:0;background:#b03060'>page</body></html>",
                      "text/html; charset=utf-8");
    });
  });
  const double startTime = 2;
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isRemoveLaunchImg"] = "1";
    c["startPageTime"] = "2";
    c["splashAnimator"] = "3";
  });
  if (bundle.empty()) {
    std::fprintf(stderr, "appshell_animation_bench: cannot make the bundle\n");
    return 1;
  }
  setenv("APPSHELL_FRAME_LOG", "1", 1);
  std::vector<double> perSecond, longest, during, after, frames;
  for (int i = 0; i < launches; ++i) {
    std::fprintf(stderr, "launch %d of %d\n", i + 1, launches);
    const std::string data = tmp.path() + "/data" + std::to_string(i);
    const std::string log = tmp.path() + "/shell" + std::to_string(i) + ".log";
    auto s = launch({APPSHELL_EXE, "--bundle", bundle, "--data-dir", data, "--verbose", "--build-setting",
                     "reachability_host=127.0.0.1"},
                    log, startTime, afterSeconds);
    if (!s) {
      std::fprintf(stderr, "appshell_animation_bench: no slide seen; the log:\n%s\n", e2e::readFile(log).c_str());
      return 1;
    }
    std::fprintf(stderr, "  %d frames in %.3f s, longest %.1f ms, CPU %.1f %% during, %.2f %% after\n", s->frames,
                 s->duration, s->longestMs, s->cpuDuring, s->cpuAfter);
    frames.push_back(s->frames);
    perSecond.push_back(s->perSecond);
    longest.push_back(s->longestMs);
    during.push_back(s->cpuDuring);
    after.push_back(s->cpuAfter);
  }
  std::printf("\n%d launches; the start image's 0.4 s slide-up exit (medians; longest frame: the worst launch)\n\n",
              launches);
  std::printf("| %-52s | %10s |\n|%s|%s|\n", "figure", "value", std::string(54, '-').c_str(),
              std::string(12, '-').c_str());
  std::printf("| %-52s | %10.0f |\n", "frames drawn during the slide", median(frames));
  std::printf("| %-52s | %7.1f /s |\n", "frames per second during the slide", median(perSecond));
  std::printf("| %-52s | %7.1f ms |\n", "longest frame during the slide",
              *std::max_element(longest.begin(), longest.end()));
  std::printf("| %-52s | %8.1f %% |\n", "CPU of the UI process during the slide", median(during));
  std::printf("| %-52s | %8.2f %% |\n", "CPU of the UI process in the seconds after it", median(after));
  return 0;
}
