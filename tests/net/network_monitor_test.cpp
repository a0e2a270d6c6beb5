#include <gtest/gtest.h>

#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/net/GioNetworkMonitor.h"
#include "tests/support/TestSupport.h"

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
  EXPECT_FALSE(monitor->isHostReachable(""));

  monitor->setHostReachable("www.example.com", false);
  EXPECT_FALSE(monitor->isHostReachable("www.example.com"));
  EXPECT_TRUE(monitor->isHostReachable("other.example"));
}

TEST_F(NetworkMonitorTest, DesktopMonitorResolvesTheHostItProbes) {
  plat::installGioNetworkMonitor();
  NetworkMonitor& m = NetworkMonitor::shared();
  EXPECT_EQ(m.radioTechnology(), plat::RadioTechnology::Unknown);
  EXPECT_TRUE(m.isHostReachable("127.0.0.1"));  // loopback needs no route out
  EXPECT_FALSE(m.isHostReachable("no-such-host.invalid"));
  EXPECT_FALSE(m.isHostReachable(""));
}

}  // namespace
