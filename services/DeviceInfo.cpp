#include "services/DeviceInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <string_view>

namespace {

struct DeviceRow {
  std::string_view machines[3];  // unused places empty
  std::string_view name;  // empty: the row has no name
};

// Indexed by row; the last row stands for every identifier not listed.
constexpr DeviceRow kDeviceTable[] = {
    {{"iPhone1,1"}, "iPhone 1G"},
    {{"iPhone1,2"}, "iPhone 3G"},
    {{"iPhone2,1"}, "iPhone 3GS"},
    {{"iPhone3,1"}, "iPhone 4"},
    {{"iPhone3,3"}, "Verizon iPhone 4"},
    {{"iPhone4,1"}, "iPhone 4S"},
    {{"iPhone5,1"}, "iPhone 5 (GSM)"},
    {{"iPhone5,2"}, "iPhone 5 (CDMA)"},
    {{"iPhone5,3"}, "iPhone 5C (GSM)"},
    {{"iPhone5,4"}, "iPhone 5C (GSM+CDMA)"},
    {{"iPhone6,1"}, "iPhone 5S (GSM)"},
    {{"iPhone6,2"}, "iPhone 5S (GSM+CDMA)"},
    {{"iPhone7,2"}, "iPhone 6"},
    {{"iPhone7,1"}, "iPhone 6 Plus"},
    {{"iPhone8,1"}, "iPhone 6S"},
    {{"iPhone8,2"}, "iPhone 6S Plus"},
    {{"iPhone8,4"}, "iPhone SE"},
    {{"iPhone9,1"}, "国行/日版/港行 iPhone 7"},
    {{"iPhone9,2"}, "港行/国行 iPhone 7 Plus"},
    {{"iPhone9,3"}, "美版/台版 iPhone 7"},
    {{"iPhone9,4"}, "美版/台版 iPhone 7 Plus"},
    {{"iPhone10,1"}, "国行/日版 iPhone 8"},
    {{"iPhone10,2"}, "国行/日版 iPhone 8 Plus"},
    {{"iPhone10,3"}, "国行/日版 iPhone X"},
    {{"iPhone10,4"}, "美版(Global) iPhone 8"},
    {{"iPhone10,5"}, "美版(Global) iPhone 8 Plus"},
    {{"iPhone10,6"}, "美版(Global) iPhone X"},
    {{"iPhone11,8"}, "iPhone XR"},
    {{"iPhone11,2"}, "iPhone XS"},
    {{"iPhone11,6"}, "iPhone XS Max"},
    {{"iPod1,1"}, "iPod Touch 1G"},
    {{"iPod2,1"}, "iPod Touch 2G"},
    {{"iPod3,1"}, "iPod Touch 3G"},
    {{"iPod4,1"}, "iPod Touch 4G"},
    {{"iPod5,1"}, "iPod Touch 5(Gen)"},
    {{"iPod7,1"}, "iPod Touch 6G"},
    {{"iPad1,1"}, "iPad 1"},
    {{"iPad1,2"}, "iPad 3G"},
    {{"iPad2,1"}, "iPad 2 (WiFi)"},
    {{"iPad2,2"}, "iPad 2 (CDMA)"},
    {{"iPad2,3", "iPad2,4"}, "iPad 2 (GSM)"},
    {{"iPad3,1"}, "iPad 3 (WiFi)"},
    {{"iPad3,2"}, "iPad 3 (GSM)"},
    {{"iPad3,3"}, "iPad 3 (CDMA)"},
    {{}, "iPad 3 (GSM+CDMA)"},
    {{"iPad3,4"}, "iPad 4 (WiFi)"},
    {{"iPad3,5"}, "iPad 4 (GSM)"},
    {{"iPad3,6"}, "iPad 4 (CDMA)"},
    {{}, "iPad 4 (GSM+CDMA)"},
    {{"iPad4,1"}, "iPad Air"},
    {{"iPad4,2"}, "iPad Air (Cellular)"},
    {{"iPad5,3"}, "iPad Air 2 (WiFi)"},
    {{"iPad5,4"}, "iPad Air 2 (Cellular)"},
    {{"iPad6,3"}, "iPad Pro 9.7 inch(WiFi)"},
    {{"iPad6,4"}, "iPad Pro 9.7 inch(Cellular)"},
    {{"iPad6,7"}, "iPad Pro 12.9 inch(WiFi)"},
    {{"iPad6,8"}, "iPad Pro 12.9 inch(Cellular)"},
    {{}, ""},
    {{"iPad2,5"}, "iPad Mini (WiFi)"},
    {{"iPad2,6"}, "iPad Mini (GSM)"},
    {{"iPad2,7"}, "iPad Mini (CDMA)"},
    {{}, ""},
    {{"iPad4,4"}, "iPad Mini 2"},
    {{"iPad4,5"}, "iPad Mini 2 (Cellular)"},
    {{"iPad4,7"}, "iPad Mini 3 (WiFi)"},
    {{"iPad4,8", "iPad4,9"}, "iPad Mini 3 (Cellular)"},
    {{"iPad5,1"}, "iPad Mini 4 (WiFi)"},
    {{"iPad5,2"}, "iPad Mini 4 (Cellular)"},
    {{"iPad6,11"}, "iPad 5(WiFi)"},
    {{"iPad6,12"}, "iPad 5(Cellular)"},
    {{"iPad7,1"}, "iPad Pro 12.9 inch(2nd generation)(WiFi)"},
    {{"iPad7,2"}, "iPad Pro 12.9 inch(2nd generation)(Cellular)"},
    {{"iPad7,3"}, "iPad Pro 10.5 inch(WiFi)"},
    {{"iPad7,4"}, "iPad Pro 10.5 inch(Cellular)"},
    {{"AppleTV2,1"}, "appleTV2"},
    {{"AppleTV3,1", "AppleTV3,2"}, "appleTV3"},
    {{"AppleTV5,3"}, "appleTV4"},
    {{"i386"}, "i386Simulator"},
    {{"x86_64"}, "x86_64Simulator"},
    {{}, "Unknown"},
};

constexpr unsigned kRowCount = sizeof(kDeviceTable) / sizeof(kDeviceTable[0]);

}  // namespace

DeviceInfo& DeviceInfo::shareManager() {
  static DeviceInfo info;
  return info;
}

DeviceInfo::DeviceInfo() {
  struct utsname u {};
  iDevice_ = rowForMachine(uname(&u) == 0 ? u.machine : "");
}

unsigned DeviceInfo::rowForMachine(const std::string& machine) {
  for (unsigned row = 0; row + 1 < kRowCount; ++row)
    for (std::string_view id : kDeviceTable[row].machines)
      if (!id.empty() && id == machine) return row;
  return kRowCount - 1;
}

std::optional<std::string> DeviceInfo::nameOfRow(unsigned row) {
  if (row >= kRowCount || kDeviceTable[row].name.empty()) return std::nullopt;
  return std::string(kDeviceTable[row].name);
}

std::optional<std::string> DeviceInfo::getCurrentSystem() const {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("VERSION_ID=")) continue;
      std::string value = line.substr(11);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      if (!value.empty()) return value;
    }
  }
  struct utsname u {};
  if (uname(&u) == 0 && u.release[0]) return std::string(u.release);
  return std::nullopt;
}
