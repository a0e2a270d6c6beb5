// The application run that the executable's main hands over to: makes the one
// application delegate, finishes launching, runs the backend's loop until it
// ends, then lets the delegate terminate (saving its template store).
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Value.h"
#include "shell/AppenterPlatform.h"

// `runLoop` runs the main loop and answers the process's exit code.
int ApplicationMain(const plat::Value& launchOptions, const std::function<int()>& runLoop,
                    std::shared_ptr<AppenterPlatform> platform = nullptr);
