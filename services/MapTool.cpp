/*
 * Turns a map index, and for routes two points and their names, into an address the desktop is
 * asked to open. One table holds names and addresses and a second the route formats, both by the
 * same index. A route passes through routeAddress, which lists the values in the order its format
 * expects, then fill, which escapes and inserts them, before navgationMap opens it. No state is
 * kept between calls, so the tables and the switch must be changed together.
 */
#include "services/MapTool.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/net/Url.h"
#include "platform/ui/ExternalUrl.h"

namespace {

// The check address is only probed, while the open one starts the application without a route.
struct MapApp {
  std::string_view name, check, open;
};

// Index 0 opens the desktop's map application by its scheme alone.
constexpr std::array<MapApp, 5> kMaps{{
    {"AppleMap", MapTool::kAppleMapCheckUrl, "geo:"},
    {"BDMap", "baidumap://", "baidumap://map/"},
    {"GDMap", "iosamap://", "iosamap://"},
    {"GGMap", "comgooglemaps://", "comgooglemaps://"},
    {"TXMap", "qqmap://", "qqmap://"},
}};

// Route formats; each "%@" takes the next value of its list.
constexpr std::array<std::string_view, 5> kRoutes{{
    "geo:%@,%@?q=%@,%@(%@)",
    "baidumap://map/"
    "direction?origin=latlng:%@,%@|name:%@&destination=latlng:%@,%@|name:%@&mode=driving&coord_type=gcj02",
    "iosamap://"
    "path?sourceApplication=applicationName&sid=BGVIS1&slat=%@&slon=%@&sname=%@&did=BGVIS2&dlat=%@&dlon=%@&dname=%@&"
    "dev=0&m=0&t=0",
    "comgooglemaps://?saddr=%@,%@&daddr=%@,%@&directionsmode=drive",
    "qqmap://map/routeplan?type=drive&fromcoord=%@,%@&tocoord=%@,%@&policy=1&from=%@&to=%@",
}};

// The format's own text with every character an address cannot hold escaped
// (those legal in an address, escapes included, stay as they are).
std::string escapeIllegal(std::string_view text) {
  // "%" counts as legal so that escapes already in a format are not escaped twice.
  static constexpr const char* kLegal = "-._~:/?#[]@!$&'()*+,;=%";
  std::string out;
  for (unsigned char ch : text) {
    // strchr also finds the closing zero of the list, so a zero byte has to be ruled out first.
    if (std::isalnum(ch) || (ch != 0 && std::strchr(kLegal, ch))) {
      out += static_cast<char>(ch);
    } else {
      // The high and the low four bits give one digit each: "|" is 0x7C and becomes "%7C".
      static constexpr const char* kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

// Values are taken in order; a placeholder beyond the last value becomes empty and surplus values
// are ignored.
std::string fill(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  std::size_t next = 0;
  while (true) {
    const std::size_t at = format.find("%@");
    out += escapeIllegal(format.substr(0, at));
    // Without a further placeholder, substr has already taken the whole rest, so the tail is added
    // before leaving.
    if (at == std::string_view::npos) break;
    out += next < values.size() ? plat::percentEncode(values[next++]) : std::string();
    format.remove_prefix(at + 2);
  }
  return out;
}

// The answer is queued instead of given inside the call, so a caller's callback does not run
// before the refused call returns.
void finish(const MapTool::Done& done, bool ok) {
  if (done) plat::dispatchMain([done, ok] { done(ok); });
}

}  // namespace

int MapTool::indexOfMapName(const std::string& name) {
  for (std::size_t i = 0; i < kMaps.size(); ++i)
    if (kMaps[i].name == name) return static_cast<int>(i);
  return 0;
}

bool MapTool::cheackMapInstalled(int index) {
  if (index < 0 || index >= static_cast<int>(kMaps.size())) return false;
  return plat::canOpenExternalUrl(std::string(kMaps[index].check));
}

void MapTool::openMap(int index, Done done) {
  if (index < 0 || index >= static_cast<int>(kMaps.size())) return finish(done, false);
  plat::openExternalUrl(std::string(kMaps[index].open), std::move(done));
}

std::string MapTool::routeAddress(int index, const std::string& startlat, const std::string& startlon,
                                  const std::string& endlat, const std::string& endlon, const std::string& from,
                                  const std::string& to) {
  if (startlat.empty() || startlon.empty() || endlat.empty() || endlon.empty()) return {};
  switch (index) {
    case 0:  // the destination only: a map application plans the route from where the user is
      // The destination fills both the position and the query: 31.2, 121.5 and "A" give
      // "geo:31.2,121.5?q=31.2,121.5(A)". The start must still be given, though it is not used.
      return fill(kRoutes[0], {endlat, endlon, endlat, endlon, to});
    case 1:
    case 2:
      // In these two formats each name follows its own point; index 4 wants both points first and
      // the names last.
      return fill(kRoutes[index], {startlat, startlon, from, endlat, endlon, to});
    case 3:
      return fill(kRoutes[3], {startlat, startlon, endlat, endlon});
    case 4:
      return fill(kRoutes[4], {startlat, startlon, endlat, endlon, from, to});
    default:
      return {};
  }
}

void MapTool::navgationMap(int index, const std::string& startlat, const std::string& startlon,
                           const std::string& endlat, const std::string& endlon, const std::string& from,
                           const std::string& to, Done done) {
  const std::string address = routeAddress(index, startlat, startlon, endlat, endlon, from, to);
  if (address.empty()) return finish(done, false);
  plat::openExternalUrl(address, std::move(done));
}
