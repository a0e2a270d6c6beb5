#include "platform/ui/Window.h"
#include "shell/VersionCheck.h"
#include "web/PWKWebView.h"

void PWKWebView::checkVersionAndStoreVersion() {
  // The alert goes on the root of the container's window; outside a window there is none.
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  VersionCheck::checkVersion([weak]() -> plat::ViewController* {
    auto self = weak.lock();
    plat::Window* window = self ? self->window() : nullptr;
    return window ? window->rootViewController() : nullptr;
  });
}
