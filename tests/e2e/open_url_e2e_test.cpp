// Addresses and pushes handed to the running app by later starts, as the desktop
// does it: with a session bus of the test's own, `appshell SCHEME://url=ADDRESS`
// from a second process goes to the running instance (the second start ends with
// 0 and opens no window), which shows the address in its secondary page; then
// `appshell --push FILE` with a page push shows the "取消"/"查看" alert, and a real
// click on "查看" opens the push's page.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

// A session bus for this test alone: dbus-daemon forks and prints its address
// and process id.
class SessionBus {
 public:
  SessionBus() {
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!out) return;
    char line[512];
    if (std::fgets(line, sizeof line, out)) address_ = std::string(line).substr(0, std::string(line).find('\n'));
    if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
    ::pclose(out);
  }
  ~SessionBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
};

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body style="background:COLOUR"><script>
REPORT
window.addEventListener('load', function () { report(location.pathname.substring(1) || 'home', location.search); });
</script></body></html>)";

bool nearColour(std::uint32_t a, std::uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 12) return false;
  return true;
}

bool nearWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xff) > 0xf0 && ((rgb >> 8) & 0xff) > 0xf0 && (rgb & 0xff) > 0xf0;
}

// The app running on a display and a session bus of its own against the site:
// "/" blue, "/p" green, "/n" red and "/pay" plain, each reporting its load.
// `base` starts appshell again on the same bundle and data.
class OpenUrlEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    ASSERT_TRUE(x.ok());
  }
  void TearDown() override { stop(); }
  // With `recolour`, "/" turns orange a second after it is hidden, and says so.
  // With `pay`, "/pay" is the configured payment page, "/" goes there once it
  // has loaded, and "/n" reports its history's length.
  void startApp(bool recolour, bool pay = false) {
    site.emplace([recolour, pay](httplib::Server& s) {
      s.Get(R"(/(|p|n|pay))", [recolour, pay](const httplib::Request& req, httplib::Response& res) {
        std::string page = kPage;
        e2e::replaceAll(page, "REPORT", e2e::kReportScript);
        e2e::replaceAll(page, "COLOUR", req.path == "/" ? "#3366cc" : req.path == "/p" ? "#33aa55" : "#aa3355");
        if (recolour && req.path == "/")
          e2e::replaceAll(
              page, "</script>",
              "document.addEventListener('visibilitychange', function () { if (document.hidden) setTimeout(function () "
              "{ document.body.style.background = '#cc6633'; report('recoloured', ''); }, 1000); });</script>");
        if (pay && req.path == "/")
          e2e::replaceAll(page, "</script>",
                          "window.addEventListener('load', function () { setTimeout(function () { location.href = "
                          "'/pay?o=1&redirect_url=/back'; }, 300); });</script>");
        // The depth of the history that "/n" joins: 3 in the web view that went "/", "/pay".
        if (pay && req.path == "/n") e2e::replaceAll(page, "</script>", "report('depth', history.length);</script>");
        res.set_content(page, "text/html; charset=utf-8");
      });
    });
    const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
      c["MainUrl"] = site->origin() + "/";
      if (pay) c["xxpw"] = site->origin() + "/pay";
    });
    ASSERT_FALSE(bundle.empty());
    base = {APPSHELL_EXE,
            "--bundle",
            bundle,
            "--data-dir",
            tmp.file("data"),
            "--build-setting",
            "reachability_host=127.0.0.1"};
    std::vector<std::string> first = base;
    // With a screenshot asked for, the window renders at the profile's scale: 2 pixels a point.
    for (const std::string& a :
         {std::string("--screenshot"), tmp.file("shot.png"), std::string("--exit-after"), std::string("60")})
      first.push_back(a);
    app = x.spawn(first, tmp.file("first.txt"));
    ASSERT_GT(app, 0);
  }
  void stop() {
    if (app <= 0) return;
    ::kill(app, SIGTERM);
    x.wait(app, 10);
    app = -1;
  }

  SessionBus bus;
  e2e::XDisplay x{800, 1400};
  testsupport::TempDir tmp;
  std::optional<e2e::Site> site;
  std::vector<std::string> base;
  pid_t app = -1;
};

TEST_F(OpenUrlEndToEnd, ALaterStartHandsItsAddressAndItsPushToTheRunningApp) {
  startApp(false);
  if (!site->waitFor("home", 30)) stop();
  ASSERT_FALSE(site->reportsOf("home").empty()) << e2e::readFile(tmp.file("first.txt"));

  // A second start with an address of the app's own scheme hands it over and ends.
  std::vector<std::string> second = base;
  second.push_back("demoshop://url=" + site->origin() + "/p?a=1&b=2");
  const pid_t forwarder = x.spawn(second, tmp.file("second.txt"));
  const std::optional<int> forwarded = x.wait(forwarder, 20);
  ASSERT_TRUE(forwarded) << "the second start did not end";
  EXPECT_EQ(*forwarded, 0) << e2e::readFile(tmp.file("second.txt"));
  const bool opened = site->waitFor("p", 20);
  if (!opened) stop();
  ASSERT_TRUE(opened) << e2e::readFile(tmp.file("first.txt"));
  EXPECT_EQ(site->reportsOf("p"), std::vector<std::string>{"?a=1&b=2"});

  // A page push from a later start: the app is in front, so it asks first.
  testsupport::writeText(tmp.file("push.json"),
                         R"({"aps":{"alert":{"title":"新消息","body":"打开看看"}},"type":"2","url":")" +
                             site->origin() + R"(/n?from=push"})");
  std::vector<std::string> third = base;
  third.push_back("--push");
  third.push_back(tmp.file("push.json"));
  const std::optional<int> pushed = x.wait(x.spawn(third, tmp.file("third.txt")), 20);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(*pushed, 0) << e2e::readFile(tmp.file("third.txt"));

  // The alert's white box in the middle of the dimmed screen; "查看" is the right
  // half of its button row, at the box's bottom. The box comes in a little larger
  // than its size: its bottom counts once two captures in a row agree on it.
  const int midX = 375, midY = 667, column = midX + 110;
  std::optional<int> bottom, seen;
  std::optional<e2e::XCapture> last;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!bottom && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::optional<e2e::XCapture> cap = x.capture();
    if (cap) last = cap;
    if (!cap || cap->width < 750 || !nearWhite(cap->at(column, midY)) || nearWhite(cap->at(40, midY))) continue;
    // The box's lowest white pixel, found from below (lines cross the box inside).
    int y = cap->height - 1;
    while (y > midY && !nearWhite(cap->at(column, y))) --y;
    if (seen == y) bottom = y;
    seen = y;
  }
  if (!bottom && last) {  // the last capture, for the failure's reader
    FILE* f = std::fopen("open_url_e2e_last.ppm", "wb");
    std::fprintf(f, "P6 %d %d 255\n", last->width, last->height);
    for (std::uint32_t p : last->rgb) std::fputc(p >> 16, f), std::fputc((p >> 8) & 0xff, f), std::fputc(p & 0xff, f);
    std::fclose(f);
  }
  if (!bottom) stop();
  ASSERT_TRUE(bottom) << "no alert over the page: " << e2e::readFile(tmp.file("first.txt"));
  EXPECT_TRUE(site->reportsOf("n").empty()) << "the page opened before the user chose";
  ASSERT_TRUE(x.click(midX + 67 * 2, *bottom - 22 * 2));
  const bool shown = site->waitFor("n", 20);
  stop();
  ASSERT_TRUE(shown) << e2e::readFile(tmp.file("first.txt"));
  EXPECT_EQ(site->reportsOf("n"), std::vector<std::string>{"?from=push"});
}

// A payment page gets the app's payment return scheme in its "redirect_url",
// and the payment app's return, handed over by a later start, loads its
// address in the web view that went to the payment page.
TEST_F(OpenUrlEndToEnd, APaymentAppsReturnLoadsInTheWebViewThatPaid) {
  startApp(false, true);
  const bool paying = site->waitFor("pay", 30);
  if (!paying) stop();
  ASSERT_TRUE(paying) << e2e::readFile(tmp.file("first.txt"));
  ASSERT_EQ(site->reportsOf("pay").size(), 1u) << "the payment page is loaded once, with the return scheme";
  EXPECT_NE(site->reportsOf("pay")[0].find("redirect_url=demoshoppay%3A%2F%2F/back"), std::string::npos)
      << site->reportsOf("pay")[0];

  std::vector<std::string> second = base;
  second.push_back("demoshoppay://" + site->origin() + "/n?paid=1");
  const std::optional<int> forwarded = x.wait(x.spawn(second, tmp.file("second.txt")), 20);
  ASSERT_TRUE(forwarded) << "the second start did not end";
  EXPECT_EQ(*forwarded, 0) << e2e::readFile(tmp.file("second.txt"));
  const bool returned = site->waitFor("n", 20);
  stop();
  ASSERT_TRUE(returned) << e2e::readFile(tmp.file("first.txt"));
  EXPECT_EQ(site->reportsOf("n"), std::vector<std::string>{"?paid=1"});
  EXPECT_EQ(site->reportsOf("depth"), std::vector<std::string>{"3"}) << "not the web view that paid";
}

// Closing the secondary page brings back the root page under it: its real web
// widget on the display shows the page again, not a blank white box.
TEST_F(OpenUrlEndToEnd, ClosingTheSecondaryPageShowsTheRootPageAgainOnTheDisplay) {
  startApp(true);
  // Polls the display (the window is at its top left) until `shows` holds or the time is up.
  std::optional<e2e::XCapture> last;
  const auto until = [&](const std::function<bool(const e2e::XCapture&)>& shows, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (std::optional<e2e::XCapture> cap = x.capture()) {
        last = cap;
        if (cap->width >= 750 && cap->height >= 1334 && shows(*cap)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  };
  const auto pageColour = [](std::uint32_t rgb) {
    return [rgb](const e2e::XCapture& c) {
      for (auto [px, py] : {std::pair{375, 700}, std::pair{60, 1200}, std::pair{700, 500}})
        if (!nearColour(c.at(px, py), rgb)) return false;
      return true;
    };
  };
  const bool home = site->waitFor("home", 30) && until(pageColour(0x3366cc), 20);
  if (!home) stop();
  ASSERT_TRUE(home) << "no root page on the display: " << e2e::readFile(tmp.file("first.txt"));

  std::vector<std::string> second = base;
  second.push_back("demoshop://url=" + site->origin() + "/p");
  ASSERT_TRUE(x.wait(x.spawn(second, tmp.file("second.txt")), 20));
  const bool secondary = site->waitFor("p", 20) && until(pageColour(0x33aa55), 20);
  if (!secondary) stop();
  ASSERT_TRUE(secondary) << "no secondary page on the display: " << e2e::readFile(tmp.file("first.txt"));

  // The secondary page's back button, at the left of its bar, closes it.
  ASSERT_TRUE(x.click(44, 84));
  // The root page, hidden under it, changed its colour meanwhile.
  site->waitFor("recoloured", 10);
  const bool back = until(pageColour(0xcc6633), 30);
  stop();
  EXPECT_TRUE(back) << "the root page did not come back on the display: " << std::hex
                    << (last ? last->at(375, 700) : 0u);
}

}  // namespace
