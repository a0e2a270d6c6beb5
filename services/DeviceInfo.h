// Facts about the device the shell runs on: its model, from the machine
// identifier of the system's uname looked up in a built-in table, and the
// system version. One object per process.
#pragma once

#include <optional>
#include <string>

class DeviceInfo {
 public:
  static DeviceInfo& shareManager();

  // The row of the device table for a machine identifier ("iPhone11,8"): an
  // exact match, "i386" and "x86_64" their simulator rows, anything else the
  // last row ("Unknown").
  static unsigned rowForMachine(const std::string& machine);
  // The model name of a row; none for a row without one.
  static std::optional<std::string> nameOfRow(unsigned row);

  unsigned iDevice() const { return iDevice_; }
  // The model name of this device; none when its row has no name.
  std::optional<std::string> getDeviceName() const { return nameOfRow(iDevice_); }
  // The version of the running system: VERSION_ID of os-release, else the
  // kernel release; none when neither can be read.
  std::optional<std::string> getCurrentSystem() const;

 private:
  DeviceInfo();
  unsigned iDevice_ = 0;
};
