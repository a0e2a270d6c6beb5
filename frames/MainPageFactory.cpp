#include "frames/MainPageFactory.h"

#include "frames/FramesStartup.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/ColorExtras.h"
#include "shell/GetPlist.h"

void MainPageFactory::install() { FramesStartup::install(&MainPageFactory::makeMainController); }

std::shared_ptr<ViewController> MainPageFactory::makeMainPage(const MainControllerPlan& plan) {
  auto page = ViewController::make();
  page->setTitleColor(ColorExtras::colorWithHexColourText(plat::Value(plan.titleColorText), 1));
  if (plan.navBackgroundType == "0")
    page->setNavBgColor(ColorExtras::colorWithHexColourText(plat::Value(plan.navBarBgColorText), plan.navBarAlpha));
  // A bar image ("1") is put on the bar by the page itself when its view loads.
  page->setBeginUrl(plan.beginUrl.isString() ? plan.beginUrl.asString() : std::string());
  return page;
}

plat::ViewControllerPtr MainPageFactory::makeMainController(const MainControllerPlan& plan) {
  auto page = makeMainPage(plan);
  if (plan.tabBar) {
    // No tab bar can be built yet: its place is taken by the start page.
    plat::log("MainPageFactory: the tab bar layout is not available; showing the start page");
    page->setBeginUrl(GetPlist::getObjectFormKey("MainUrl").asString());
    page->setLoadUrl(true);
  }
  auto nav = std::make_shared<plat::NavigationController>(page);
  nav->setNavigationBarHidden(true, false);
  return nav;
}
