/*
 * Builds the controller that stands at the root of the app and the web pages opened later. The
 * start-up gets makeMainController from install and calls it with a plan: the tab layout yields
 * the tab bar, any other plan one web page dressed by makeMainPage. makeStyledWebPage fills a plan
 * from the configuration and goes through makeMainPage too, so the bar look is applied in one
 * place.
 */
#include "frames/MainPageFactory.h"

#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "frames/FramesStartup.h"
#include "frames/GXViewController.h"
#include "platform/ui/NavigationController.h"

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
  if (plan.tabBar) return std::make_shared<GXViewController>();
  auto nav = std::make_shared<plat::NavigationController>(makeMainPage(plan));
  nav->setNavigationBarHidden(true, false);
  return nav;
}

// The plan gets no start address here, so the caller sets one on the returned page, as
// RoutingPageFrames::webPageForLink does.
std::shared_ptr<ViewController> MainPageFactory::makeStyledWebPage() {
  MainControllerPlan style;
  style.titleColorText = GetPlist::enumText("NavBarTitleColor");
  style.navBackgroundType = GetPlist::enumText("navBackgroundType");
  style.navBarAlpha = GetPlist::floatValue("NavBarAlpha");
  // The colour is read just for type "0", the one case in which makeMainPage uses it.
  if (style.navBackgroundType == "0") style.navBarBgColorText = GetPlist::enumText("NavBarBgColor");
  return makeMainPage(style);
}
