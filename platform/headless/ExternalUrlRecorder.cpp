/*
 * Routes the process's external address opener and checker to one recorder, which both reach
 * through a weak pointer and which answers by the address's scheme.
 */
#include "platform/headless/ExternalUrlRecorder.h"

#include "platform/web/WebTypes.h"

namespace plat::headless {

std::shared_ptr<ExternalUrlRecorder> ExternalUrlRecorder::install() {
  auto recorder = std::make_shared<ExternalUrlRecorder>();
  std::weak_ptr<ExternalUrlRecorder> weak = recorder;
  setExternalUrlOpener([weak](const std::string& url, ExternalUrlCompletion completion) {
    auto r = weak.lock();
    const bool taken = r && r->open(url);
    if (completion) completion(taken);
  });
  setExternalUrlChecker([weak](const std::string& url) {
    auto r = weak.lock();
    return r && r->handled_.contains(urlScheme(url));
  });
  return recorder;
}

bool ExternalUrlRecorder::open(const std::string& url) {
  // Recorded before the answer, so refused addresses are listed too.
  opened_.push_back(url);
  return handled_.contains(urlScheme(url));
}

}  // namespace plat::headless
