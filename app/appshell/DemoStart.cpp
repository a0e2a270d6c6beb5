/*
 * Opens one window with one web view and loads the configured start address, or a local demo
 * address when none is set. Load results only go to the log, and the returned holder keeps window
 * and web view alive.
 */
#include "app/appshell/DemoStart.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "shell/GetPlist.h"

namespace appshell {

namespace {
constexpr const char* kDemoSite = "http://127.0.0.1:47811/";

struct DemoShell : Shell, plat::WebNavigationDelegate {
  std::shared_ptr<plat::Window> window;
  std::shared_ptr<plat::WebView> web;
  void didFailProvisionalNavigation(plat::WebView&, const plat::WebError& e) override {
    plat::logf("load of %s failed: %s %d %s", e.failingUrl.c_str(), e.domain.c_str(), e.code, e.description.c_str());
  }
  void didFinishNavigation(plat::WebView& w) override { plat::logf("loaded %s", w.url().c_str()); }
};
}  // namespace

std::unique_ptr<Shell> startShell() {
  auto shell = std::make_shared<DemoShell>();
  shell->window = plat::Window::make();
  shell->window->setBackgroundColor(plat::Color::white());
  plat::Rect bounds = plat::Screen::main().bounds();
  double top = plat::Screen::main().statusBarFrame().height();
  double bottom = plat::Screen::main().safeAreaInsets().bottom;
  // Leaves out the status bar and the bottom inset: 667 high with 20 and 0 gives 647.
  shell->web = plat::WebView::create(plat::Rect(0, top, bounds.width(), bounds.height() - top - bottom));
  shell->web->setAutoresizingMask(plat::AutoresizeFill);
  shell->window->addSubview(shell->web);
  shell->window->makeKeyAndVisible();
  // Set before load, so the first navigation already reports to the shell.
  shell->web->setNavigationDelegate(shell);
  std::string start = GetPlist::getObjectFormKey("MainUrl").asString();
  shell->web->load(plat::URLRequest(start.empty() ? std::string(kDemoSite) : start));

  // The shell is shared because it also serves as delegate, while the caller wants a unique_ptr;
  // Holder owns a share of it.
  struct Holder : Shell {
    std::shared_ptr<DemoShell> shell;
  };
  auto h = std::make_unique<Holder>();
  h->shell = shell;
  return h;
}

}  // namespace appshell
