// The map apps a page can check, open or hand a driving route to, by index:
// 0 the desktop's map application (the handler of "geo:" addresses), 1 Baidu,
// 2 Amap, 3 Google and 4 Tencent maps by their URL schemes. Checks ask the
// desktop whether an application takes the address; openings hand it to that
// application and answer, on the main queue, whether the desktop took it.
#pragma once

#include <functional>
#include <string>

class MapTool {
 public:
  using Done = std::function<void(bool)>;

  // Any https address: the desktop always has a browser for it.
  static constexpr const char* kAppleMapCheckUrl = "https://www.openstreetmap.org/";

  // The index of a page's map name; any other name, or none, is 0.
  static int indexOfMapName(const std::string& name);

  static bool cheackMapInstalled(int index);
  static void openMap(int index, Done done);
  // False at once (nothing opened) when a coordinate is empty or the index unknown.
  static void navgationMap(int index, const std::string& startlat, const std::string& startlon,
                           const std::string& endlat, const std::string& endlon, const std::string& from,
                           const std::string& to, Done done);
  // The address a route opens; the empty text where navgationMap answers false.
  // Every value is escaped as a query component, so a name holding "&", "#" or
  // "=" stays a name.
  static std::string routeAddress(int index, const std::string& startlat, const std::string& startlon,
                                  const std::string& endlat, const std::string& endlon, const std::string& from,
                                  const std::string& to);
};
