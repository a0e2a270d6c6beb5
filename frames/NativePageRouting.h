// Links to native pages, taken over from the web container's navigation: a link
// that a tab shows selects that tab; any other native link pushes a new page
// with the link's parameter on the container's navigation stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frames/PrimitiveTool.h"
#include "pages/NativePage.h"
#include "platform/ui/ViewController.h"

class PWKWebView;

// The frames' side of the native pages: the tab bar, the router, web and about
// pages, the side menu, the configured browser, the launch image and the process.
class RoutingPageFrames : public NativePageFrames {
 public:
  void tabBarHidden(NativePage& page, bool hidden) override;
  int tabIndexOfLink(NativePage& page, const std::string& link) override;
  void selectTab(NativePage& page, int index) override;
  plat::ViewControllerPtr nativePageForLink(const std::string& link) override;
  plat::ViewControllerPtr webPageForLink(const std::string& link) override;
  void toggleSideMenu(NativePage& page) override;
  plat::ViewControllerPtr makeAboutPage() override;
  void openInBrowser(const std::string& url) override;
  void launchImageReady() override;
  void exitApp() override;
  void cleanTrash() override;
};

class NativePageRouting {
 public:
  // Hands the native pages their frames (RoutingPageFrames).
  static void install();
  // True when the link is a native page (the container then cancels its load).
  static bool openNativePage(PWKWebView& container, const std::string& link);
  // A new page of that kind with its parameter.
  static plat::ViewControllerPtr makePage(NativePageKind kind, const std::string& param);
  // The tab addresses of the configured tab bar, trimmed as the router trims links.
  static std::vector<std::string> tabUrls();
};
