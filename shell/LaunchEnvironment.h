// What the launch screens need of the frames around them: the root container's
// view, its secondary page and outside browser, the end of the process and the
// web view's user agent. Unset members do nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/View.h"

struct LaunchEnvironment {
  std::function<plat::View*()> rootView;                    // the root container's view
  std::function<void(const std::string& url)> openInApp;    // the secondary page
  std::function<void(const std::string& url)> openOutside;  // the outside browser
  std::function<void()> exitProcess;                        // ends the process with 0
  std::function<std::string()> userAgent;                   // the web view's user agent
};
