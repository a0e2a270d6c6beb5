// Device questions in the real app: the page asks for the device report, the
// clipboard text, the app version and the network type, and reports the
// answers; the test compares them with what it reads of this machine itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/e2e/AppshellRun.h"
#include "tests/e2e/XDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the shell on a private X display and serves it a page that makes four bridge calls once
// loaded. Each call names a global function that sends its answer back to the site under its own
// key. The test process owns the clipboard, so it has to keep its own GLib main loop turning while
// it waits for those reports. They are compared only after the shell has exited.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
REPORT
function info(t) { report('info', t); }
function clip(t) { report('clip', t); }
function version(t) { report('version', t); }
function net(t) { report('net', t); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'getClipboardText', callbackMethod: 'clip'});
  ZRQJSBridge({methodName: 'getVersion', callbackMethod: 'version'});
  ZRQJSBridge({methodName: 'getNetType', callbackMethod: 'net'});
  ZRQJSBridge({methodName: 'phoneInfo', callbackMethod: 'info'});
});
</script></body></html>)";

// The last up IPv4 address, walking the interfaces as the shell does.
std::string lastUpAddress() {
  std::string last, previous;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return last;
  for (ifaddrs* a = all; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    // An alias label is cut at the colon, so "eth0:1" counts as "eth0". As only the name of the
    // preceding IPv4 entry is remembered, an interface with several addresses in a row contributes
    // just its first.
    std::string name = std::string(a->ifa_name).substr(0, std::string(a->ifa_name).find(':'));
    if (name == previous) continue;
    previous = name;
    char buf[INET_ADDRSTRLEN];
    if ((a->ifa_flags & IFF_UP) &&
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf))
      last = buf;
  }
  freeifaddrs(all);
  return last;
}

std::string osVersionId() {
  std::string text = e2e::readFile("/etc/os-release");
  // The leading newline ties the match to the start of a line, so a longer key that merely ends in
  // VERSION_ID is not taken.
  std::size_t at = text.find("\nVERSION_ID=");
  if (at == std::string::npos) return {};
  // 12 is the length of the search text, newline included. With the match at 20 and the next
  // newline at 39, the value is the 7 characters from 32. If the file ends without a newline,
  // substr stops at its end.
  std::string v = text.substr(at + 12, text.find('\n', at + 1) - at - 12);
  // A quoted "24.04" of 7 characters becomes the 5 inside; an unquoted value stays as it is.
  if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

TEST(DeviceEndToEnd, ThePageLearnsThisMachinesFactsAndTheSystemClipboard) {
  // A display of its own: the clipboard is the display's, and other tests copy too.
  e2e::XDisplay display(800, 1000);
  ASSERT_TRUE(display.ok());
  // Has to come before gtk_init_check, which opens the display that DISPLAY names at that moment.
  setenv("DISPLAY", display.name().c_str(), 1);
  ASSERT_TRUE(gtk_init_check());
  const std::string clipText = "从测试来的 text";
  // The test owns the system clipboard while the shell reads it.
  gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), clipText.c_str());

  testsupport::TempDir tmp;
  e2e::Site site = e2e::pageSite(kPage);
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isPhoneInfo"] = "1";
    c["isNetwork"] = "1";
  });
  ASSERT_FALSE(bundle.empty());
  e2e::AppshellRun app(bundle, tmp.file("data"), "--build-setting reachability_host=127.0.0.1", 8,
                       tmp.file("stderr.txt"));
  // An X clipboard's owner hands over the text on request, from its main loop. Passing FALSE
  // handles what is pending and returns instead of blocking the wait.
  const auto serveClipboard = [] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  };
  const bool answered = site.waitFor("info", 20, serveClipboard);
  // The clipboard report is a request of its own and may arrive after "info"; if it never does,
  // the comparison below fails.
  site.waitFor("clip", 3, serveClipboard);
  const int status = app.join();
  ASSERT_TRUE(answered) << app.errors();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << app.errors();

  EXPECT_EQ(site.reportsOf("clip"), std::vector<std::string>{clipText});
  plat::Value info = plat::Value::fromPlist(e2e::readFile(bundle + "/Info.plist")).value_or(plat::Value());
  EXPECT_EQ(site.reportsOf("version"), std::vector<std::string>{info["CFBundleShortVersionString"].asString()});
  EXPECT_EQ(site.reportsOf("net"), std::vector<std::string>{"Wifi"});

  std::string text = site.reportsOf("info").at(0);
  // JSON knows no \' escape, so it is turned back into a plain apostrophe before parsing.
  e2e::replaceAll(text, "\\'", "'");
  std::optional<plat::Value> report = plat::Value::fromJson(text);
  ASSERT_TRUE(report) << text;
  utsname u{};
  uname(&u);
  const std::string machine = u.machine;
  // Any other machine, such as aarch64, is expected to be reported as "Unknown".
  EXPECT_EQ((*report)["deviceType"].asString(), machine == "x86_64" ? "x86_64Simulator"
                                                : machine == "i386" ? "i386Simulator"
                                                                    : "Unknown");
  EXPECT_EQ((*report)["systemVersion"].asString(), osVersionId());
  EXPECT_EQ((*report)["IP"].asString(), lastUpAddress());
  EXPECT_FALSE((*report)["phoneUserName"].asString().empty());
  EXPECT_GT(std::stod((*report)["width"].asString()), 0);
  EXPECT_FALSE(report->contains("operatorName"));
}

}  // namespace
