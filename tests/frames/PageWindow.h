// A web page controller in a navigation controller (its own bar hidden) in a
// shown window, on the headless backend; shared by the page controller tests.
#pragma once

#include <memory>
#include <string>

#include "frames/ViewController.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

inline std::shared_ptr<ViewController> showPageInWindow(plat::WindowPtr& window, plat::headless::HeadlessRunLoop& loop,
                                                        const std::string& beginUrl) {
  auto page = ViewController::make();
  page->setBeginUrl(beginUrl);
  auto nav = std::make_shared<plat::NavigationController>(page);
  nav->setNavigationBarHidden(true, false);
  window = plat::Window::make();
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  loop.runUntilIdle();
  return page;
}

// The scripted web view on top of the page's container.
inline plat::headless::HeadlessWebView& topHeadlessWeb(ViewController& page) {
  return static_cast<plat::headless::HeadlessWebView&>(*page.myWebView()->myWebView());
}
