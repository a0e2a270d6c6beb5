// The lifecycle in the real app: the desktop window's focus reaches the
// application delegate. The page turns on the app-managed brightness (0.2) and
// keeps asking the brightness: losing the focus restores the device's brightness
// (0.5), regaining it fades back to the page's. Minimising and restoring the
// window move the app to the background and back; closing it, as a window
// manager asks it to, leaves the foreground and ends the run. The app runs on a
// display of its own: windows of tests beside it take the focus when they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/X11Window.h"
#include "tests/e2e/XDisplay.h"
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

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The lifecycle transitions the app logged, in order ("" when none yet).
std::vector<std::string> lifecycleLines(const std::string& err) {
  std::vector<std::string> lines;
  const std::string mark = "lifecycle: ";
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    const std::size_t end = err.find('\n', at);
    lines.push_back(
        err.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size()));
  }
  if (lines.empty()) lines.push_back("");
  return lines;
}

// Waits until the values reported after position `from` contain `value`; its position.
std::optional<std::size_t> waitAfter(e2e::Site& site, std::size_t from, const std::string& value, double seconds) {
  std::optional<std::size_t> at;
  e2e::Site::waitUntil(
      [&] {
        auto v = site.reportsOf("bright");
        for (std::size_t i = from; i < v.size() && !at; ++i)
          if (v[i] == value) at = i;
        return at.has_value();
      },
      seconds);
  return at;
}

TEST(LifecycleEndToEnd, FocusMinimisingAndClosingReachTheDelegate) {
  testsupport::TempDir tmp;
  e2e::XDisplay display(800, 1400);
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  std::atomic<bool> go{false};
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
    s.Get("/go",
          [&](const httplib::Request&, httplib::Response& res) { res.set_content(go ? "1" : "0", "text/plain"); });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["IsBrightness"] = "1";
  });
  const std::string errFile = tmp.file("stderr.txt");
  const pid_t app = display.spawn({APPSHELL_EXE, "--bundle", bundle, "--data-dir", tmp.file("data"), "--build-setting",
                                   "reachability_host=127.0.0.1", "--verbose", "--exit-after", "40"},
                                  errFile);
  ASSERT_GT(app, 0);
  auto err = [&] { return e2e::readFile(errFile); };
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return display.run(args).has_value();
  };
  ASSERT_TRUE(site.waitFor("loaded", 20)) << err();
  const std::string window =
      trimmed(display.run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(app)}).value_or(""));
  ASSERT_FALSE(window.empty()) << err();
  ASSERT_EQ(window.find('\n'), std::string::npos) << window;
  std::string root = display.run({"xwininfo", "-root"}).value_or("");
  root = root.substr(root.find("Window id: ") + 11);
  root = root.substr(0, root.find(' '));

  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
  go = true;
  ASSERT_TRUE(site.waitForValue("bright", "0.200000", 20)) << err();
  const std::size_t start = site.reportsOf("bright").size();
  ASSERT_TRUE(xdotool({"windowfocus", root}));  // the window loses the focus: the device's brightness comes back
  auto restored = waitAfter(site, start, "0.500000", 10);
  ASSERT_TRUE(restored) << err();
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));  // regained: the fade back to the page's brightness
  auto faded = waitAfter(site, *restored + 1, "0.200000", 10);
  ASSERT_TRUE(faded) << err();
  // The fade passes through values between the two.
  auto values = site.reportsOf("bright");
  EXPECT_TRUE(std::any_of(values.begin() + *restored + 1, values.begin() + *faded, [](const std::string& v) {
    const double b = std::stod(v);
    return b > 0.2 && b < 0.5;
  }));

  // Minimised (unmapped, as a window manager iconifies it without a hint of its
  // own) and restored, then closed.
  auto logged = [&](const std::string& line) {
    return e2e::Site::waitUntil([&] { return lifecycleLines(err()).back() == line; }, 10);
  };
  ASSERT_TRUE(xdotool({"windowunmap", "--sync", window}));
  EXPECT_TRUE(logged("did enter background")) << err();
  ASSERT_TRUE(xdotool({"windowmap", "--sync", window}));
  EXPECT_TRUE(logged("will enter foreground")) << err();
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
  EXPECT_TRUE(logged("did become active")) << err();

  ASSERT_TRUE(e2e::askToCloseWindow(display.name().c_str(), std::stoul(window)));
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ(display.wait(app, 20), std::optional<int>(0)) << err();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(15)) << "the close ended the run";
  const std::vector<std::string> expected = {"will resign active",   "did become active",     "will resign active",
                                             "did enter background", "will enter foreground", "did become active",
                                             "will resign active",   "did enter background"};
  EXPECT_EQ(lifecycleLines(err()), expected) << err();
}

}  // namespace
