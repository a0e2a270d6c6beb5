/*
 * Answers questions about the machine by reading a different system source for each: a compiled-in
 * table for the model, small text files for the system version and names, sysfs for the hardware
 * address, and `getifaddrs` for IP addresses. The table row is chosen once, when a `DeviceInfo` is
 * constructed, and the table getters index with it; the other facts are read afresh on each call.
 * The paths are shared globals behind one mutex, so a changed path takes effect on the next read.
 * Most failures come back as an empty optional, though some getters answer with a fixed text or
 * number instead.
 */
#include "services/DeviceInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"

namespace {

// `name` and `processor` may be null, which the getters turn into an empty optional through
// `text`. The row order matters because `kMachineRows` refers to rows by index.
struct DeviceRow {
  const char* name;
  const char* processor;
  std::int64_t capacity;
  double voltage;
};

#include "services/DeviceTable.inc"

// Ties the table's length to the header's constant. With 80 rows, `kUnknownRow` (79) is the last
// valid index, so the fallback row can be read without a bounds check.
static_assert(std::size(kDeviceRows) == DeviceInfo::kRowCount);

// Guards the three paths below, which the setters may replace while another thread is reading
// them.
std::mutex gFilesMutex;
std::string gOsRelease = "/etc/os-release";
std::string gMachineInfo = "/etc/machine-info";
std::string gNetClassRoot = "/sys/class/net";

// The value of KEY=VALUE in a shell-style file (os-release, machine-info),
// without its quotes.
std::optional<std::string> shellValue(const std::string& path, std::string_view key) {
  // An unreadable file gives the same empty answer as a file without the key.
  std::optional<std::string> text = plat::readFile(path);
  if (!text) return std::nullopt;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string_view line(text->data() + at, end - at);
    // Steps past the newline. After a last line without one, `at` becomes size + 1 and the loop
    // ends.
    at = end + 1;
    // The character after the key must be '=', so a longer key with the same beginning is passed
    // over: looking for "VERSION" in `VERSION_ID=12` finds '_' at index 7 and moves on. The size
    // test comes first so that this index exists.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '=') continue;
    std::string value(line.substr(key.size() + 1));
    // Strips one matching pair of quotes, so `"22.04"` becomes `22.04`. The length test keeps a
    // lone quote character from counting as both ends. Escapes inside the quotes stay as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // The first line with the key decides: if its value is empty, the search stops here and later
    // lines are not tried.
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// Returns an empty string when `uname` fails, which then goes through the same row lookup as any
// other identifier.
std::string machineIdentifier() {
  utsname u{};
  if (::uname(&u) != 0) return {};
  return u.machine;
}

// Building a `std::string` from a null pointer is undefined behaviour, so null table texts are
// turned into an empty optional here.
std::optional<std::string> text(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

}  // namespace

// The function-local static is initialised once even when several threads make the first call
// together.
DeviceInfo& DeviceInfo::shareManager() {
  static DeviceInfo shared(machineIdentifier());
  return shared;
}

DeviceInfo::DeviceInfo(const std::string& machineIdentifier) : iDevice_(rowOfIdentifier(machineIdentifier)) {}

// Exact, case-sensitive match in a linear scan, where the first hit wins. The result is used as an
// index into `kDeviceRows` without a check, so the rows in `kMachineRows` must stay below
// `kRowCount`.
unsigned DeviceInfo::rowOfIdentifier(const std::string& machineIdentifier) {
  for (const auto& [id, row] : kMachineRows)
    if (id == machineIdentifier) return row;
  return kUnknownRow;
}

std::optional<std::string> DeviceInfo::getDeviceName() const { return text(kDeviceRows[iDevice_].name); }
std::optional<std::string> DeviceInfo::getCPUProcessor() const { return text(kDeviceRows[iDevice_].processor); }
std::int64_t DeviceInfo::getBatteryCapacity() const { return kDeviceRows[iDevice_].capacity; }
double DeviceInfo::getBatterVolocity() const { return kDeviceRows[iDevice_].voltage; }

// Both paths change under one lock, so a reader cannot run between the two assignments.
void DeviceInfo::setSystemFiles(std::string osRelease, std::string machineInfo) {
  std::lock_guard lock(gFilesMutex);
  gOsRelease = std::move(osRelease);
  gMachineInfo = std::move(machineInfo);
}

std::optional<std::string> DeviceInfo::getCurrentSystem() const {
  // `shellValue` takes the path by reference, so the lock has to cover the whole file read and not
  // just the lookup of the path.
  std::lock_guard lock(gFilesMutex);
  return shellValue(gOsRelease, "VERSION_ID");
}

// Prefers the pretty name from machine-info and falls back to the network host name. The inner
// block releases the lock before the fallback, which needs no shared path.
std::optional<std::string> DeviceInfo::getDeviceOtherName() const {
  {
    std::lock_guard lock(gFilesMutex);
    if (auto pretty = shellValue(gMachineInfo, "PRETTY_HOSTNAME")) return pretty;
  }
  char host[256] = {};
  // One byte less than the zero-filled buffer is offered, so the text stays terminated even if a
  // long name is cut.
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return std::nullopt;
  return std::string(host);
}

// Bounds are in points, so a screen 1280 points wide at scale 2 gives 2560 pixels.
double DeviceInfo::resolutionWidth() const {
  const plat::Screen& screen = plat::Screen::main();
  return screen.bounds().size.width * screen.scale();
}

double DeviceInfo::resolutionHeight() const {
  const plat::Screen& screen = plat::Screen::main();
  return screen.bounds().size.height * screen.scale();
}

std::optional<std::string> DeviceInfo::getOperator() const { return std::nullopt; }

// Looks for the carrier's short name anywhere in the text, so "中国移动" gives "1". `getOperator`
// returns none here, which becomes an empty text, matches nothing and ends at "0".
std::string DeviceInfo::getOperatorNum() const {
  const std::string carrier = getOperator().value_or("");
  if (carrier.find("移动") != std::string::npos) return "1";
  if (carrier.find("联通") != std::string::npos) return "2";
  if (carrier.find("电信") != std::string::npos) return "3";
  return "0";
}

std::optional<std::string> DeviceInfo::getMacAddress() const { return MacAddressManager::getMacAddress(); }

// Takes at most one IPv4 address from each run of entries with the same interface name, and skips
// interfaces that are down. Loopback is not filtered out. If `getifaddrs` fails, the list is
// empty.
std::vector<std::string> DeviceInfo::deviceIPAddressList() {
  std::vector<std::string> list;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return list;
  std::string previous;
  for (ifaddrs* a = all; a; a = a->ifa_next) {
    // `ifa_addr` may be null for an interface without an address, so it is tested before the
    // family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
    std::string name = a->ifa_name;
    name = name.substr(0, name.find(':'));  // an alias ("eth0:1") is its interface
    // Compares only with the entry just before. For eth0, eth0:1 and wlan0, the second is reduced
    // to "eth0" and skipped, leaving two addresses.
    if (name == previous) continue;
    previous = name;
    if (!(a->ifa_flags & IFF_UP)) continue;
    char buf[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf))
      list.emplace_back(buf);
  }
  ::freeifaddrs(all);
  return list;
}

std::string DeviceInfo::getDeviceIPAddresses() const {
  std::vector<std::string> list = deviceIPAddressList();
  return list.empty() ? std::string() : list.back();
}

// Takes the first entry in system order that converts, whether IPv4 or IPv6. Unlike
// `deviceIPAddressList`, it compares the full name, so "eth0" does not match "eth0:1", and it does
// not ask whether the interface is up.
std::optional<std::string> DeviceInfo::ipAddressWithIfaName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::optional<std::string> found;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) == 0) {
    for (ifaddrs* a = all; a && !found; a = a->ifa_next) {
      if (!a->ifa_addr || !a->ifa_name || name != a->ifa_name) continue;
      char buf[INET6_ADDRSTRLEN] = {};
      if (a->ifa_addr->sa_family == AF_INET &&
          ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf))
        found = buf;
      else if (a->ifa_addr->sa_family == AF_INET6 &&
               ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr, buf, sizeof buf))
        found = buf;
    }
    ::freeifaddrs(all);
  }
  // A failed lookup returns this sentence as a value, so callers cannot detect it by testing for
  // an empty optional.
  return found ? found : std::optional<std::string>("该设备不存在该ip地址");
}

std::string DeviceInfo::getCFBundleVersion() const { return plat::Bundle::main().version(); }
std::string DeviceInfo::getCFBundleShortVersionString() const { return plat::Bundle::main().shortVersion(); }
double DeviceInfo::getScreenLight() const { return plat::Screen::main().brightness(); }

void MacAddressManager::setNetClassRoot(std::string root) {
  std::lock_guard lock(gFilesMutex);
  gNetClassRoot = std::move(root);
}

std::optional<std::string> MacAddressManager::getMacAddress() {
  std::string root;
  {
    // Only the copy of the path is made under the lock; the directory scan below runs without it.
    std::lock_guard lock(gFilesMutex);
    root = gNetClassRoot;
  }
  std::error_code ec;
  std::optional<std::string> mac;
  // The first wireless interface in name order, so the answer does not change
  // between calls.
  std::vector<std::filesystem::path> interfaces;
  // If the folder cannot be opened, the error code form yields an end iterator and the result is
  // an empty optional.
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) interfaces.push_back(entry.path());
  std::sort(interfaces.begin(), interfaces.end());
  for (const auto& dir : interfaces) {
    // Either entry marks an interface as wireless. The error code overload reports a failed check
    // as false instead of throwing.
    if (!std::filesystem::exists(dir / "wireless", ec) && !std::filesystem::exists(dir / "phy80211", ec)) continue;
    std::optional<std::string> address = plat::readFile((dir / "address").string());
    if (!address) continue;
    while (!address->empty() && (address->back() == '\n' || address->back() == ' ')) address->pop_back();
    // An interface with a blank or all-zero address is passed over, so a later wireless one can
    // still answer.
    if (address->empty() || *address == "00:00:00:00:00:00") continue;
    return address;
  }
  return mac;
}

// IPv4 only, and an empty optional when nothing matches, where `ipAddressWithIfaName` would return
// its sentence.
std::optional<std::string> Address::currentIPAddressOf(const std::string& name) {
  std::optional<std::string> found;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return found;
  for (ifaddrs* a = all; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name || name != a->ifa_name) continue;
    char buf[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf)) found = buf;
  }
  ::freeifaddrs(all);
  return found;
}

std::int32_t Address::IPv4Pton(const std::string& text) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return -1;
  return static_cast<std::int32_t>(a.s_addr);
}

std::optional<std::string> Address::IPv4Ntop(std::int32_t address) {
  in_addr a{};
  a.s_addr = static_cast<std::uint32_t>(address);
  char buf[INET_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET, &a, buf, sizeof buf)) return std::nullopt;
  return std::string(buf);
}
