// Links to native pages, taken over from the web container's navigation: a link
// that a tab shows selects that tab; any other native link pushes a new page
// with the link's parameter on the container's navigation stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frames/PrimitiveTool.h"
#include "platform/ui/ViewController.h"

class PWKWebView;

class NativePageRouting {
 public:
  // Sets the web container's native-page hook.
  static void install();
  // True when the link is a native page (the container then cancels its load).
  static bool openNativePage(PWKWebView& container, const std::string& link);
  // A new page of that kind with its parameter.
  static plat::ViewControllerPtr makePage(NativePageKind kind, const std::string& param);
  // The tab addresses of the configured tab bar, trimmed as the router trims links.
  static std::vector<std::string> tabUrls();
};
