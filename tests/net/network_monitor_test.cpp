/*
 * Checks how the state of the network reaches the app, both through the monitor installed for the
 * whole process and through watchers that each follow one host. Most tests set the state by hand
 * on a headless monitor, while one uses the desktop monitor and real name lookups. Changes are
 * delivered by the main loop and not inside setStatus, so a test has to run the loop before it
 * looks at what was reported. As the installed monitor is shared, it is removed after each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/net/GioNetworkMonitor.h"
#include "platform/net/Reachability.h"
#include "tests/support/TestSupport.h"
#include "tests/support/isolation/Isolation.h"

using plat::NetworkMonitor;
using plat::NetworkStatus;
using plat::headless::HeadlessNetworkMonitor;

namespace {

class NetworkMonitorTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    NetworkMonitor::install(nullptr);  // back to the default for the next test
    AppTest::TearDown();
  }
};

TEST_F(NetworkMonitorTest, HeadlessSwitchReportsChangesOnTheMainQueue) {
  auto monitor = HeadlessNetworkMonitor::install();
  EXPECT_EQ(&NetworkMonitor::shared(), monitor.get());
  std::vector<NetworkStatus> seen;
  bool onMain = true;
  monitor->setChangeHandler([&](NetworkStatus s) {
    onMain = onMain && loop_->isMainThread();
    seen.push_back(s);
  });

  // Joined at once, so the status is already stored when the next line sets the same one again.
  // Two calls therefore give a single report.
  std::thread([&] { monitor->setStatus(NetworkStatus::NotReachable); }).join();
  monitor->setStatus(NetworkStatus::NotReachable);  // no change, no call
  EXPECT_TRUE(seen.empty());                        // delivered by the main queue only
  loop_->runUntilIdle();
  EXPECT_EQ(seen, std::vector<NetworkStatus>{NetworkStatus::NotReachable});
  EXPECT_TRUE(onMain);
  EXPECT_FALSE(monitor->isHostReachable("www.example.com"));

  monitor->setStatus(NetworkStatus::ViaCellular, plat::RadioTechnology::G4);
  loop_->runUntilIdle();
  EXPECT_EQ(seen.back(), NetworkStatus::ViaCellular);
  EXPECT_EQ(monitor->radioTechnology(), plat::RadioTechnology::G4);
  EXPECT_TRUE(monitor->isHostReachable("www.example.com"));
  // An empty name is never reachable, even while the network is up.
  EXPECT_FALSE(monitor->isHostReachable(""));

  // A host marked by name overrides the network's state for that host alone.
  monitor->setHostReachable("www.example.com", false);
  EXPECT_FALSE(monitor->isHostReachable("www.example.com"));
  EXPECT_TRUE(monitor->isHostReachable("other.example"));
}

TEST_F(NetworkMonitorTest, DesktopMonitorResolvesTheHostItProbesButNeverOnTheMainThread) {
  plat::installGioNetworkMonitor();
  NetworkMonitor& m = NetworkMonitor::shared();
  EXPECT_EQ(m.radioTechnology(), plat::RadioTechnology::Unknown);
  bool loopback = false, invalid = true;
  // A lookup may block, so it is made off the main thread. The join guarantees that both answers
  // are written before they are read.
  std::thread([&] {
    loopback = m.isHostReachable("127.0.0.1");  // loopback needs no route out
    invalid = m.isHostReachable("no-such-host.invalid");
  }).join();
  EXPECT_TRUE(loopback);
  EXPECT_FALSE(invalid);
  EXPECT_FALSE(m.isHostReachable(""));
  // On the main thread the answer is the last resolution (made off it).
  EXPECT_FALSE(m.isHostReachable("no-such-host.invalid"));
  // The machine running the test may be offline, so the expected first answer is taken from the
  // monitor itself.
  const bool online = m.status() != NetworkStatus::NotReachable;
  EXPECT_EQ(m.isHostReachable("also-no-such-host.invalid"), online) << "not yet resolved: the network's state";
  // The question above also started a lookup in the background; once it has finished, the answer
  // changes to the real one.
  ASSERT_TRUE(loop_->drain(30));
  EXPECT_FALSE(m.isHostReachable("also-no-such-host.invalid"));
}

TEST_F(NetworkMonitorTest, AWatcherPostsItsHostsChangesOnce) {
  auto monitor = HeadlessNetworkMonitor::install();
  auto watcher = plat::Reachability::reachabilityWithHostName("site.example");
  auto other = plat::Reachability::reachabilityWithHostName("other.example");
  std::vector<std::pair<std::int64_t, std::int64_t>> posted;  // watcher, status
  plat::NotificationCenter::defaultCenter().addObserver(
      this, plat::kReachabilityChangedNotification, [&](const plat::Notification& n) {
        posted.emplace_back(n.userInfo["watcher"].asInteger(), n.object.asInteger());
      });
  watcher->startNotifier();
  ASSERT_TRUE(loop_->drain(10));
  EXPECT_TRUE(posted.empty()) << "starting posts nothing";
  EXPECT_EQ(watcher->currentReachabilityStatus(), NetworkStatus::ViaWiFi);

  // The loop is drained after each change so that each is posted by itself and the order can be
  // compared.
  monitor->setStatus(NetworkStatus::NotReachable);
  ASSERT_TRUE(loop_->drain(10));
  monitor->setStatus(NetworkStatus::ViaCellular);
  ASSERT_TRUE(loop_->drain(10));
  // The host itself goes away while the network stays.
  monitor->setHostReachable("site.example", false);
  // The watcher looks at its host again when the network changes. It finds the host gone and
  // reports 0, although the network is now WiFi.
  monitor->setStatus(NetworkStatus::ViaWiFi);
  ASSERT_TRUE(loop_->drain(10));
  const std::int64_t id = watcher->identifier();
  // In order: network lost (0), cellular (2), then host lost (0).
  EXPECT_EQ(posted, (std::vector<std::pair<std::int64_t, std::int64_t>>{{id, 0}, {id, 2}, {id, 0}}))
      << "the unstarted watcher posts nothing";
  // A watcher that was not started can still be asked, and its host was never marked away.
  EXPECT_EQ(other->currentReachabilityStatus(), NetworkStatus::ViaWiFi);

  watcher->stopNotifier();
  monitor->setHostReachable("site.example", true);
  monitor->setStatus(NetworkStatus::NotReachable);
  ASSERT_TRUE(loop_->drain(10));
  EXPECT_EQ(posted.size(), 3u);
  // The observer holds a reference to the local list, so it must go before the test returns.
  plat::NotificationCenter::defaultCenter().removeObserver(this);
}

// A monitor that one test left offline (and its settings opener) is gone
// when the next test starts: requests of that test would fail at once.
TEST_F(NetworkMonitorTest, TheResetBetweenTestsPutsTheReachableDefaultBack) {
  auto monitor = HeadlessNetworkMonitor::install();
  monitor->setStatus(NetworkStatus::NotReachable);
  plat::setNetworkSettingsOpener([] { return true; });
  testsupport::resetPlatformState();
  // The test still holds the old monitor, so a new one cannot happen to have the same address.
  EXPECT_NE(&NetworkMonitor::shared(), monitor.get());
  EXPECT_TRUE(NetworkMonitor::shared().isHostReachable("www.example.com"));
  EXPECT_FALSE(plat::openNetworkSettings());
}

}  // namespace
