// The lifecycle in the real app: the desktop window's focus reaches the
// application delegate. The page turns on the app-managed brightness (0.2) and
// keeps asking the brightness: losing the focus restores the device's brightness
// (0.5), regaining it fades back to the page's. Closing the window, as a window
// manager asks it to, leaves the foreground and ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/X11Window.h"
#include "tests/support/TestSupport.h"

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
var last = '';
function bright(v) { if (v !== last) { last = v; fetch('/r?k=bright&v=' + encodeURIComponent(v)); } }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'setBrightness', brightness: '0.2'});
  setInterval(function () { ZRQJSBridge({methodName: 'brightness', callbackMethod: 'bright'}); }, 100);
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
bool focus(const std::string& window) { return std::system(("xdotool windowfocus --sync " + window).c_str()) == 0; }
void focusRoot() { std::system("xdotool windowfocus $(xwininfo -root | awk '/Window id/{print $4}')"); }

// Waits until the values reported after position `from` contain `value`; its position.
std::optional<std::size_t> waitAfter(e2e::Site& site, std::size_t from, const std::string& value, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    auto v = site.values("bright");
    for (std::size_t i = from; i < v.size(); ++i)
      if (v[i] == value) return i;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(LifecycleEndToEnd, FocusLossAndRegainReachTheDelegateAndClosingEndsTheRun) {
  testsupport::TempDir tmp;
  e2e::Site site([](httplib::Server& s) {
    s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
  });
  const std::string bundle = e2e::writeBundle(tmp.file("bundle"), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["IsBrightness"] = "1";
  });
  e2e::AppshellProcess app("--bundle " + bundle + " --data-dir " + tmp.file("data") +
                               " --build-setting reachability_host=127.0.0.1 --verbose --exit-after 40",
                           tmp);
  ASSERT_TRUE(site.waitForValue("bright", "0.200000", 20)) << app.err();
  const std::string window = run("xdotool search --onlyvisible --pid " + std::to_string(app.pid()) + " | tail -1");
  ASSERT_FALSE(window.empty()) << app.err();
  ASSERT_TRUE(focus(window));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // any transition of its own settles

  const std::size_t start = site.values("bright").size();
  focusRoot();  // the window loses the focus: the device's brightness comes back
  auto restored = waitAfter(site, start, "0.500000", 10);
  ASSERT_TRUE(restored) << app.err();
  ASSERT_TRUE(focus(window));  // regained: the fade back to the page's brightness
  auto faded = waitAfter(site, *restored + 1, "0.200000", 10);
  ASSERT_TRUE(faded) << app.err();
  // The fade passes through values between the two.
  auto values = site.values("bright");
  EXPECT_TRUE(std::any_of(values.begin() + *restored + 1, values.begin() + *faded, [](const std::string& v) {
    const double b = std::stod(v);
    return b > 0.2 && b < 0.5;
  }));

  ASSERT_TRUE(e2e::askToCloseWindow(std::stoul(window)));
  const auto closing = std::chrono::steady_clock::now();
  EXPECT_EQ(app.wait(20), 0) << app.err();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(15)) << "the close ended the run";
  const std::string err = app.err();
  const std::size_t resign = err.find("lifecycle: will resign active");
  const std::size_t active = err.find("lifecycle: did become active", resign);
  const std::size_t background = err.find("lifecycle: did enter background", active);
  EXPECT_NE(resign, std::string::npos) << err;
  EXPECT_NE(active, std::string::npos) << err;
  EXPECT_NE(background, std::string::npos) << err;
}

}  // namespace
