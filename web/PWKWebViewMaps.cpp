// The map hand-off for the page: whether a map app is there, opening it, and
// handing it a driving route. Each operation tests the map switch itself and
// answers MapResult: {"code": "1" or "0", "mapType": the page's map name}.
#include "services/MapTool.h"
#include "web/BridgeMethodTable.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// The switch of the map rows, as their operations test it.
const FeatureSwitch& mapSwitch() {
  static const FeatureSwitch sw = BridgeMethodTable::find("checkMap")->operationSwitch;
  return sw;
}

std::string mapResult(bool ok, const std::string& mapType) {
  plat::Value result = plat::Value::dictionary();
  result["code"] = ok ? "1" : "0";
  result["mapType"] = mapType;
  std::string text = PWKWebView::dataTOjsonString(result);
  std::erase(text, '\n');
  return text;
}

}  // namespace

void PWKWebView::cheackMapInstalled(const std::string& mapType, const std::string& callback) {
  if (!dispatch_.passesSwitch(mapSwitch())) return;
  const bool ok = MapTool::cheackMapInstalled(MapTool::indexOfMapName(mapType));
  JSSDKManager::callBackWebView(myWebView(), callback, mapResult(ok, mapType));
}

void PWKWebView::openMap(const std::string& mapType, const std::string& callback) {
  if (!dispatch_.passesSwitch(mapSwitch())) return;
  std::weak_ptr<PWKWebView> weak = self();
  MapTool::openMap(MapTool::indexOfMapName(mapType), [weak, mapType, callback](bool ok) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, mapResult(ok, mapType));
  });
}

void PWKWebView::navgationMap(const std::string& mapType, const std::string& startlat, const std::string& startlon,
                              const std::string& endlat, const std::string& endlon, const std::string& from,
                              const std::string& to, const std::string& callback) {
  if (!dispatch_.passesSwitch(mapSwitch())) return;
  std::weak_ptr<PWKWebView> weak = self();
  MapTool::navgationMap(MapTool::indexOfMapName(mapType), startlat, startlon, endlat, endlon, from, to,
                        [weak, mapType, callback](bool ok) {
                          if (auto c = weak.lock())
                            JSSDKManager::callBackWebView(c->myWebView(), callback, mapResult(ok, mapType));
                        });
}
