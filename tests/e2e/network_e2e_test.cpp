// The network state in the real app: appshell's network monitor follows the
// machine. With a network (a default route), the page's network rows answer
// Wi-Fi and the ad-block request reaches the maker's server; in a network
// namespace without interfaces (only its own loopback, brought up for the local
// site) the rows answer "not connected" and the request helper's no-network
// failure keeps the request from leaving.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/e2e/AppshellRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kInEmptyNamespace = "APPSHELL_E2E_IN_EMPTY_NETNS";

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
function report(k, v) { fetch('/r?k=' + k + '&v=' + encodeURIComponent(v)); }
function netType(t) { report('netType', t); }
function reach(t) { report('reach', t); }
window.addEventListener('load', function () {
  ZRQJSBridge({methodName: 'getNetType', callbackMethod: 'netType'});
  ZRQJSBridge({methodName: 'getNetworkType', callbackMethod: 'reach'});
});
</script></body></html>)";

struct Seen {
  std::string netType, reach;
  int adBlockRequests = 0;
  std::string err;
  int code = -1;
};

// One run of the app on a local site; the reachability host is an address that
// needs a route out (a documentation address, never resolved by name).
Seen runApp() {
  testsupport::TempDir tmp;
  std::atomic<int> adBlock{0};
  e2e::Site site([&](httplib::Server& s) {
    s.Get("/",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html; charset=utf-8"); });
    s.Post("/index.php", [&](const httplib::Request&, httplib::Response& res) {
      ++adBlock;
      res.set_content(R"({"code":"500"})", "application/json");
    });
  });
  const std::string bundle = e2e::makeBundle(tmp.path(), [&](plat::Value& c) {
    c["MainUrl"] = site.origin() + "/";
    c["isNetwork"] = "1";
    c["JSGetNetworkType"] = "1";
  });
  e2e::AppshellRun app(bundle, tmp.file("data"),
                       "--build-setting reachability_host=192.0.2.1 --build-setting maker_base_url=" + site.origin(), 6,
                       tmp.file("stderr.txt"));
  site.waitFor("netType", 15);
  site.waitFor("reach", 5);
  Seen seen;
  const int status = app.join();
  seen.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  seen.err = app.errors();
  auto first = [&](const std::string& key) {
    auto v = site.reportsOf(key);
    return v.empty() ? std::string("(no answer)") : v.front();
  };
  seen.netType = first("netType");
  seen.reach = first("reach");
  seen.adBlockRequests = adBlock;
  return seen;
}

bool bringLoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  close(fd);
  return ok;
}

TEST(NetworkEndToEnd, WithANetworkThePageSeesWifiAndRequestsLeave) {
  if (std::getenv(kInEmptyNamespace)) GTEST_SKIP() << "runs outside the empty network namespace only";
  if (!g_network_monitor_get_network_available(g_network_monitor_get_default()))
    GTEST_SKIP() << "this machine has no route out, so its monitor reports no network";
  Seen seen = runApp();
  ASSERT_EQ(seen.code, 0) << seen.err;
  EXPECT_EQ(seen.netType, "Wifi") << seen.err;
  EXPECT_EQ(seen.reach, "WiFi") << seen.err;
  EXPECT_EQ(seen.adBlockRequests, 1) << seen.err;
}

TEST(NetworkEndToEnd, WithoutANetworkThePageSeesNotConnectedAndNoRequestLeaves) {
  if (!std::getenv(kInEmptyNamespace)) {
    // Run this test again inside a new network namespace, which has no
    // interface but its loopback.
    if (std::system("unshare -n true >/dev/null 2>&1") != 0)
      GTEST_SKIP()
          << "unshare -n is not permitted here (it needs root or user namespaces): no network-less machine to run on";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string cmd = std::string(kInEmptyNamespace) + "=1 unshare -n /proc/" + std::to_string(getpid()) +
                            "/exe --gtest_filter=NetworkEndToEnd." + name + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return;
  }
  ASSERT_TRUE(bringLoopbackUp()) << "the local site needs the namespace's loopback";
  ASSERT_FALSE(g_network_monitor_get_network_available(g_network_monitor_get_default()));
  Seen seen = runApp();
  ASSERT_EQ(seen.code, 0) << seen.err;
  EXPECT_EQ(seen.netType, "未连接") << seen.err;
  EXPECT_EQ(seen.reach, "NotReachable") << seen.err;
  // The ad-block request ends in the no-network failure before anything is sent.
  EXPECT_EQ(seen.adBlockRequests, 0) << seen.err;
}

}  // namespace
