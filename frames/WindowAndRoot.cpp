/*
 * Builds the app window from a layout plan and holds it until the run ends. install() has to come
 * before the application delegate's window step, since it puts buildWindowAndRoot into the
 * delegate's hooks. That step makes the page, wraps it in a navigation controller, shows the
 * window and stores it in one shared slot, which window() reads and close() empties.
 */
#include "frames/WindowAndRoot.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/ColorExtras.h"
#include "shell/GetPlist.h"

namespace {
// The slot is made empty on first use, so window() and close() also work before a window is built.
std::shared_ptr<plat::Window>& appWindow() {
  static std::shared_ptr<plat::Window> w;
  return w;
}
}  // namespace

void WindowAndRoot::install() { Appenter::hooks().buildWindowAndRoot = &WindowAndRoot::buildWindowAndRoot; }

const std::shared_ptr<plat::Window>& WindowAndRoot::window() { return appWindow(); }

void WindowAndRoot::close() {
  if (auto& w = appWindow()) {
    // The root is dropped first, so the window lets its controllers go even if something else
    // still holds the window.
    w->setRootViewController(nullptr);
    w->setHidden(true);
    w.reset();
  }
}

std::shared_ptr<ViewController> WindowAndRoot::makeMainPage(const MainControllerPlan& plan) {
  auto page = ViewController::make();
  page->setTitleColor(ColorExtras::colorWithHexColourText(plat::Value(plan.titleColorText), 1));
  if (plan.navBackgroundType == "0")
    page->setNavBgColor(ColorExtras::colorWithHexColourText(plat::Value(plan.navBarBgColorText), plan.navBarAlpha));
  // A bar image ("1") is put on the bar by the page itself when its view loads.
  page->setBeginUrl(plan.beginUrl.isString() ? plan.beginUrl.asString() : std::string());
  return page;
}

std::shared_ptr<plat::ViewController> WindowAndRoot::makeRootController(const RootPlan& plan) {
  auto page = makeMainPage(plan.main);
  if (plan.main.tabBar) {
    // No tab bar can be built yet: its place is taken by the start page.
    plat::log("WindowAndRoot: the tab bar layout is not available; showing the start page");
    // Replaces the start address that makeMainPage took from the plan.
    page->setBeginUrl(GetPlist::getObjectFormKey("MainUrl").asString());
    page->setLoadUrl(true);
  }
  auto nav = std::make_shared<plat::NavigationController>(page);
  nav->setNavigationBarHidden(true, false);
  return nav;
}

void WindowAndRoot::buildWindowAndRoot(Appenter&, const RootPlan& plan) {
  auto window = plat::Window::make();
  window->setBackgroundColor(plat::Color::white());
  window->setRootViewController(makeRootController(plan));
  window->makeKeyAndVisible();
  appWindow() = window;
}
