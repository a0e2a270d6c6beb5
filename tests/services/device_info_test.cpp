// The device table and the facts read from the system's files.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <filesystem>

#include "services/DeviceInfo.h"
#include "tests/support/TestSupport.h"

namespace {

// Each table row fixes one identifier's full set of facts. A known device may lack a processor,
// which comes back as no value, as for "iPad1,2". An identifier that matches nothing, the empty
// one included, lands on row 79, where name and processor are the text "Unknown" instead.
TEST(DeviceInfo, IdentifiersFindTheirRows) {
  struct Case {
    const char* identifier;
    unsigned row;
    std::optional<std::string> name, processor;
    std::int64_t capacity;
    double voltage;
  };
  const Case cases[] = {
      {"iPhone11,8", 27, "iPhone XR", "Apple A12", 2942, 3.81},
      {"iPad2,4", 40, "iPad 2 (GSM)", "ARM Cortex-A9", 6930, 3.8},
      {"iPad1,2", 37, "iPad 3G", std::nullopt, 0, 0.0},
      {"i386", 77, "i386Simulator", std::nullopt, 0, 0.0},
      {"x86_64", 78, "x86_64Simulator", std::nullopt, 0, 0.0},
      {"aarch64", 79, "Unknown", "Unknown", 0, 0.0},
      {"", 79, "Unknown", "Unknown", 0, 0.0},
      {"iphone11,8", 79, "Unknown", "Unknown", 0, 0.0},  // exact equality only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    DeviceInfo info(c.identifier);
    EXPECT_EQ(info.iDevice(), c.row);
    EXPECT_EQ(info.getDeviceName(), c.name);
    EXPECT_EQ(info.getCPUProcessor(), c.processor);
    EXPECT_EQ(info.getBatteryCapacity(), c.capacity);
    EXPECT_DOUBLE_EQ(info.getBatterVolocity(), c.voltage);
  }
}

// The paths belong to the classes and not to `info`, so they stay set after the test unless put
// back at its end.
TEST(DeviceInfo, SystemNamesAndTheWirelessAddressComeFromTheSystemFiles) {
  testsupport::TempDir dir;
  testsupport::writeText(dir.file("os-release"), "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
  testsupport::writeText(dir.file("machine-info"), "PRETTY_HOSTNAME=\"Li's laptop\"\n");
  // The wired interface has an address too, so an answer that took the first interface found would
  // fail. Only wlan0 has the `wireless` directory that marks it as the one wanted.
  testsupport::writeText(dir.file("net/eth0/address"), "52:54:00:12:34:56\n");
  testsupport::writeText(dir.file("net/wlan0/address"), "a4:5e:60:aa:bb:cc\n");
  testsupport::writeText(dir.file("net/wlan0/wireless/.keep"), "");
  DeviceInfo::setSystemFiles(dir.file("os-release"), dir.file("machine-info"));
  MacAddressManager::setNetClassRoot(dir.file("net"));
  DeviceInfo info("x86_64");
  EXPECT_EQ(info.getCurrentSystem(), "12");
  EXPECT_EQ(info.getDeviceOtherName(), "Li's laptop");
  EXPECT_EQ(info.getMacAddress(), "a4:5e:60:aa:bb:cc");
  EXPECT_EQ(info.getOperator(), std::nullopt);
  EXPECT_EQ(info.getOperatorNum(), "0");

  // Without a pretty name the host name; without a wireless interface no address.
  std::filesystem::remove_all(dir.file("net/wlan0"));
  testsupport::writeText(dir.file("machine-info"), "# nothing\n");
  // The same `info` is asked again after the files changed, so its answers must be read at each
  // call and not kept from the first.
  EXPECT_EQ(info.getMacAddress(), std::nullopt);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(info.getDeviceOtherName(), std::string(host));
  DeviceInfo::setSystemFiles("/etc/os-release", "/etc/machine-info");
  MacAddressManager::setNetClassRoot("/sys/class/net");
}

TEST(DeviceInfo, AddressesOfTheInterfaces) {
  EXPECT_EQ(Address::IPv4Pton("127.0.0.1"), static_cast<std::int32_t>(htonl(0x7f000001)));
  EXPECT_EQ(Address::IPv4Pton("not an address"), -1);
  EXPECT_EQ(Address::IPv4Ntop(static_cast<std::int32_t>(htonl(0x0a000001))), "10.0.0.1");
  EXPECT_EQ(Address::currentIPAddressOf("lo"), "127.0.0.1");
  EXPECT_EQ(Address::currentIPAddressOf("no-such-interface"), std::nullopt);
  // An empty name gives no value, while an unknown one gives a message in place of an address, so
  // having a value does not mean having an address.
  EXPECT_EQ(DeviceInfo::ipAddressWithIfaName(""), std::nullopt);
  EXPECT_EQ(DeviceInfo::ipAddressWithIfaName("no-such-interface"), "该设备不存在该ip地址");
  // The loopback interface is up, so the walk has at least its address; the
  // answer is the last of the list.
  const std::vector<std::string> list = DeviceInfo::deviceIPAddressList();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(DeviceInfo("x86_64").getDeviceIPAddresses(), list.back());
}

}  // namespace
