// The device rows through a real container on the headless web view: a page
// posts a message, the test reads the answer the page got.
#include <gtest/gtest.h>

#include "platform/device/Clipboard.h"
#include "platform/device/SystemQueries.h"
#include "platform/foundation/Log.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Screen.h"
#include "services/DeviceInfo.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/BridgeActions.h"
#include "web/JSSDKManager.h"

namespace {

using plat::Value;

// Each test posts rows to a real container and compares the strings the page got back, while
// screen, network, clipboard, volume and biometrics are simulated. SetUp puts these process-wide
// pieces into a known state, hands over the network root and then starts the container with the
// switches these rows need. answers() gives what came since its last call, so every check covers
// just the posts made after the previous one. Notifications are delivered by running the loop,
// which the helpers do before they return.
class DeviceRowsTest : public BridgeRowsTest {
 protected:
  void SetUp() override {
    BridgeRowsTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    plat::Clipboard::install(nullptr);
    plat::SystemVolume::install(nullptr);
    plat::BiometricContext::setFactory({});
    monitor = plat::headless::HeadlessNetworkMonitor::install();
    PWKWebView::setRoot(root);
    Value s = Value::dictionary();
    for (const char* key : {"isPhoneInfo", "isNetwork", "is_ssid", "is_fingerprint", "isJsScreenshot"}) s[key] = "1";
    start(s);
  }
  // The biometrics factory outlives a test unless it is emptied here. The one set by the
  // biometrics test refers to a string local to its loop, so it must not reach the next test.
  void TearDown() override {
    container.reset();
    plat::BiometricContext::setFactory({});
    plat::SystemVolume::install(nullptr);
    BridgeRowsTest::TearDown();
  }
  // Posts the raw status number and runs the loop, so any answer to it is ready when this returns.
  void reachability(int status) {
    plat::NotificationCenter::defaultCenter().post(plat::kReachabilityChangedNotification, Value(status));
    loop_->runUntilIdle();
  }

  // The root container's last reported network type.
  struct NetworkRoot : PWKWebViewNoRoot {
    std::optional<std::string> type;
    std::optional<std::string> networkType() override { return type; }
    void setNetworkType(const std::string& t) override { type = t; }
  };
  std::shared_ptr<plat::headless::HeadlessNetworkMonitor> monitor;
  std::shared_ptr<NetworkRoot> root = std::make_shared<NetworkRoot>();
  // A reference into root, so it has to be declared after root: members are initialised in
  // declaration order.
  std::optional<std::string>& networkType = root->type;
};

TEST_F(DeviceRowsTest, PhoneInfoReportsTheDeviceFactsAsOneLine) {
  testsupport::TempDir dir;
  testsupport::writeText(dir.file("os-release"), "VERSION_ID=\"12\"\n");
  // The apostrophe is there on purpose: it makes the report show how it escapes quotes.
  testsupport::writeText(dir.file("machine-info"), "PRETTY_HOSTNAME=\"Li's PC\"\n");
  DeviceInfo::setSystemFiles(dir.file("os-release"), dir.file("machine-info"));
  // This folder does not exist, so no interface can supply a hardware address and macAddress has
  // to be left out.
  MacAddressManager::setNetClassRoot(dir.file("no-net"));
  post("phoneInfo");
  // The paths are static, so they are put back right after the post, before an ASSERT can leave
  // the test early.
  DeviceInfo::setSystemFiles("/etc/os-release", "/etc/machine-info");
  MacAddressManager::setNetClassRoot("/sys/class/net");
  const std::vector<std::string> got = answers();
  ASSERT_EQ(got.size(), 1u);
  const std::string& report = got[0];
  EXPECT_EQ(report.find('\n'), std::string::npos);
  EXPECT_NE(report.find("Li\\'s PC"), std::string::npos) << report;
  std::string json = report;
  // \' is no JSON escape, so the parser would refuse the report as sent. Each pass erases one
  // backslash and keeps the quote, turning Li\'s into Li's, until none is left.
  for (std::size_t at; (at = json.find("\\'")) != std::string::npos;) json.erase(at, 1);
  auto v = Value::fromJson(json);
  ASSERT_TRUE(v) << report;
  const DeviceInfo& device = DeviceInfo::shareManager();
  EXPECT_EQ((*v)["deviceType"].asString(), device.getDeviceName().value_or(""));
  EXPECT_EQ((*v)["systemVersion"].asString(), "12");
  EXPECT_EQ((*v)["phoneUserName"].asString(), "Li's PC");
  // Numbers travel as text with six decimals, so 750 arrives as 750.000000.
  EXPECT_EQ((*v)["width"].asString(), "750.000000");
  EXPECT_EQ((*v)["height"].asString(), "1334.000000");
  EXPECT_EQ((*v)["IP"].asString(), device.getDeviceIPAddresses());
  EXPECT_EQ((*v)["voltage"].isString(), true);
  EXPECT_EQ((*v)["electricity"].asString(), std::to_string(device.getBatteryCapacity()));
  // No carrier, no wireless interface: those keys are left out.
  EXPECT_FALSE(v->contains("operatorName"));
  EXPECT_FALSE(v->contains("macAddress"));
  // The processor name depends on the machine running the test, so only its presence is compared
  // with what DeviceInfo finds.
  EXPECT_EQ(v->contains("cpuName"), device.getCPUProcessor().has_value());
}

TEST_F(DeviceRowsTest, NetworkWatchingSendsChangesOnly) {
  post("getNetType");
  EXPECT_EQ(answers(), std::vector<std::string>{"Wifi"});
  post("monitorNetWork");
  post("monitorNetWork");  // a second start observes once
  EXPECT_EQ(networkType, "Wifi");
  reachability(1);  // the stored "Wifi" differs from "WIFI"
  reachability(1);
  reachability(0);
  monitor->setStatus(plat::NetworkStatus::ViaCellular, plat::RadioTechnology::G4);
  loop_->runUntilIdle();
  reachability(2);
  reachability(2);
  // The calls 1, 1, 0, 2, 2 give three answers: a repeated status equals the stored type and stays
  // silent.
  EXPECT_EQ(answers(), (std::vector<std::string>{"WIFI", "未连接", "4G"}));
  post("CloseMonitorNetWork");
  // Status 0 would be a change from 4G, so silence here proves that watching has ended.
  reachability(0);
  EXPECT_TRUE(answers().empty());
}

TEST_F(DeviceRowsTest, ScreenshotsAreSignalledWhileOpen) {
  const auto shot = [&] {
    plat::NotificationCenter::defaultCenter().post(plat::kUserDidTakeScreenshotNotification);
    loop_->runUntilIdle();
  };
  post("MonitorScreenshot", {{"open", Value(true)}});
  // A second open must not add a second observer, or the one shot below would be answered twice.
  post("MonitorScreenshot", {{"open", Value(true)}});
  shot();
  EXPECT_EQ(answers(), std::vector<std::string>{""});
  // One close is enough after two opens; they are not counted.
  post("MonitorScreenshot", {{"open", Value(false)}});
  shot();
  EXPECT_TRUE(answers().empty());
}

TEST_F(DeviceRowsTest, BiometricsAnswerWhatTheSensorCanDo) {
  struct Case {
    const char* name;
    std::optional<plat::BiometryType> sensor;  // none: no sensor at all
    bool passes;
    std::string type, check, reason;  // no check answer: none at all
  };
  const Case cases[] = {
      {"no sensor", std::nullopt, false, "0", "", ""},
      {"fingerprint passes", plat::BiometryType::TouchID, true, "1", "1", "按指纹"},
      {"face fails", plat::BiometryType::FaceID, false, "2", "0", "验证Face ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty when the sensor is never asked, which is what the case without a sensor expects.
    std::string asked;
    if (c.sensor) {
      // asked is captured by reference and lives for one pass, so every pass sets the factory anew
      // before posting.
      plat::BiometricContext::setFactory([&asked, c] {
        return std::make_unique<plat::SimulatedBiometrics>(*c.sensor, [&asked, c](const std::string& reason) {
          asked = reason;
          return c.passes;
        });
      });
    } else {
      plat::BiometricContext::setFactory({});
    }
    post("CheckBiometrics");
    // Without a sensor the fingerprint row gives the page no answer and leaves just a log line, so
    // stderr is captured with verbose logging on. Both are undone before the checks.
    plat::setLogVerbose(true);
    testing::internal::CaptureStderr();
    post("fingerprint");
    const std::string logged = testing::internal::GetCapturedStderr();
    plat::setLogVerbose(false);
    std::vector<std::string> expected{c.type};
    // The sensor type comes first and the check result second: {"1", "1"} for the passing
    // fingerprint, {"2", "0"} for the failing face and {"0"} alone without a sensor.
    if (!c.check.empty()) expected.push_back(c.check);
    EXPECT_EQ(answers(), expected);
    EXPECT_EQ(logged.find("TouchID设备不可用") != std::string::npos, !c.sensor) << logged;
    EXPECT_EQ(asked, c.reason);
  }
}

TEST_F(DeviceRowsTest, VolumeVersionAndClipboard) {
  post("setVolume", {{"volume", Value(0.3)}});
  post("getVolume");
  post("setVolume", {{"volume", Value(1.7)}});
  post("getVolume");
  post("getClipboardText");
  plat::Clipboard::general().setText("剪贴板 text");
  post("getClipboardText");
  post("getVersion");
  // Seven posts give five answers, as setVolume is silent. 0.3 reads back as 0.300000, 1.7 is held
  // to 1.000000, and an empty clipboard answers an empty string rather than nothing.
  EXPECT_EQ(answers(),
            (std::vector<std::string>{"0.300000", "1.000000", "", "剪贴板 text", plat::Bundle::main().shortVersion()}));
}

}  // namespace
