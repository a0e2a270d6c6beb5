// Linked into every unit test program: after each test (its fixture already
// gone, its loop still installed) the platform's shared state goes back to a
// fresh process's, so that tests pass run in one process in any order: the
// windows a test left (standalone alerts among them) are emptied and hidden,
// a touch in progress is cancelled, no observer of one test hears the next
// one's posts, and the defaults, keychain, build settings, screen and the
// installed stand-ins (the network monitor among them) are reset.
#include <gtest/gtest.h>

#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/KeychainStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/VideoPlayer.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ExternalUrl.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/TouchRouter.h"
#include "platform/ui/Window.h"
#include "tests/support/isolation/Isolation.h"

namespace testsupport {

void resetPlatformState() {
  plat::TouchRouter& touches = plat::TouchRouter::shared();
  if (touches.isTracking())
    touches.touch(plat::TouchPhase::Cancelled, {0, 0}, plat::hasMainLoop() ? plat::mainLoop().now() : 0);
  for (const plat::WindowPtr& window : plat::Window::allWindows()) {
    window->setRootViewController(nullptr);
    for (const auto& view : std::vector<plat::ViewPtr>(window->subviews())) view->removeFromSuperview();
    window->setHidden(true);
  }
  plat::Screen& screen = plat::Screen::main();
  screen.setProfile("iphone8");
  screen.setOrientation(plat::Orientation::Portrait);
  screen.setStatusBarHidden(false);
  screen.setStatusBarStyle(plat::StatusBarStyle::Default);
  screen.setReportsMode(true);
  screen.setBrightness(0.5);
  plat::NotificationCenter::defaultCenter().removeAllObservers();
  plat::UserDefaults::resetStandard();
  plat::KeychainStore::resetShared();
  plat::BuildSettings::reset();
  plat::NetworkMonitor::install(nullptr);  // back to the reachable default
  plat::setNetworkSettingsOpener({});
  plat::ShareSheet::setPresenter({});
  plat::ShareSheet::clearPresented();
  plat::ImagePickerController::setChooser({});
  plat::VideoPlayer::setFactory({});
  plat::setExternalUrlOpener({});
  plat::setExternalUrlChecker({});
  plat::setSoundSettingsOpener({});
  plat::AlertController::setPresentationObserver({});
}

namespace {

class Isolation : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { resetSharedState(); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
  return true;
}();

}  // namespace

}  // namespace testsupport
