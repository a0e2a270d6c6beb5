// What a web container asks of the app's frames: the root container's page
// presets and page-wide choices (the ones that bridge rows make lasting), the
// tab bar of the container's host, native pages, and the start image. The
// frames implement it and hand it down at start-up (PWKWebView::setRoot).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

class PWKWebView;

class PWKWebViewRoot {
 public:
  virtual ~PWKWebViewRoot() = default;

  // Page presets: the preset of the list that matches the whole address (the
  // first one, or with `last` the last one); null for none.
  virtual const plat::Value* pagePreset(const std::string& address, bool last) = 0;
  virtual bool hasPresets() = 0;

  // The root container's page-wide state. The bars' lasting choice is none
  // where there is nobody to keep it: the bars stay as they are then.
  virtual std::optional<std::string> foreverOrientation() = 0;
  virtual std::optional<bool> showNavBar() = 0;
  virtual std::optional<bool> showTabBar() = 0;
  virtual void setScreenOrientation(int orientation) = 0;
  virtual void setShowTabBar(bool show) = 0;
  virtual void setShowNavBar(bool show) = 0;
  virtual void setForeverOrientation(std::optional<std::string> code) = 0;
  virtual void setSBarHidden(bool hidden) = 0;
  virtual void setCurrentSBarHidden(bool hidden) = 0;
  virtual void setSwipeFun(int mode) = 0;
  // The swipe mode (1: history pans and the closing pan), whether the status
  // bar is to stay hidden, whether the screen is notched.
  virtual int swipeFun() = 0;
  virtual bool currentSBarHidden() = 0;
  virtual bool isNotchScreen() = 0;
  // The last reported network type (network watching).
  virtual std::optional<std::string> networkType() = 0;
  virtual void setNetworkType(const std::string& type) = 0;

  // The tab bar of the container's host. Its lasting alpha (0 without a tab bar).
  virtual double tabAlpha(PWKWebView& container) = 0;
  // Selects a tab as a touch on its button would; false when the host has no
  // such tab bar (the platform's selection is used then).
  virtual bool selectTab(PWKWebView& container, std::size_t index) = 0;
  // The background colour of the host's tab bar view; none without a tab bar.
  virtual std::optional<plat::Color> tabBarBackgroundColor(PWKWebView& container) = 0;
  // Puts the tab bar's lasting alpha and colour back after a page-only change;
  // at page start a lasting colour also comes back when only the alpha changed.
  virtual void restoreTabBar(PWKWebView& container, bool pageStart) = 0;
  // At page start: the status bar back to the root container's lasting choice
  // when a page changed it (only while the container is taller than wide).
  virtual void restoreStatusBar(PWKWebView& container) = 0;

  // Takes over a link that is a native page (selects its tab or pushes the
  // page) and answers true; false for an ordinary web link.
  virtual bool openNativePage(PWKWebView& container, const std::string& link) = 0;

  // The launch: a page far enough along reports that its first content is
  // ready (the completion gets true once the start image has gone), and
  // whether the start image has gone by itself.
  virtual void hiddenLunchImageWithResult(std::function<void(bool)> result) = 0;
  virtual bool launchImageGone() = 0;
};

// The answers without frames (a container on its own, as in the web
// container's tests): no presets, no fixed orientation, bars left as they are,
// no tab bar, no native pages, no start image. Tests derive from it to watch a
// seam.
class PWKWebViewNoRoot : public PWKWebViewRoot {
 public:
  const plat::Value* pagePreset(const std::string&, bool) override { return nullptr; }
  bool hasPresets() override { return false; }
  std::optional<std::string> foreverOrientation() override { return std::nullopt; }
  std::optional<bool> showNavBar() override { return std::nullopt; }
  std::optional<bool> showTabBar() override { return std::nullopt; }
  void setScreenOrientation(int) override {}
  void setShowTabBar(bool) override {}
  void setShowNavBar(bool) override {}
  void setForeverOrientation(std::optional<std::string>) override {}
  void setSBarHidden(bool) override {}
  void setCurrentSBarHidden(bool) override {}
  void setSwipeFun(int) override {}
  int swipeFun() override { return 0; }
  bool currentSBarHidden() override { return false; }
  bool isNotchScreen() override { return false; }
  std::optional<std::string> networkType() override { return std::nullopt; }
  void setNetworkType(const std::string&) override {}
  double tabAlpha(PWKWebView&) override { return 0; }
  bool selectTab(PWKWebView&, std::size_t) override { return false; }
  std::optional<plat::Color> tabBarBackgroundColor(PWKWebView&) override { return std::nullopt; }
  void restoreTabBar(PWKWebView&, bool) override {}
  void restoreStatusBar(PWKWebView&) override {}
  bool openNativePage(PWKWebView&, const std::string&) override { return false; }
  void hiddenLunchImageWithResult(std::function<void(bool)>) override {}
  bool launchImageGone() override { return false; }
};
