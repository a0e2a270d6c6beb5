#include "frames/NativePageRouting.h"

#include "frames/GXViewController.h"
#include "pages/ClassificationListViewController.h"
#include "pages/ListViewController.h"
#include "pages/MainViewController.h"
#include "pages/PersonViewController.h"
#include "platform/ui/NavigationController.h"
#include "shell/GetPlist.h"
#include "web/PWKWebView.h"

void NativePageRouting::install() {
  PWKWebView::hooks().openNativePage = &NativePageRouting::openNativePage;
  NativePage::hooks().tabBarHidden = [](NativePage& page, bool hidden) {
    if (GXViewController* tabs = GXViewController::of(&page)) tabs->tabBarHidden(hidden);
  };
}

std::vector<std::string> NativePageRouting::tabUrls() {
  std::vector<std::string> urls;
  const plat::Value& items = GetPlist::getObjectFormKey("Tabbar");
  for (const plat::Value& item : items.asArray())
    urls.push_back(PrimitiveTool::stringInterceptLink(item["btn_url"].asString()).value_or(""));
  return urls;
}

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

bool NativePageRouting::openNativePage(PWKWebView& container, const std::string& link) {
  std::optional<NativeRoute> route = PrimitiveTool::routeOfLink(link);
  if (!route) return false;
  plat::ViewController* host = container.viewController();
  std::vector<std::string> tabs;
  if (GXViewController* bar = GXViewController::of(host)) {
    // The tabs as the bar built them, so a position is a button's.
    for (const ButtonDataModel& m : bar->bottomItems()) tabs.push_back(m.btn_url.value_or(""));
  } else if (host && host->tabBarController() && GetPlist::isOn("is_bottom_menu")) {
    tabs = tabUrls();
  }
  const int tab = PrimitiveTool::numOfPrimitiveWithLink(link, tabs.empty() ? nullptr : &tabs);
  if (tab != PrimitiveTool::kNoTab) {
    container.jumpTabNum(tab);
    return true;
  }
  if (plat::NavigationController* nav = host ? host->navigationController() : nullptr)
    nav->pushViewController(makePage(route->kind, route->param), true);
  return true;
}
