/*
 * Runs the app's launch sequence and its lifecycle events. application() reads the configuration
 * and works through the numbered steps, from the key store and brightness through the root view to
 * the outside clients; the ad-block download goes to the worker pool. Platform access goes through
 * platform_, replaceable actions through hooks() and the window through frames(), so hooks and
 * frames have to be set before application() runs. The lifecycle methods then share
 * deviceBrightness_, appBrightness_ and preserveAppB_ for the brightness fade, and the template
 * store is opened on first use.
 */
#include "shell/Appenter.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "accounts/UserManager.h"
#include "base/ConfigValue.h"
#include "base/DataRequest.h"
#include "base/GetPlist.h"
#include "base/KeyChainStore.h"
#include "base/ReadUrlScheme.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StartupLog.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SdkClients.h"
#include "services/NetAccessModel.h"

namespace {

Appenter* gShared = nullptr;

// The fade timer's interval is the single-precision 0.01 (0.0099999998 s).
constexpr double kFadeInterval = static_cast<double>(0.01f);
// Eight hours in seconds (8 * 3600), used by dayText.
constexpr double kUtc8 = 28800;

std::string keyText(std::string_view key) { return ConfigValue::enumText(GetPlist::getObjectFormKey(key)); }

}  // namespace

// The local resource, custom scheme, URL cache and clock hooks are not set here; application()
// passes over a step whose hook is empty, and getAppOpenNum falls back to the system time.
Appenter::Hooks Appenter::defaultHooks() {
  Hooks h;
  h.saveFirstLoad = [] { KeyChainStore::saveFirstLoad(); };
  h.weiboAppKey = [] { return ReadUrlScheme::getWBID().value_or(""); };
  h.wechatAppId = [] { return ReadUrlScheme::getWXID().value_or(""); };
  // The ad-block list: the maker's reply through the request helper, the list
  // itself as plain text (called on the worker pool).
  h.postForUrl = [](const std::string& url, JsonCallback success, std::function<void()> failure) {
    DataRequest().PostForUrl(
        url, plat::Value(), [success](const RequestOperation*, const plat::Value& reply) { success(reply); },
        [failure](const RequestOperation*, const plat::HttpError&) { failure(); });
  };
  h.readTextAtUrl = [](const std::string& url) -> std::optional<std::string> {
    plat::HttpRequest request;
    request.url = url;
    plat::HttpResult result = plat::HttpClient::perform(request);
    // A status outside 200 to 299 counts as no text, so an error page is not stored as the list.
    if (result.error || result.response.status < 200 || result.response.status >= 300) return std::nullopt;
    return result.response.body;
  };
  return h;
}

// Made on first use and then shared. UMShareSet reads it on a background thread without a lock, so
// hooks must not be changed while launch work is running.
Appenter::Hooks& Appenter::hooks() {
  static Hooks h = defaultHooks();
  return h;
}

namespace {
std::shared_ptr<AppenterFrames>& framesSlot() {
  static std::shared_ptr<AppenterFrames> frames;
  return frames;
}
}  // namespace

AppenterFrames* Appenter::frames() { return framesSlot().get(); }

void Appenter::setFrames(std::shared_ptr<AppenterFrames> frames) { framesSlot() = std::move(frames); }

Appenter* Appenter::shared() { return gShared; }

Appenter::Appenter(std::shared_ptr<AppenterPlatform> platform)
    : platform_(platform ? std::move(platform) : std::make_shared<AppenterPlatform>()) {
  gShared = this;
  // Requests carry the login state's cookies.
  DataRequest::setLoginCookieSource(&UserManager::shareInstance());
  // The outside apps answer by handing the app an address of its own scheme.
  plat::sdk::setAppUrlHandoff([](const std::string& url, const std::string& source) {
    // Looked up at call time rather than captured, so an address that arrives after the Appenter
    // is gone is answered with false.
    Appenter* app = Appenter::shared();
    return app && app->openURL(url, source);
  });
}

Appenter::~Appenter() {
  // An older Appenter destroyed after a newer one was made must not clear the newer one's pointer
  // or scale.
  if (gShared == this) {
    gShared = nullptr;
    NativeLayout::setAutoSizeScale(1, 1);
  }
}

const plat::Value& Appenter::plistDic() const { return GetPlist::getDicWithPlist(); }

// Order matters here: readPrimitive registers the page patterns before setLeftView has the root
// built. The launch options are used only by setJSPUSH. The result is true even when steps were
// skipped.
bool Appenter::application(const plat::Value& launchOptions) {
  plat::startupMark("start-up steps begin");
  Hooks& h = hooks();
  // 1. The first key read builds the configuration dictionary.
  if (GetPlist::isOn("isReadResource")) {
    if (h.registerLocalResourceProtocol) {
      step("registerLocalResourceProtocol");
      h.registerLocalResourceProtocol();
    } else {
      skip("registerLocalResourceProtocol", "no local resource protocol on this platform");
    }
  }
  // 2. Only when the engine's private registry answers.
  if (h.registerSchemeForCustomProtocol) {
    step("registerSchemeForCustomProtocol");
    h.registerSchemeForCustomProtocol("myapp");
  }
  // 3.
  step("saveFirstLoad");
  if (h.saveFirstLoad) h.saveFirstLoad();
  // 4. The app's "home" image answers the fixed logo address from the URL cache.
  if (!h.storeCachedResponse) {
    skip("storeLogoResponse", "no shared URL cache on this platform");
  } else if (auto png = plat::Bundle::main().contentsOfResource("home", "png")) {
    step("storeLogoResponse");
    h.storeCachedResponse({plat::BuildSettings::get("logo_url"), "image/png", plat::Bytes(png->begin(), png->end())});
  } else {
    skip("storeLogoResponse", "the bundle has no image home.png");
  }
  // 5.
  initCustomerService();
  // 6.
  step("rememberBrightness");
  // Both values start equal and preserveAppB_ is off, so going to and from the background leaves
  // the brightness alone until something turns it on.
  deviceBrightness_ = platform_->screenBrightness();
  appBrightness_ = deviceBrightness_;
  preserveAppB_ = false;
  // 7.
  step("setAudioPlayBG");
  AudioPlayBG_ = GetPlist::isOn("isAudioSwitch");
  // 8. An app that declares no portrait orientation starts in landscape.
  bool portrait = false;
  // Needs the exact name: an app that lists only the upside-down portrait, or nothing at all, is
  // treated as landscape.
  for (const auto& o : plat::Bundle::main().supportedOrientations().asArray())
    if (o.isString() && o.asString() == "UIInterfaceOrientationPortrait") portrait = true;
  if (!portrait) {
    step("landscapeStatusBar");
    platform_->setStatusBarHidden(true);
    platform_->setStatusBarOrientation(4);
  }
  // 9.
  step("clearBadge");
  clearBadge();
  // 10.
  step("setStatusBarStyle");
  platform_->setStatusBarStyle(GetPlist::isEqual("controlStatusBarStyle", "0") ? StatusBarStyle::LightContent
                                                                               : StatusBarStyle::DarkContent);
  // 11.
  readPrimitive();
  // 12.
  setLeftView();
  auto& sdk = plat::sdk::clients();
  // 13.
  if (GetPlist::isOn("isOpenCsjAd")) {
    step("registerFirstAdNetwork");
    sdk.firstAdNetwork->registerApp(keyText("csjad_app_id"), nullptr);
  }
  // 14.
  if (GetPlist::isOn("isOpenTxAd")) {
    step("registerSecondAdNetwork");
    sdk.secondAdNetwork->registerApp(keyText("tx_ylh_app_id"), [](bool ok, const std::string&) {
      if (ok) plat::log("注册成功");
    });
  }
  // 15.
  if (GetPlist::integerValue("is_push_message") != 0) setJSPUSH(launchOptions);
  // 16.
  if (GetPlist::isOn("isTTSvoice")) {
    step("createTTS");
    plat::sdk::CloudSpeechConfig cfg;
    cfg.appId = GetPlist::integerValue("tx_tts_app_id");
    cfg.secretId = keyText("tx_tts_secret_id");
    cfg.secretKey = keyText("tx_tts_secret_key");
    qcloudTTSObj2_ = sdk.makeSpeechClient(cfg);
  }
  // 17.
  initAutoScaleSize();
  step("UMShareSet");
  plat::dispatchBackground([] { UMShareSet(); });
  // 18.
  getADHost();
  // 19.
  step("startAnalytics");
  sdk.firstAnalytics->start(keyText("UM_APPKEY_ios"), "");
  sdk.secondAnalytics->start(keyText("BAIDU_STAT_KEY_ios"), "");
  // 20.
  if (GetPlist::isOn("isTodayOpenNumber")) getAppOpenNum();
  // 21.
  if (GetPlist::isOn("isFaceLiveness")) {
    step("requestFaceToken");
    NetAccessModel::sharedInstance().getAccessTokenWithAK(keyText("baidu_face_api_key"),
                                                          plat::BuildSettings::get("face_cloud_secret_key"));
  }
  plat::startupMark("start-up steps done");
  return true;
}

void Appenter::skip(const char* name, const char* why) {
  skipped_.push_back(name);
  plat::logf("Appenter: start-up step %s skipped: %s", name, why);
}

void Appenter::clearBadge() {
  platform_->setBadgeNumber(0);
  plat::sdk::clients().push->resetBadge();
}

void Appenter::initCustomerService() {
  if (GetPlist::isOn("isOpenMeiQiaSdk")) initMeiqia();
}

void Appenter::initMeiqia() {
  step("initMeiqia");
  plat::sdk::clients().chat->start(keyText("meiqia_app_key"),
                                   [](bool ok, const std::string&, const std::string& error) {
                                     if (ok)
                                       plat::log("customer-service chat started");
                                     else
                                       plat::logf("customer-service chat did not start: %s", error.c_str());
                                   });
}

void Appenter::setJSPUSH(const plat::Value& launchOptions) {
  step("setJSPUSH");
  auto& push = *plat::sdk::clients().push;
  push.registerForRemoteNotifications(7);  // alert, badge, sound
  push.setup(launchOptions, keyText("JpushAppkey"), "channel", GetPlist::integerValue("isProduction") != 0, "");
}

void Appenter::UMShareSet() {
  auto& sdk = plat::sdk::clients();
  const Hooks& h = hooks();
  // The Weibo client's debug mode logs its traffic: only a debugging build turns it on.
  sdk.weibo->enableDebugMode(plat::BuildSettings::get("weibo_debug") == "1");
  sdk.weibo->registerApp(h.weiboAppKey ? h.weiboAppKey() : std::string());
  sdk.wechat->registerApp(h.wechatAppId ? h.wechatAppId() : std::string(), keyText("isuniversalLink"));
}

void Appenter::readPrimitive() {
  step("readPrimitive");
  for (const char* key :
       {"nativeMainMatchUrl", "nativeListMatchUrl", "nativeMemberMatchUrl", "nativeLinkageMatchUrl"}) {
    // An absent value becomes the text "(null)", which still counts as a pattern.
    std::string text = ConfigValue::formatted(GetPlist::getObjectFormKey(key));
    if (text.empty()) continue;
    // Without installed frames the patterns go nowhere, so setFrames has to come first.
    if (AppenterFrames* f = frames()) f->registerNativePattern(text);
  }
}

// Works out the side menu's measures from the screen and the slider type. The offset is 0.66 of
// the width: 375 gives about 247.5, cut to 247 for contenViewWidth. Type 1 keeps the content at
// full size, any other nonzero type also sets both styles to 1, and type 0 shrinks the content: a
// height of 667 gives (667 - 150) / 667, about 0.775.
SideMenuGeometry Appenter::sideMenuGeometry(plat::Size screen, std::int64_t sliderType, bool canShowLeft) {
  SideMenuGeometry g;
  g.canShowLeft = canShowLeft;
  const double W = screen.width, H = screen.height;
  const double S = static_cast<double>(static_cast<float>(W) * 0.66f);
  g.LeftSContentOffset = S;
  if (sliderType == 1) {
    g.LeftSContentScale = 1;
    g.LeftContentViewSContentOffset = S;
  } else if (sliderType != 0) {
    g.LeftContentViewSContentOffset = S;
    g.style = 1;
    g.LeftSContentScale = 1;
    g.leftStyle = 1;
    g.contenViewWidth = static_cast<int>(g.LeftContentViewSContentOffset);
  } else {
    // A zero height would divide by zero, so the scale is then 1.
    g.LeftSContentScale = H > 0 ? (H - 150) / H : 1;
    g.LeftSContentOffset = S;
    g.LeftContentViewSContentOffset = S;
  }
  g.contenViewWidth = static_cast<int>(g.LeftSContentOffset);
  g.LeftSJudgeOffset = 80;
  return g;
}

LeftViewChange Appenter::leftViewChange(const SideMenuGeometry& g, double scale, double offset) {
  LeftViewChange c;
  // The alpha runs linearly with the offset: with a full offset of 247.5 it is 0 at -247.5, 0.5 at
  // 0 and 1 at 247.5. A zero full offset is ruled out first because it is the divisor.
  if (g.style != 0 && g.LeftContentViewSContentOffset != 0)
    c.backgroundAlpha = (offset / g.LeftContentViewSContentOffset + 1) * 0.5;
  c.transform = plat::Transform{scale, scale, offset * scale, 0};
  c.ContentViewX = offset;
  return c;
}

MainControllerPlan Appenter::mainControllerPlan() {
  MainControllerPlan p;
  p.tabBar = GetPlist::isOn("is_bottom_menu");
  if (p.tabBar) return p;
  p.titleColorText = keyText("NavBarTitleColor");
  p.navBackgroundType = keyText("navBackgroundType");
  p.navBarAlpha = GetPlist::floatValue("NavBarAlpha");
  // Type "1" fills the image, "0" the colour, and other types neither.
  if (p.navBackgroundType == "1") p.navBackgroundImage = keyText("navBackgroundImageiOS");
  if (p.navBackgroundType == "0") p.navBarBgColorText = keyText("NavBarBgColor");
  p.beginUrl = GetPlist::getObjectFormKey("MainUrl");
  return p;
}

void Appenter::setLeftView() {
  step("setLeftView");
  RootPlan plan;
  plan.geometry = sideMenuGeometry(platform_->screenSize(), GetPlist::integerValue("Slidertype"),
                                   GetPlist::integerValue("is_left_menu") != 0);
  plan.main = mainControllerPlan();
  // Kept in the member before building, so the builder gets a reference to a plan that outlives
  // this call.
  rootPlan_ = plan;
  plat::startupMark("root building");
  if (AppenterFrames* f = frames())
    f->buildWindowAndRoot(*this, *rootPlan_);
  else
    plat::log("Appenter: no window builder installed; the root stays unbuilt");
  plat::startupMark("root built");
}

void Appenter::initAutoScaleSize() {
  step("initAutoScaleSize");
  const plat::Size s = platform_->screenSize();
  const double H = s.height;
  // The layout is measured against 375 by 667. A 320 by 568 screen gives 320 / 375, about 0.853,
  // and 568 / 667, about 0.852; heights not listed here are left unscaled.
  if (H == 480 || H == 568 || H == 667 || H == 736) {
    autoSizeScaleW_ = s.width / 375;
    autoSizeScaleH_ = H / 667;
  } else {
    autoSizeScaleW_ = autoSizeScaleH_ = 1;
  }
  NativeLayout::setAutoSizeScale(autoSizeScaleW_, autoSizeScaleH_);
}

std::string Appenter::adBlockListUrl() {
  return plat::BuildSettings::get("maker_base_url") + "/index.php?g=port&m=unionadvblock&a=fileget";
}

// Asks for the current list version and downloads the list only if that version differs from the
// saved "vnoNum".
void Appenter::getADHost() {
  step("getADHost");
  const Hooks& h = hooks();
  if (!h.postForUrl) return;
  auto readText = h.readTextAtUrl;
  h.postForUrl(
      adBlockListUrl(),
      [readText](const plat::Value& reply) {
        if (ConfigValue::integer(reply["code"]) != 200) return;
        const plat::Value& data = reply["data"];
        const plat::Value vno = data["vno"];
        auto& defaults = plat::UserDefaults::standard();
        // Compared as text; a missing default always differs.
        if (defaults.hasKey("vnoNum") &&
            ConfigValue::formatted(defaults.objectForKey("vnoNum")) == ConfigValue::formatted(vno))
          return;
        const std::string url = ConfigValue::enumText(data["url"]);
        if (!readText) return;
        plat::dispatchBackground([readText, url, vno] {
          auto text = readText(url);
          if (!text) return;  // the next launch tries again
          std::string err;
          if (!plat::writeFileAtomically(plat::AppFolders::documents() + "/easylistchina+easylist.txt", *text, 0600,
                                         &err)) {
            plat::logf("Appenter: cannot write the ad-block list: %s", err.c_str());
            return;
          }
          // Saved last: storing the version before the file is written would make a list that
          // failed to arrive look up to date.
          plat::UserDefaults::standard().setObject("vnoNum", vno);
        });
      },
      [] {});
}

// Second 0 gives "1970-01-01"; second 57600 is 16:00 UTC, already midnight in UTC+8, and gives
// "1970-01-02". Rounding down instead of toward zero puts times before 1970 on the right day.
std::string Appenter::dayText(double secondsSince1970) {
  // Civil date of the day in UTC+8 (days-from-civil inverse; proleptic Gregorian).
  long long days = static_cast<long long>(std::floor((secondsSince1970 + kUtc8) / 86400));
  // Counts from 1 March of year 0, so a leap day falls at the end of its year. For 1970-01-01,
  // 719468 lies in era 4 with doe 135080, yoe 369, doy 306 and mp 10, which gives day 1, month 1
  // and y 1969.
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so 1969 becomes 1970 in the
  // example.
  if (m <= 2) ++y;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", y, m, d);
  return buf;
}

// Counts launches per day, up to the limit L; 0 means no limit. With L = 3 and a stored count of 1
// from today, the next launches store 2, 3 and then 1 again.
void Appenter::getAppOpenNum() {
  step("getAppOpenNum");
  auto& defaults = plat::UserDefaults::standard();
  const std::int64_t n = ConfigValue::integer(defaults.objectForKey("appOpenNumber"));
  const std::int64_t L = GetPlist::integerValue("todayOpenNumber");
  const double now = hooks().now ? hooks().now() : static_cast<double>(std::time(nullptr));
  const std::string today = dayText(now);
  // Tested before the date, so a full count starts over at 1 on the same day as well as on a new
  // one.
  if (n == L && L != 0) {
    defaults.removeObjectForKey("appOpenNumber");
    defaults.setString("dateRecord", today);
    defaults.setInteger("appOpenNumber", 1);
    return;
  }
  if (n >= L && L != 0) return;
  if (defaults.stringForKey("dateRecord") == today && defaults.hasKey("dateRecord")) {
    defaults.setInteger("appOpenNumber", n + 1);
  } else {
    defaults.setInteger("appOpenNumber", 1);
    defaults.setString("dateRecord", today);
  }
}

void Appenter::applicationWillResignActive() {
  state_ = ApplicationState::Inactive;
  if (preserveAppB_) {
    // The fade has to stop first, or its next tick would overwrite the restored device brightness.
    timer_.invalidate();
    platform_->setScreenBrightness(deviceBrightness_);
  }
  if (!AudioPlayBG_) {
    platform_->setAudioSessionActive(true);
    platform_->setAudioCategoryPlayback();
  }
  clearBadge();
  plat::NotificationCenter::defaultCenter().post(std::string(plat::kApplicationWillResignActiveNotification));
}

void Appenter::applicationDidEnterBackground() {
  state_ = ApplicationState::Background;
  clearBadge();
  plat::sdk::clients().chat->closeService();
}

void Appenter::applicationWillEnterForeground() {
  state_ = ApplicationState::Inactive;
  clearBadge();
  plat::sdk::clients().chat->openService();
}

void Appenter::applicationDidBecomeActive() {
  state_ = ApplicationState::Active;
  platform_->setAudioSessionActive(false);
  if (preserveAppB_) {
    // Read again because the user may have changed it while the app was away; it is the start of
    // the fade and the value restored on leaving.
    deviceBrightness_ = platform_->screenBrightness();
    times_ = 0;
    timer_ = plat::Timer::scheduled(kFadeInterval, true, [this] { timerFire(); });
    timerFire();
  }
  clearBadge();
  plat::NotificationCenter::defaultCenter().post(std::string(plat::kApplicationDidBecomeActiveNotification));
}

// Moves the brightness from the device's to the app's value in 100 equal steps, about a second in
// all. From 0.2 to 0.8 the first call sets 0.206, the 50th 0.5 and the 100th 0.8; call 101 stops
// the timer and sets the target itself, free of rounding.
void Appenter::timerFire() {
  const int k = times_;
  times_ = k + 1;
  if (k > 99) {
    timer_.invalidate();
    platform_->setScreenBrightness(appBrightness_);
    return;
  }
  platform_->setScreenBrightness(deviceBrightness_ + (appBrightness_ - deviceBrightness_) * times_ / 100.0);
}

// This opens the template store even if nothing used it before, because saveContext asks for its
// context.
void Appenter::applicationWillTerminate() { saveContext(); }

std::string Appenter::applicationDocumentsDirectory() const { return plat::AppFolders::documents(); }

// Makes the store on the first call; the two methods below call this first because store_ is null
// until then. The pointers they return come from store_, so callers must not free them.
const plat::Value* Appenter::manaldjfoio3434() {
  if (!store_)
    store_ = std::make_unique<TemplateStore>(plat::Bundle::main().pathForResource("Gavrelin", "momd"),
                                             applicationDocumentsDirectory() + "/Gavrelin.sqlite");
  return store_->model();
}

SQLiteDatabase* Appenter::ppppppdiusodufsljew232() {
  manaldjfoio3434();
  return store_->coordinator();
}

TemplateStore::Context* Appenter::manamdksldf9898sdf() {
  manaldjfoio3434();
  return store_->context();
}

void Appenter::saveContext() {
  TemplateStore::Context* c = manamdksldf9898sdf();
  if (c && c->hasChanges() && !c->save()) plat::log("Appenter: the template store was not saved");
}
