#include "frames/FramesStartup.h"

#include "frames/LeftViewController.h"
#include "frames/NativePageRouting.h"
#include "frames/PageServices.h"
#include "frames/PrimitiveTool.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "platform/ui/AlertController.h"
#include "shell/LaunchScreens.h"
#include "web/GetCSSManager.h"
#include "web/GetUserAgentObject.h"
#include "web/PWKWebView.h"

namespace {

plat::WindowPtr& windowSlot() {
  static plat::WindowPtr w;
  return w;
}

// The controller that presents next: the root, or what it presents, outermost.
plat::ViewController* topmostPresenter() {
  plat::ViewController* top = SliderViewController::sharedSliderController().get();
  while (top->presentedViewController()) top = top->presentedViewController();
  return top;
}

plat::ViewControllerPtr plainMainController(const MainControllerPlan&) {
  auto vc = plat::ViewController::make();
  vc->view()->setBackgroundColor(plat::Color::white());
  return vc;
}

// The frames' side of the start-up: the router's patterns, the window and the
// root, and what open-URL and pushes show over the root.
class StartupFrames : public AppenterFrames {
 public:
  explicit StartupFrames(FramesStartup::MainControllerFactory makeMain) : makeMain_(std::move(makeMain)) {}
  void registerNativePattern(const std::string& text) override { PrimitiveTool::shareInstance().registerPattern(text); }
  void buildWindowAndRoot(Appenter&, const RootPlan& plan) override {
    FramesStartup::buildWindowAndRoot(plan, makeMain_);
  }
  // Addresses from other apps and page pushes open in the secondary page over the
  // root; push alerts are presented by it. From the topmost presented controller:
  // a page or alert may already be up.
  void presentSecondaryPage(const std::string& url, const std::optional<std::string>& title) override {
    plat::ViewControllerPtr page = SliderViewController::makeSecondaryPage(url, title);
    if (page) topmostPresenter()->presentViewController(page, true);
  }
  // An alert lies over what is shown (the presenter's view stays under it).
  void presentAlert(std::shared_ptr<plat::AlertController> alert) override {
    topmostPresenter()->presentViewController(alert, true);
  }

 private:
  FramesStartup::MainControllerFactory makeMain_;
};

// What the launch screens use of the root container: its view, its secondary
// page and outside browser, the end of the process and the user agent.
class RootLaunchEnvironment : public LaunchEnvironment {
 public:
  plat::View* rootView() override {
    auto slider = SliderViewController::sharedSliderController();
    return slider->isViewLoaded() ? slider->view() : nullptr;
  }
  void openInApp(const std::string& url) override {
    SliderViewController::sharedSliderController()->goToQRVCWithURL(url);
  }
  void openOutside(const std::string& url) override {
    SliderViewController::sharedSliderController()->openUseBrowserWithUrl(url);
  }
  void exitProcess() override {
    if (ViewController::hooks().exitApp)
      ViewController::hooks().exitApp();
    else
      std::exit(0);
  }
  std::string userAgent() override { return GetUserAgentObject().getUserAgentString(); }
};

}  // namespace

void FramesStartup::install(MainControllerFactory makeMain) {
  ViewController::installContainerHooks();
  NativePageRouting::install();
  Appenter::setFrames(std::make_shared<StartupFrames>(std::move(makeMain)));
  // The side menu's share panel, system share sheet and share apps' checks,
  // and the root container's secondary page, version check and outside
  // browser (where nothing has handed its own down).
  if (!LeftViewController::hasServices()) LeftViewController::setServices(std::make_shared<AppLeftMenuServices>());
  if (!SliderViewController::hasServices()) SliderViewController::setServices(std::make_shared<AppSliderServices>());
  // A page's share function opens the container's link share panel.
  if (!PageServices::shared().presentSharePanel)
    PageServices::shared().presentSharePanel = [](PWKWebView& container, const ShareMsg& msg) {
      container.jsShareMsg(msg);
    };
  GetCSSManager::install();
}

void FramesStartup::installLaunchScreens() {
  SliderViewController::hooks().launchDelegate = [](std::function<void()> addFloatingButton) {
    return std::make_shared<LaunchScreens>(std::make_shared<RootLaunchEnvironment>(), std::move(addFloatingButton));
  };
}

void FramesStartup::buildWindowAndRoot(const RootPlan& plan, const MainControllerFactory& makeMain) {
  plat::WindowPtr window = plat::Window::make();
  window->setBackgroundColor(plat::Color::white());
  windowSlot() = window;

  auto slider = SliderViewController::sharedSliderController();
  auto left = plat::ViewController::make<LeftViewController>();
  slider->setLeftVC(left);
  slider->setCanShowLeft(plan.geometry.canShowLeft);
  slider->setMainVC(makeMain ? makeMain(plan.main) : plainMainController(plan.main));

  slider->applyGeometry(plan.geometry);
  left->setStyle(plan.geometry.leftStyle);
  left->setContenViewWidth(plan.geometry.contenViewWidth);

  // The menu's restyling while it slides: its content view moves and scales, and
  // in style 1 its background dims.
  const SideMenuGeometry g = plan.geometry;
  std::weak_ptr<LeftViewController> weakLeft = left;
  slider->setChangeLeftView([weakLeft, g](double scale, double offset) {
    auto menu = weakLeft.lock();
    if (!menu) return;
    LeftViewChange c = Appenter::leftViewChange(g, scale, offset);
    if (c.backgroundAlpha) menu->view()->setBackgroundColor(plat::Color::black().withAlpha(*c.backgroundAlpha));
    menu->contentView()->setTransform(c.transform);
    menu->setContentViewX(c.ContentViewX);
  });

  window->setRootViewController(slider);
  window->makeKeyAndVisible();
}

const plat::WindowPtr& FramesStartup::window() { return windowSlot(); }

void FramesStartup::reset() {
  if (auto& w = windowSlot()) w->setRootViewController(nullptr);
  windowSlot().reset();
}
