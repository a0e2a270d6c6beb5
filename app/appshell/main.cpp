// appshell: the shell on the desktop backend.
//   appshell [--bundle DIR] [--data-dir DIR] [--device NAME]
//            [--build-setting NAME=VALUE]... [--screenshot FILE]
//            [--exit-after SECONDS] [--push FILE] [--verbose] [URL]
// A bad option, an unknown build setting or a missing bundle: one line on
// stderr and exit code 2. An address (the app's own schemes, as the desktop
// hands them over) and a push payload (a JSON file) go to the open-URL and push
// handling; when an instance runs on the same data root, they go to it instead
// and this start ends with 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frames/FramesStartup.h"
#include "frames/MainPageFactory.h"
#include "frames/SliderViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/LargeAllocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StartupLog.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gtk/GtkApp.h"
#include "platform/gtk/GtkAppWindow.h"
#include "platform/gtk/GtkDevice.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkExternalUrl.h"
#include "platform/gtk/GtkImagePicker.h"
#include "platform/gtk/GtkLifecycle.h"
#include "platform/gtk/GtkRenderer.h"
#include "platform/gtk/GtkWebBackend.h"
#include "platform/net/GioNetworkMonitor.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenCapture.h"
#include "shell/Appenter.h"
#include "shell/ApplicationMain.h"
#include "web/BaseOnRedirectRequestURLProtocol.h"
#include "web/BridgeActions.h"
#include "web/PWKWebView.h"
#include "web/PageTouches.h"

namespace {

struct Options {
  std::string bundle = APPSHELL_DEFAULT_BUNDLE;
  std::string dataDir;
  std::string device = "iphone8";
  std::string screenshot;
  std::optional<double> exitAfter;
  bool verbose = false;
  std::optional<std::string> url;
  std::optional<std::string> push;  // the payload's JSON text
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "appshell: %s\n", message.c_str());
  return 2;
}

// Parses the command line; an error text when it is not valid.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
      return std::nullopt;
    };
    if (arg == "--verbose" && !inlineValue) {
      o.verbose = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      if (o.url) return "more than one address: " + args[i];
      o.url = arg;
      continue;
    }
    if (arg != "--bundle" && arg != "--data-dir" && arg != "--device" && arg != "--build-setting" &&
        arg != "--screenshot" && arg != "--exit-after" && arg != "--push")
      return "unknown option " + args[i];
    auto v = value();
    if (!v || v->empty()) return arg + " needs a value";
    if (arg == "--bundle") {
      o.bundle = *v;
    } else if (arg == "--data-dir") {
      o.dataDir = *v;
    } else if (arg == "--device") {
      o.device = *v;
    } else if (arg == "--screenshot") {
      o.screenshot = *v;
    } else if (arg == "--push") {
      std::optional<std::string> text = plat::readFile(*v);
      if (!text) return "cannot read the push payload " + *v;
      std::optional<plat::Value> payload = plat::Value::fromJson(*text);
      if (!payload || !payload->isDictionary()) return "the push payload " + *v + " is no JSON object";
      o.push = payload->toJson();
    } else if (arg == "--exit-after") {
      char* end = nullptr;
      double s = std::strtod(v->c_str(), &end);
      if (!end || *end != '\0' || !(s > 0) || s > 86400) return "--exit-after needs a number of seconds, not " + *v;
      o.exitAfter = s;
    } else {  // --build-setting NAME=VALUE
      auto eq = v->find('=');
      if (eq == std::string::npos || eq == 0) return "--build-setting needs NAME=VALUE, not " + *v;
      std::string name = v->substr(0, eq);
      if (!plat::BuildSettings::override(name, v->substr(eq + 1))) return "unknown build setting " + name;
    }
  }
  if (!o.screenshot.empty() && !o.exitAfter) return "--screenshot needs --exit-after";
  if (auto error = plat::sdk::simulatedAppsError(plat::BuildSettings::get("simulated_platform_apps"))) return error;
  return std::nullopt;
}

// The bundle an installed appshell carries beside it (<prefix>/share/appshell/bundle),
// used when the build's own bundle is not there.
std::string installedBundle() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (exe.parent_path().parent_path() / "share" / "appshell" / "bundle").string();
}

}  // namespace

int main(int argc, char** argv) {
  plat::startupMark("main");
  plat::keepMemoryForLargeMessages();
  Options o;
  if (auto error = parse(argc, argv, o)) return usageError(*error);
  // The outside clients of this build's settings: absent but for the simulated ones named.
  plat::sdk::installClients(plat::sdk::SdkClients::forBuild());
  if (o.bundle == APPSHELL_DEFAULT_BUNDLE && !std::filesystem::exists(o.bundle)) {
    if (std::string installed = installedBundle(); !installed.empty() && std::filesystem::exists(installed))
      o.bundle = installed;
  }
  if (!plat::Screen::main().setProfile(o.device)) return usageError("unknown device " + o.device);
  const plat::DeviceProfile& device = plat::Screen::main().profile();
  std::string bundleError;
  if (!plat::Bundle::setMain(o.bundle, &bundleError))
    return usageError("no bundle at " + o.bundle + ": " + bundleError);
  plat::setLogVerbose(o.verbose);
  if (o.dataDir.empty())
    plat::AppFolders::setDefaultRootForIdentifier(plat::Bundle::main().identifier());
  else
    plat::AppFolders::setRoot(o.dataDir);

  // A screenshot is taken at the profile's pixel size: render at its scale.
  if (!o.screenshot.empty() && !std::getenv("GDK_SCALE"))
    setenv("GDK_SCALE", std::to_string(static_cast<int>(device.scale)).c_str(), 1);
  plat::gtk::chooseRenderers();
  if (!plat::gtk::GtkApp::openDisplay()) {
    std::fprintf(stderr, "appshell: cannot open a display\n");
    return 1;
  }
  plat::startupMark("display open");
  // The HTTP library loads at its first use (the first request, on a worker
  // thread), not ahead of it: loading it holds the dynamic loader's lock, which
  // the start-up's own loading (the web context, the window) would wait for.
  // The application object lets the desktop keep the screen on for the window,
  // and makes one instance per data root.
  plat::gtk::GtkApp app(plat::Bundle::main().identifier(), plat::AppFolders::root());
  if (app.isRemote()) {
    if (o.url) app.forwardAddress(*o.url);
    if (o.push) app.forwardPush(*o.push);
    if (!o.url && !o.push) app.activateRemote();
    return 0;
  }
  plat::startupMark("application registered");
  auto loop = plat::gtk::GtkEventLoop::install();
  // Reachability and the network type follow the machine's own connection.
  plat::installGioNetworkMonitor();
  auto backend = plat::gtk::GtkWebBackend::install();
  plat::startupMark("web context made");
  plat::gtk::installDevice(app.application());
  plat::gtk::installExternalUrlOpener();
  plat::gtk::GtkAppWindow window(device.points, device.scale, plat::Bundle::main().displayName());
  app.addWindow(window.window());
  plat::startupMark("window made");
  // What the screen shows is this window, pages included.
  plat::ScreenCapture::setCapturer([&window](plat::ScreenCapture::Done done) { window.captureImage(std::move(done)); });
  // The window's focus, minimising and closing are the app's lifecycle transitions.
  auto delegate = [](void (Appenter::*transition)()) {
    return [transition] {
      if (Appenter* app = Appenter::shared()) (app->*transition)();
    };
  };
  plat::gtk::GtkLifecycle lifecycle(
      window.window(),
      {delegate(&Appenter::applicationWillResignActive), delegate(&Appenter::applicationDidEnterBackground),
       delegate(&Appenter::applicationWillEnterForeground), delegate(&Appenter::applicationDidBecomeActive)});
  window.setCloseHandler([&] {
    lifecycle.windowClosing();
    loop->quit();
  });
  // A termination request ends the run the way --exit-after does, so that
  // what is still to be written (user defaults) is written before the end.
  loop->quitOnSignals({SIGTERM, SIGINT, SIGHUP});
  plat::gtk::installImagePicker();
  // The phone window turns with the interface: its portrait or landscape size.
  plat::NotificationCenter::defaultCenter().addObserver(
      &window, plat::Screen::kOrientationDidChangeNotification,
      [&window](const plat::Notification&) { window.setSize(plat::Screen::main().bounds().size); });

  // The application delegate builds the app window and its root.
  MainPageFactory::install();
  FramesStartup::installLaunchScreens();
  BridgeActions::install();
  PageTouches::install();
  PWKWebView::installShareSheet();
  BaseOnRedirectRequestURLProtocol::install();
  auto platform = std::make_shared<AppenterPlatform>();
  platform->setScreenSizeForDevice(device.points);

  int code = 0;
  if (o.exitAfter) {
    loop->addTimer(*o.exitAfter, 0, [&] {
      if (o.screenshot.empty()) {
        loop->quit();
        return;
      }
      window.saveScreenshot(o.screenshot, [&](bool ok, std::string error) {
        if (!ok) {
          std::fprintf(stderr, "appshell: screenshot failed: %s\n", error.c_str());
          code = 1;
        }
        loop->quit();
      });
    });
  }
  // Addresses and pushes from later starts, and this start's own, after start-up.
  const auto openAddress = [](const std::string& url) {
    if (Appenter* delegate = Appenter::shared()) delegate->openURL(url, "");
  };
  const auto receivePush = [](const std::string& json) {
    std::optional<plat::Value> payload = plat::Value::fromJson(json);
    if (Appenter* delegate = Appenter::shared(); delegate && payload) delegate->didReceiveRemoteNotification(*payload);
  };
  app.setOpenHandler(openAddress);
  app.setPushHandler(receivePush);
  const int result = ApplicationMain(
      plat::Value::dictionary(),
      [&] {
        plat::startupMark("window presenting");
        window.present();
        plat::startupMark("window presented");
        if (o.url) plat::dispatchMain([&] { openAddress(*o.url); });
        if (o.push) plat::dispatchMain([&] { receivePush(*o.push); });
        plat::dispatchMain([] { plat::startupMark("main loop running"); });
        loop->run();
        return code;
      },
      platform);
  // The pages and their web views go while the backend that made them is there.
  plat::NotificationCenter::defaultCenter().removeObserver(&window);
  plat::ScreenCapture::setCapturer({});
  FramesStartup::reset();
  SliderViewController::resetShared();
  plat::Device::current().setIdleTimerDisabled(false);
  // Defaults changed in the last turn are written before the process ends.
  plat::UserDefaults::standard().synchronize();
  return result;
}
