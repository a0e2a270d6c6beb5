// The replies that the start of the app reads from the maker's servers, from
// arbitrary bytes: the version and style check (its style settings, its update
// alert), the store's lookup, and the splash ad (what shows, what is cached for
// the next launch). Any reply is handled or refused, never a crash.
#include <memory>
#include <string>
#include <utility>

#include "base/DataRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Window.h"
#include "shell/LaunchSequence.h"
#include "shell/SplashAdvertising.h"
#include "shell/VersionCheck.h"
#include "tests/fuzz/FuzzApp.h"

namespace {

// The splash ad needs only the root's view; it opens and ends nothing here.
class RootOnly : public LaunchEnvironment {
 public:
  explicit RootOnly(std::shared_ptr<plat::ViewController> root) : root_(std::move(root)) {}
  plat::View* rootView() override { return root_->view(); }
  void openInApp(const std::string&) override {}
  void openOutside(const std::string&) override {}
  void exitProcess() override {}
  std::string userAgent() override { return {}; }

 private:
  std::shared_ptr<plat::ViewController> root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUpApp();
  const std::string_view input = fuzz::text(data, size);
  static const std::shared_ptr<plat::Window> window = [] {
    auto w = plat::Window::make();
    w->makeKeyAndVisible();
    return w;
  }();
  auto root = plat::ViewController::make();
  window->setRootViewController(root);
  const VersionCheck::Presenter presenter = [root]() -> plat::ViewController* { return root.get(); };

  // The store lookup reads the body itself.
  VersionCheck::resetRun();
  VersionCheck::connection(std::string(input), presenter);

  plat::HttpResponse response;
  response.status = 200;
  response.contentType = "application/json";
  response.body = std::string(input);
  plat::Value reply;
  if (!plat::readJsonReply(response, DataRequest::postAcceptedContentTypes(), &reply)) {
    VersionCheck::resetRun();
    VersionCheck::handleReply(reply, presenter);

    auto launch = LaunchSequence::make(nullptr);
    launch->addFunction(*root->view());
    auto splash = std::make_shared<SplashAdvertising>(std::make_shared<RootOnly>(root));
    splash->splashReply(*launch, reply);
    fuzz::runMainLoop();
    splash->stopAdvVideoPlay();
  }
  window->setRootViewController(nullptr);
  fuzz::runMainLoop();
  return 0;
}
