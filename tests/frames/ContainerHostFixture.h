// A web page controller shown in a window on the headless backend, with the
// frames' container hooks installed and page presets set on the shared root.
#pragma once

#include <memory>
#include <string>

#include "frames/ContainerRoot.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"
#include "tests/frames/PageWindow.h"

// A page preset of text entries.
inline plat::Value preset(std::initializer_list<std::pair<const char*, const char*>> entries) {
  plat::Value p = plat::Value::dictionary();
  for (auto& [k, v] : entries) p[k] = v;
  return p;
}

class ContainerHostTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::headless::HeadlessWebBackend::install();
    network = plat::headless::HeadlessNetworkMonitor::install();
    plat::Screen& s = plat::Screen::main();
    s.setProfile("iphone8");
    s.setOrientation(plat::Orientation::Portrait);
    s.setStatusBarHidden(false);
    ViewController::installContainerHooks();
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    window.reset();
    loop_->advance(2);
    PWKWebView::resetDelegates();
    SliderViewController::resetShared();
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    ConfigTest::TearDown();
  }
  void configure(const plat::Value& settings) {
    writeSetting(settings);
    newRun();
  }
  static void setPresets(plat::Value list) {
    SliderViewController::sharedSliderController()->setPreloadArray(std::move(list));
  }
  std::shared_ptr<ViewController> show(const std::string& beginUrl = "https://site.example/") {
    page = showPageInWindow(window, *loop_, beginUrl);
    return page;
  }
  static plat::headless::HeadlessWebView& web(ViewController& page) { return topHeadlessWeb(page); }
  static plat::headless::HeadlessWebView& errorWeb(ViewController& page) {
    return static_cast<plat::headless::HeadlessWebView&>(*page.errorWebView());
  }
  // Loads an address in the page's web view up to its provisional start.
  void start(ViewController& page, const std::string& url) {
    web(page).load(plat::URLRequest(url));
    loop_->runUntilIdle();
  }

  // A drag of the page from `from` through the offsets in `to`, not yet released.
  void drag(double from, std::initializer_list<double> to) {
    PWKWebView& c = *page->myWebView();
    plat::WebView& w = *c.myWebView();
    w.setContentOffset({0, from});
    c.scrollViewWillBeginDragging(w);
    for (double y : to) scroll(y);
  }
  void scroll(double y) { web(*page).setContentOffset({0, y}); }
  void release() {
    PWKWebView& c = *page->myWebView();
    c.scrollViewDidEndDragging(*c.myWebView(), false);
  }

  std::shared_ptr<ViewController> page;
  std::shared_ptr<plat::headless::HeadlessNetworkMonitor> network;
  plat::WindowPtr window;
};
