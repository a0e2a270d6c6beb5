/*
 * Joins the native pages and the web container to the tab bar, the navigation stack and the
 * router. Native pages ask through RoutingPageFrames, step by step: tab position, tab change, new
 * page. The web container calls openNativePage, which does the whole decision in one call. Both
 * ways take the route and the tab position from PrimitiveTool and the controller from makePage,
 * and the tabs are read afresh on each call, so no state is kept here.
 */
#include "frames/NativePageRouting.h"

#include "base/GetPlist.h"
#include "frames/AboutViewController.h"
#include "frames/GXViewController.h"
#include "frames/MainPageFactory.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "pages/ClassificationListViewController.h"
#include "pages/ListViewController.h"
#include "pages/MainViewController.h"
#include "pages/PersonViewController.h"
#include "platform/ui/NavigationController.h"
#include "web/PWKWebView.h"

void RoutingPageFrames::tabBarHidden(NativePage& page, bool hidden) {
  if (GXViewController* tabs = GXViewController::of(&page)) tabs->tabBarHidden(hidden);
}

int RoutingPageFrames::tabIndexOfLink(NativePage& page, const std::string& link) {
  // A button without an address adds an empty string instead of being skipped, so a position in
  // this list stays the button's position. With buttons "/a", none and "/b", the link "/b/" is
  // trimmed to "/b" and gives 2. Without a bar the list stays empty, is passed as null and gives
  // kNoTab.
  std::vector<std::string> tabs;
  if (GXViewController* bar = GXViewController::of(&page))
    for (const ButtonDataModel& m : bar->bottomItems()) tabs.push_back(m.btn_url.value_or(""));
  return PrimitiveTool::numOfPrimitiveWithLink(link, tabs.empty() ? nullptr : &tabs);
}

// The index is passed on as it comes, so the caller has to sort out kNoTab before calling.
void RoutingPageFrames::selectTab(NativePage& page, int index) {
  if (GXViewController* bar = GXViewController::of(&page)) bar->selectedIndex(static_cast<std::size_t>(index));
}

// The router of the frames decides, the category page included.
plat::ViewControllerPtr RoutingPageFrames::nativePageForLink(const std::string& link) {
  std::optional<NativeRoute> route = PrimitiveTool::routeOfLink(link);
  if (!route) return nullptr;
  plat::ViewControllerPtr page = NativePageRouting::makePage(route->kind, route->param);
  // The page gets the whole link as it was opened, besides the parameter that the router cut from
  // it.
  if (auto* native = dynamic_cast<NativePage*>(page.get())) native->setOpeningLink(link);
  return page;
}

plat::ViewControllerPtr RoutingPageFrames::webPageForLink(const std::string& link) {
  std::shared_ptr<ViewController> page = MainPageFactory::makeStyledWebPage();
  page->setBeginUrl(link);
  page->setLoadUrl(true);
  return page;
}

// Climbs from the tab bar controller, or from the page's parent when there is none, to the nearest
// SliderViewController. If the chain ends without one, nothing happens.
void RoutingPageFrames::toggleSideMenu(NativePage& page) {
  plat::ViewController* vc = page.tabBarController() ? static_cast<plat::ViewController*>(page.tabBarController())
                                                     : page.parentViewController();
  for (; vc; vc = vc->parentViewController())
    if (auto* slider = dynamic_cast<SliderViewController*>(vc)) return slider->showLeftViewController();
}

plat::ViewControllerPtr RoutingPageFrames::makeAboutPage() {
  return plat::ViewControllerPtr(AboutViewController::make());
}

void RoutingPageFrames::openInBrowser(const std::string& url) { ViewController::openInConfiguredBrowser(url); }

void RoutingPageFrames::launchImageReady() {
  if (auto slider = SliderViewController::sharedSliderController()) slider->hiddenLunchImageWithResult({});
}

// An installed hook replaces the exit altogether. Without one, std::exit ends the process with
// status 0; static objects are destroyed, but locals on the stack are not.
void RoutingPageFrames::exitApp() {
  if (ViewController::hooks().exitApp)
    ViewController::hooks().exitApp();
  else
    std::exit(0);
}

void RoutingPageFrames::cleanTrash() { ViewController::cleanTrash(); }

void NativePageRouting::install() { NativePage::setFrames(std::make_shared<RoutingPageFrames>()); }

// Keeps one entry per configured item, empty where the address is empty, so that an index here is
// the item's place in the configuration. An address "/home/" comes out as "/home", the form the
// router compares with.
std::vector<std::string> NativePageRouting::tabUrls() {
  std::vector<std::string> urls;
  const plat::Value& items = GetPlist::getObjectFormKey("Tabbar");
  for (const plat::Value& item : items.asArray())
    urls.push_back(PrimitiveTool::stringInterceptLink(item["btn_url"].asString()).value_or(""));
  return urls;
}

// A kind added to the enum needs its own case here: there is no default, and `page` is used right
// after the switch.
plat::ViewControllerPtr NativePageRouting::makePage(NativePageKind kind, const std::string& param) {
  std::shared_ptr<NativePage> page;
  switch (kind) {
    case NativePageKind::Main:
      page = std::make_shared<MainViewController>();
      break;
    case NativePageKind::List:
      page = std::make_shared<ListViewController>();
      break;
    case NativePageKind::Member:
      page = std::make_shared<PersonViewController>();
      break;
    case NativePageKind::Linkage:
      page = std::make_shared<ClassificationListViewController>();
      break;
  }
  page->setParam(param);
  return page;
}

// The route is settled before the tabs are looked at. An ordinary web link therefore returns false
// even when a tab has that very address, and the container loads it itself.
bool NativePageRouting::openNativePage(PWKWebView& container, const std::string& link) {
  std::optional<NativeRoute> route = PrimitiveTool::routeOfLink(link);
  if (!route) return false;
  plat::ViewController* host = container.viewController();
  std::vector<std::string> tabs;
  if (GXViewController* bar = GXViewController::of(host)) {
    // The tabs as the bar built them, so a position is a button's.
    for (const ButtonDataModel& m : bar->bottomItems()) tabs.push_back(m.btn_url.value_or(""));
  } else if (host && host->tabBarController() && GetPlist::isOn("is_bottom_menu")) {
    // The host sits in a tab bar controller that GXViewController::of did not find, so the
    // configured addresses stand in for the buttons.
    tabs = tabUrls();
  }
  const int tab = PrimitiveTool::numOfPrimitiveWithLink(link, tabs.empty() ? nullptr : &tabs);
  // A tab that already shows the link is selected and no new page is made, so the route's
  // parameter goes unused in this case.
  if (tab != PrimitiveTool::kNoTab) {
    container.jumpTabNum(tab);
    return true;
  }
  // The result says that the link is native, not that a page was pushed: without a host or a
  // navigation controller nothing is pushed and the answer is still true.
  if (plat::NavigationController* nav = host ? host->navigationController() : nullptr) {
    plat::ViewControllerPtr page = makePage(route->kind, route->param);
    if (auto* native = dynamic_cast<NativePage*>(page.get())) native->setOpeningLink(link);
    nav->pushViewController(std::move(page), true);
  }
  return true;
}
