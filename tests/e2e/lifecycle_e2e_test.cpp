// The lifecycle in the real app: the desktop window's focus reaches the
// application delegate. The page turns on the app-managed brightness (0.2) and
// keeps asking the brightness: losing the focus restores the device's brightness
// (0.5), regaining it fades back to the page's. Minimising and restoring the
// window move the app to the background and back; closing it, as a window
// manager asks it to, leaves the foreground and ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/X11Window.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
var last = '';
function bright(v) { if (v !== last) { last = v; fetch('/r?k=bright&v=' + encodeURIComponent(v)); } }
window.addEventListener('load', function () {
  fetch('/r?k=loaded&v=1');
  // The page takes over the brightness once the test has given the window the focus.
  var wait = setInterval(function () {
    fetch('/go').then(function (r) { return r.text(); }).then(function (go) {
      if (go !== '1' || !wait) return;
      clearInterval(wait);
      wait = null;
      ZRQJSBridge({methodName: 'setBrightness', brightness: '0.2'});
      setInterval(function () { ZRQJSBridge({methodName: 'brightness', callbackMethod: 'bright'}); }, 100);
    });
  }, 100);
});
</script></body></html>)";

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Sets the X input focus, as a window manager does when the user clicks a window.
bool focus(const std::string& display, const std::string& window) {
  return std::system(("DISPLAY=" + display + " xdotool windowfocus --sync " + window).c_str()) == 0;
}
void focusRoot(const std::string& display) {
  std::system(("DISPLAY=" + display + " xdotool windowfocus $(xwininfo -display " + display +
               " -root | awk '/Window id/{print $4}')").c_str());
}

// The lifecycle transitions the app logged, in order ("" when none yet).
std::vector<std::string> lifecycleLines(const std::string& err) {
  std::vector<std::string> lines;
  const std::string mark = "lifecycle: ";
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    const std::size_t end = err.find('\n', at);
    lines.push_back(err.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size()));
  }
  if (lines.empty()) lines.push_back("");
  return lines;
}

// Waits until the values reported after position `from` contain `value`; its position.
std::optional<std::size_t> waitAfter(e2e::Site& site, std::size_t from, const std::string& value, double seconds) {
  std::optional<std::size_t> at;
  e2e::Site::waitUntil(
      [&] {
        auto v = site.values("bright");
        for (std::size_t i = from; i < v.size() && !at; ++i)
          if (v[i] == value) at = i;
        return at.has_value();
      },
      seconds);
  return at;
}

TEST(LifecycleEndToEnd, FocusMinimisingAndClosingReachTheDelegate) {
  testsupport::TempDir tmp;
  // Its own display: windows of tests running beside it take the focus when they show.
  e2e::PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  std::atomic<bool> go{false};
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
    s.Get("/go", [&](const httplib::Request&, httplib::Response& res) { res.set_content(go ? "1" : "0", "text/plain"); });
  });
  const std::string bundle = e2e::writeBundle(tmp.file("bundle"), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["IsBrightness"] = "1";
  });
  e2e::AppshellProcess app("--bundle " + bundle + " --data-dir " + tmp.file("data") +
                               " --build-setting reachability_host=127.0.0.1 --verbose --exit-after 40",
                           tmp, "DISPLAY=" + display.name());
  ASSERT_TRUE(site.waitFor("loaded", 20)) << app.err();
  const std::string window = run("DISPLAY=" + display.name() + " xdotool search --onlyvisible --pid " +
                                 std::to_string(app.pid()) + " | tail -1");
  ASSERT_FALSE(window.empty()) << app.err();
  ASSERT_TRUE(focus(display.name(), window));
  go = true;
  ASSERT_TRUE(site.waitForValue("bright", "0.200000", 20)) << app.err();

  const std::size_t start = site.values("bright").size();
  focusRoot(display.name());  // the window loses the focus: the device's brightness comes back
  auto restored = waitAfter(site, start, "0.500000", 10);
  ASSERT_TRUE(restored) << app.err();
  ASSERT_TRUE(focus(display.name(), window));  // regained: the fade back to the page's brightness
  auto faded = waitAfter(site, *restored + 1, "0.200000", 10);
  ASSERT_TRUE(faded) << app.err();
  // The fade passes through values between the two.
  auto values = site.values("bright");
  EXPECT_TRUE(std::any_of(values.begin() + *restored + 1, values.begin() + *faded, [](const std::string& v) {
    const double b = std::stod(v);
    return b > 0.2 && b < 0.5;
  }));

  // Minimised (unmapped, as a window manager iconifies it without a hint of its
  // own) and restored, then closed.
  auto logged = [&](const std::string& line) {
    return e2e::Site::waitUntil([&] { return lifecycleLines(app.err()).back() == line; }, 10);
  };
  ASSERT_EQ(std::system(("DISPLAY=" + display.name() + " xdotool windowunmap --sync " + window).c_str()), 0);
  EXPECT_TRUE(logged("did enter background")) << app.err();
  ASSERT_EQ(std::system(("DISPLAY=" + display.name() + " xdotool windowmap --sync " + window).c_str()), 0);
  EXPECT_TRUE(logged("will enter foreground")) << app.err();
  ASSERT_TRUE(focus(display.name(), window));
  EXPECT_TRUE(logged("did become active")) << app.err();

  ASSERT_TRUE(e2e::askToCloseWindow(display.name().c_str(), std::stoul(window)));
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ(app.wait(20), 0) << app.err();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(15)) << "the close ended the run";
  const std::vector<std::string> expected = {"will resign active",    "did become active",  "will resign active",
                                             "did enter background",  "will enter foreground", "did become active",
                                             "will resign active",    "did enter background"};
  EXPECT_EQ(lifecycleLines(app.err()), expected) << app.err();
}

}  // namespace
