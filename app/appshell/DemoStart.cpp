#include "app/appshell/DemoStart.h"

#include "platform/foundation/Log.h"
#include "platform/web/WebView.h"
#include "shell/GetPlist.h"

namespace appshell {

namespace {
const DeviceProfile kProfiles[] = {
    {"iphone8", {375, 667}, 2, 20},
    {"iphonex", {375, 812}, 3, 44},
};
constexpr const char* kDemoSite = "http://127.0.0.1:47811/";

struct DemoShell : Shell, plat::WebNavigationDelegate {
  std::shared_ptr<plat::View> root;
  std::shared_ptr<plat::WebView> web;
  void didFailProvisionalNavigation(plat::WebView& w, const plat::WebError& e) override {
    plat::logf("load of %s failed: %s %d %s", e.failingUrl.c_str(), e.domain.c_str(), e.code, e.description.c_str());
    (void)w;
  }
  void didFinishNavigation(plat::WebView& w) override { plat::logf("loaded %s", w.url().c_str()); }
};
}  // namespace

const DeviceProfile* deviceProfile(const std::string& name) {
  for (const auto& p : kProfiles)
    if (name == p.name) return &p;
  return nullptr;
}

std::unique_ptr<Shell> startShell(plat::gtk::GtkAppWindow& window, const DeviceProfile& device) {
  auto shell = std::make_shared<DemoShell>();
  shell->root = plat::View::make(plat::Rect(0, 0, device.points.width, device.points.height));
  shell->root->setBackgroundColor(plat::Color::white());
  shell->web = plat::WebView::create(
      plat::Rect(0, device.statusBar, device.points.width, device.points.height - device.statusBar));
  shell->root->addSubview(shell->web);
  shell->web->setNavigationDelegate(shell);
  std::string start = GetPlist::getObjectFormKey("MainUrl").asString();
  shell->web->load(plat::URLRequest(start.empty() ? std::string(kDemoSite) : start));
  window.setRoots([root = shell->root] { return std::vector<std::shared_ptr<plat::View>>{root}; });

  struct Holder : Shell {
    std::shared_ptr<DemoShell> shell;
  };
  auto h = std::make_unique<Holder>();
  h->shell = shell;
  return h;
}

}  // namespace appshell
