// The application delegate: runs the start-up steps in their fixed order, builds
// the window and root (through the frames, AppenterFrames), starts the outside
// clients, handles the lifecycle transitions (badge, chat service, audio session,
// brightness fade), computes the layout scale factors, refreshes the ad-block
// list, counts today's openings and owns the template store.
//
// Steps whose work belongs to other parts of the system run through Hooks; a step
// whose hook is not set does nothing and is recorded as skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Value.h"
#include "platform/sdk/CloudSpeechClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Geometry.h"
#include "platform/web/WebView.h"
#include "shell/AppenterPlatform.h"
#include "shell/TemplateStore.h"

class Appenter;

// The values with which the root side-menu container is built (window and root step).
struct SideMenuGeometry {
  double LeftSContentOffset = 0;
  double LeftSContentScale = 1;
  double LeftContentViewSContentOffset = 0;
  int style = 0;            // the container's style
  int leftStyle = 0;        // the left controller's style
  int contenViewWidth = 0;  // the left controller's content width
  double LeftSJudgeOffset = 80;
  bool canShowLeft = false;
};

// What the container's left-view change operation does for one slide step.
struct LeftViewChange {
  std::optional<double> backgroundAlpha;  // black with this alpha, only with a non-zero style
  plat::Transform transform;              // translation (offset, 0) then scale: tx = offset * scale
  double ContentViewX = 0;
};

// The main controller of the root: the tab bar, or one web page controller.
struct MainControllerPlan {
  bool tabBar = false;
  // For the web page controller (colour texts are read by the colour helpers).
  std::string titleColorText;      // NavBarTitleColor, alpha 1
  std::string navBackgroundType;   // "1" image, "0" colour, other neither
  std::string navBackgroundImage;  // navBackgroundImageiOS (type "1")
  double navBarAlpha = 0;          // NavBarAlpha as a float
  std::string navBarBgColorText;   // NavBarBgColor (type "0")
  plat::Value beginUrl;            // MainUrl as it is (absent: no start address)
};

struct RootPlan {
  SideMenuGeometry geometry;
  MainControllerPlan main;
};

// What the app shell asks of the frames above it. The frames implement it and
// hand it down before launching (Appenter::setFrames); without frames the
// patterns go nowhere, the root stays unbuilt and nothing is shown.
class AppenterFrames {
 public:
  virtual ~AppenterFrames() = default;
  // Start-up step 11: appends the router's trimmed form of one native URL pattern text.
  virtual void registerNativePattern(const std::string& patternText) = 0;
  // Start-up step 12: builds the window and the root container, makes it key and visible.
  virtual void buildWindowAndRoot(Appenter& app, const RootPlan& plan) = 0;
  // Open-URL and pushes: shows the secondary web page at an address, with a
  // title, from the window's root controller.
  virtual void presentSecondaryPage(const std::string& url, const std::optional<std::string>& title) = 0;
  // Presents an alert from the window's root controller.
  virtual void presentAlert(std::shared_ptr<plat::AlertController> alert) = 0;
};

class Appenter {
 public:
  struct CachedResponse {
    std::string url;
    std::string mimeType;  // "image/png"
    plat::Bytes body;      // expected length = body.size(); no text encoding
  };
  using JsonCallback = std::function<void(const plat::Value& reply)>;

  struct Hooks {
    // 1: register the local resource replacement protocol (isReadResource).
    std::function<void()> registerLocalResourceProtocol;
    // 2: the web engine's private scheme registry; unset when it does not answer.
    std::function<void(const std::string& scheme)> registerSchemeForCustomProtocol;
    // 3: advance the first-launch flag.
    std::function<void()> saveFirstLoad;
    // 4: store one response in the shared URL cache.
    std::function<void(const CachedResponse&)> storeCachedResponse;
    // 17: the Weibo app key and the WeChat app id from the app's URL types.
    std::function<std::string()> weiboAppKey;
    std::function<std::string()> wechatAppId;
    // 18: POST with no parameters (the request helper; callbacks on the main queue),
    // and a synchronous text download run on a background queue.
    std::function<void(const std::string& url, JsonCallback success, std::function<void()> failure)> postForUrl;
    std::function<std::optional<std::string>(const std::string& url)> readTextAtUrl;
    // 20: the current time in seconds since 1970 (tests move it).
    std::function<double()> now;
  };

  // Hooks of the whole process; filled before launching by the parts that own them.
  static Hooks& hooks();
  // The hooks the app starts with: first-launch flag, the app ids of the URL
  // types, the ad-block refresh through the request helper.
  static Hooks defaultHooks();
  // The frames of the process (none until they hand theirs down).
  static AppenterFrames* frames();
  static void setFrames(std::shared_ptr<AppenterFrames> frames);
  // The one delegate of the run (nothing before one is made).
  static Appenter* shared();

  explicit Appenter(std::shared_ptr<AppenterPlatform> platform = nullptr);
  ~Appenter();
  Appenter(const Appenter&) = delete;
  Appenter& operator=(const Appenter&) = delete;

  // Start-up: every step in its order; returns true.
  bool application(const plat::Value& launchOptions);
  // The steps that ran, in order (named after their operations).
  const std::vector<std::string>& startupSteps() const { return steps_; }
  // The steps that were due but could not run here (no hook for their work, or
  // nothing to work on), in order.
  const std::vector<std::string>& skippedSteps() const { return skipped_; }

  void setLeftView();
  void readPrimitive();
  void setJSPUSH(const plat::Value& launchOptions);
  void initCustomerService();
  void initMeiqia();
  static void UMShareSet();  // runs on a background queue
  void initAutoScaleSize();
  void getADHost();
  void getAppOpenNum();

  // Addresses the system hands the app (open-URL, universal links) and pushes.
  enum class ApplicationState { Active, Inactive, Background };
  ApplicationState applicationState() const { return state_; }
  // The older open-URL callback, and the one with the source application: each
  // offers the address to the outside clients, then to the shell's own schemes
  // and the payment returns in its order; true when one claimed it.
  bool handleOpenURL(const std::string& url);
  bool openURL(const std::string& url, const std::string& sourceApplication);
  // The shell's own scheme: "<scheme>://url=<address>" opens the address in the
  // secondary web page.
  bool zrqOpenUrl(const std::string& text);
  // The H5 WeChat-pay return: "<scheme>://<address>" loads the address in the
  // paying web view.
  bool MYheCallbackULR(const std::string& url);
  bool continueUserActivity(const std::string& activityType, const std::optional<std::string>& webpageUrl);
  void didRegisterForRemoteNotificationsWithDeviceToken(const plat::Bytes& token);
  void didReceiveRemoteNotification(const plat::Value& payload);
  void didReceiveRemoteNotification(const plat::Value& payload, const std::function<void()>& fetchCompletion);
  // The push client's callbacks while the app is in front and when the user acted on a push.
  void willPresentNotification(const plat::Value& payload);
  void didReceiveNotificationResponse(const plat::Value& payload, const std::function<void()>& completion);
  void coustormAlertViewWithUserInfo(const plat::Value& payload);
  void StartIflyMSCwithLanguage(const std::string& text);
  // The web view that receives H5 pay returns (the navigation policy sets it).
  void setWebview(std::weak_ptr<plat::WebView> webView) { webview_ = std::move(webView); }
  std::shared_ptr<plat::WebView> webview() const { return webview_.lock(); }

  // Lifecycle.
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationDidBecomeActive();
  void timerFire();
  void applicationWillTerminate();
  static int supportedInterfaceOrientationsForWindow() { return 30; }  // all four

  double autoScaleW(double x) const { return x * autoSizeScaleW_; }
  double autoScaleH(double y) const { return y * autoSizeScaleH_; }

  // The side-menu values and the slide operation (pure, for the container).
  static SideMenuGeometry sideMenuGeometry(plat::Size screen, std::int64_t sliderType, bool canShowLeft);
  static LeftViewChange leftViewChange(const SideMenuGeometry& g, double scale, double offset);
  static MainControllerPlan mainControllerPlan();
  const std::optional<RootPlan>& rootPlan() const { return rootPlan_; }

  // Today as "yyyy-MM-dd" (calendar year) in UTC+8, for a time in seconds since 1970.
  static std::string dayText(double secondsSince1970);
  static std::string adBlockListUrl();

  // The configuration dictionary of the run (held by the configuration store).
  const plat::Value& plistDic() const;

  // Template store.
  std::string applicationDocumentsDirectory() const;
  const plat::Value* manaldjfoio3434();
  SQLiteDatabase* ppppppdiusodufsljew232();
  TemplateStore::Context* manamdksldf9898sdf();
  void saveContext();

  // Fields that the bridge and the push handling read and set.
  double deviceBrightness() const { return deviceBrightness_; }
  double appBrightness() const { return appBrightness_; }
  void setAppBrightness(double v) { appBrightness_ = v; }
  bool preserveAppB() const { return preserveAppB_; }
  void setPreserveAppB(bool v) { preserveAppB_ = v; }
  bool AudioPlayBG() const { return AudioPlayBG_; }
  void setAudioPlayBG(bool v) { AudioPlayBG_ = v; }
  int times() const { return times_; }
  bool fadeTimerRunning() const { return timer_.isValid(); }
  double autoSizeScaleW() const { return autoSizeScaleW_; }
  double autoSizeScaleH() const { return autoSizeScaleH_; }
  const std::shared_ptr<plat::sdk::CloudSpeechClient>& qcloudTTSObj2() const { return qcloudTTSObj2_; }
  plat::sdk::CloudSpeechConfig& config2() { return config2_; }
  AppenterPlatform& platform() { return *platform_; }

 private:
  void step(const char* name) { steps_.push_back(name); }
  void skip(const char* name, const char* why);
  void clearBadge();

  std::shared_ptr<AppenterPlatform> platform_;
  double deviceBrightness_ = 0;
  plat::Timer timer_;
  int times_ = 0;
  bool preserveAppB_ = false;
  bool AudioPlayBG_ = false;
  double appBrightness_ = 0;
  std::unique_ptr<TemplateStore> store_;
  std::shared_ptr<plat::sdk::CloudSpeechClient> qcloudTTSObj2_;
  plat::sdk::CloudSpeechConfig config2_;
  double autoSizeScaleW_ = 1;
  double autoSizeScaleH_ = 1;
  std::optional<RootPlan> rootPlan_;
  std::vector<std::string> steps_;
  std::vector<std::string> skipped_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::weak_ptr<plat::WebView> webview_;
};
