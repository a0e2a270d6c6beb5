// Facts about the device for pages and the app's own requests: the model's row
// of the device table (from the machine identifier), the system version, the
// user-given device name, the screen in pixels, the carrier and the IP address.
// On the desktop the identifier is uname's machine field, the system version
// os-release's VERSION_ID, the name the pretty host name, and there is no carrier.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DeviceInfo {
 public:
  static constexpr unsigned kRowCount = 80;
  static constexpr unsigned kUnknownRow = 79;

  // The one object, made on the first call from this machine's identifier.
  static DeviceInfo& shareManager();
  // An object for a given machine identifier (tests, and shareManager).
  explicit DeviceInfo(const std::string& machineIdentifier);

  // The row of the device table.
  unsigned iDevice() const { return iDevice_; }
  static unsigned rowOfIdentifier(const std::string& machineIdentifier);

  // The row's marketing name, processor (none for a row without one), capacity
  // (mAh) and voltage.
  std::optional<std::string> getDeviceName() const;
  std::optional<std::string> getCPUProcessor() const;
  std::int64_t getBatteryCapacity() const;
  double getBatterVolocity() const;

  std::optional<std::string> getCurrentSystem() const;
  std::optional<std::string> getDeviceOtherName() const;
  // Points times the screen's scale.
  double resolutionWidth() const;
  double resolutionHeight() const;
  // The subscriber's carrier: none on a desktop.
  std::optional<std::string> getOperator() const;
  // "1" China Mobile, "2" China Unicom, "3" China Telecom, "0" any other or none.
  std::string getOperatorNum() const;
  std::optional<std::string> getMacAddress() const;
  // The last up IPv4 address of the interface walk; "" when there is none.
  std::string getDeviceIPAddresses() const;
  // Every address of the walk, in order (the advertising request sends them all).
  static std::vector<std::string> deviceIPAddressList();
  // The first IPv4 or IPv6 address of the named interface; "该设备不存在该ip地址"
  // when it has none; none for an empty name.
  static std::optional<std::string> ipAddressWithIfaName(const std::string& name);
  static std::optional<std::string> getIpAddressWIFI() { return ipAddressWithIfaName("en0"); }
  static std::optional<std::string> getIpAddressCell() { return ipAddressWithIfaName("pdp_ip0"); }
  // A desktop has no vendor identifier.
  std::optional<std::string> getTdentifierNumber() const { return std::nullopt; }
  std::string getCFBundleVersion() const;
  std::string getCFBundleShortVersionString() const;
  double getScreenLight() const;

  // Where the system facts are read; tests point them at folders of their own.
  static void setSystemFiles(std::string osRelease, std::string machineInfo);

 private:
  unsigned iDevice_;
};

// The address of the wireless interface, from /sys/class/net: a desktop's way
// to the fact a phone asks its multicast DNS responder for.
class MacAddressManager {
 public:
  static std::optional<std::string> getMacAddress();
  static void setNetClassRoot(std::string root);  // tests
};

// IPv4 address texts of the device's interfaces.
class Address {
 public:
  static std::optional<std::string> currentIPAddressOf(const std::string& name);
  // The address in network byte order; all ones (-1) for text that is no address.
  static std::int32_t IPv4Pton(const std::string& text);
  static std::optional<std::string> IPv4Ntop(std::int32_t address);
};
