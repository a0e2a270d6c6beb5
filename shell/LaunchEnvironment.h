// What the launch screens need of the frames around them: the root container's
// view, its secondary page and outside browser, the end of the process and the
// web view's user agent. The frames implement it and hand it to the launch
// screens of each run; without one the screens show and open nothing.
#pragma once

#include <string>

#include "platform/ui/View.h"

class LaunchEnvironment {
 public:
  virtual ~LaunchEnvironment() = default;
  virtual plat::View* rootView() = 0;                    // the root container's view
  virtual void openInApp(const std::string& url) = 0;    // the secondary page
  virtual void openOutside(const std::string& url) = 0;  // the outside browser
  virtual void exitProcess() = 0;                        // ends the process with 0
  virtual std::string userAgent() = 0;                   // the web view's user agent
};
