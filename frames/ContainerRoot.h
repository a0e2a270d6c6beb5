// The frames' answers to the web containers: the shared root container's page
// presets and page-wide state, the tab bar of a container's host, the native
// pages of the router and the launch's start image.
// ViewController::installContainerHooks hands one down to the containers.
#pragma once

#include "web/PWKWebViewRoot.h"

class ContainerRoot : public PWKWebViewRoot {
 public:
  const plat::Value* pagePreset(const std::string& address, bool last) override;
  bool hasPresets() override;
  std::optional<std::string> foreverOrientation() override;
  std::optional<bool> showNavBar() override;
  std::optional<bool> showTabBar() override;
  void setScreenOrientation(int orientation) override;
  void setShowTabBar(bool show) override;
  void setShowNavBar(bool show) override;
  void setForeverOrientation(std::optional<std::string> code) override;
  void setSBarHidden(bool hidden) override;
  void setCurrentSBarHidden(bool hidden) override;
  void setSwipeFun(int mode) override;
  int swipeFun() override;
  bool currentSBarHidden() override;
  bool isNotchScreen() override;
  std::optional<std::string> networkType() override;
  void setNetworkType(const std::string& type) override;
  double tabAlpha(PWKWebView& container) override;
  bool selectTab(PWKWebView& container, std::size_t index) override;
  std::optional<plat::Color> tabBarBackgroundColor(PWKWebView& container) override;
  void restoreTabBar(PWKWebView& container, bool pageStart) override;
  void restoreStatusBar(PWKWebView& container) override;
  bool openNativePage(PWKWebView& container, const std::string& link) override;
  void hiddenLunchImageWithResult(std::function<void(bool)> result) override;
  bool launchImageGone() override;
};
