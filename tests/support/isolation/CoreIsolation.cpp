// The shell's shared state after each test of a program that links it: the
// configuration store, the root container, the start-up and version-check
// runs, the hooks and services the fixtures install, the location and purchase singletons,
// the address book's permission, the picture cache and the device stand-ins.
#include "base/GetPlist.h"
#include "frames/FramesStartup.h"
#include "frames/LeftViewController.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "pages/NativePage.h"
#include "platform/device/Pedometer.h"
#include "platform/device/SystemQueries.h"
#include "services/AddressBookTool.h"
#include "services/BaiduLocation.h"
#include "services/IAPManager.h"
#include "services/ImageCache.h"
#include "services/NetAccessModel.h"
#include "services/TencentLocation.h"
#include "services/getLocationModel.h"
#include "shell/Appenter.h"
#include "shell/VersionCheck.h"
#include "tests/support/isolation/Isolation.h"
#include "web/PWKWebView.h"

namespace testsupport {

void resetSharedState() {
  SliderViewController::resetShared();
  resetPlatformState();
  PWKWebView::resetDelegates();
  ViewController::hooks() = {};
  SliderViewController::hooks() = {};
  SliderViewController::setServices(nullptr);
  LeftViewController::setServices(nullptr);
  Appenter::hooks() = {};
  Appenter::setFrames(nullptr);
  VersionCheck::hooks() = {};
  NativePage::setFrames(nullptr);
  FramesStartup::reset();
  VersionCheck::resetRun();
  NetAccessModel::reset();
  getLocationModel::resetShared();
  BaiduLocation::resetShared();
  TencentLocation::resetShared();
  IAPManager::resetShared();
  AddressBookTool& book = AddressBookTool::shareAddressBookTool();
  book.setAuthorization(AddressBookTool::Authorization::Authorized);
  book.setPromptAnswer(true);
  ImageCache::shared().clearMemory();
  plat::Pedometer::setFactory({});
  plat::BiometricContext::setFactory({});
  GetPlist::reset();
}

}  // namespace testsupport
