/*
 * Start-up finishes and the app becomes active before the loop begins; without a loop the exit
 * code is 0.
 */
#include "shell/ApplicationMain.h"

#include "shell/Appenter.h"

int ApplicationMain(const plat::Value& launchOptions, const std::function<int()>& runLoop,
                    std::shared_ptr<AppenterPlatform> platform) {
  Appenter delegate(std::move(platform));
  delegate.application(launchOptions);
  delegate.applicationDidBecomeActive();
  int code = runLoop ? runLoop() : 0;
  delegate.applicationWillTerminate();
  return code;
}
