/*
 * Holds the fixed list of method names a page may send, with the switches that guard each one, and
 * answers lookups in it. Small constexpr helpers build the rows, so the whole table is made at
 * compile time and never changes while the app runs. BridgeDispatch asks for a row when a message
 * arrives, tests the row's dispatch switch, then uses its action name to find the registered
 * handler. Registration goes through the same table, so a name must have a row here before an
 * action can be attached to it.
 */
#include "web/BridgeMethodTable.h"

#include <array>
#include <unordered_map>

namespace {

// The alert form belongs to the row, not to the key: "share" and "shareImage" both test
// "is_share", but the first uses the standalone form and the second this one. The views are stored
// as they are, so key and message must be literals or other static text.
constexpr FeatureSwitch presented(std::string_view key, std::string_view message) {
  return {key, AlertForm::Presented, message};
}
constexpr FeatureSwitch standalone(std::string_view key, std::string_view message) {
  return {key, AlertForm::Standalone, message};
}
// Carries no message because passesSwitch refuses a silent switch without showing an alert. With
// "is_ssid" off, for example, "getWifiSSID" ends in the dispatch and its action never runs.
constexpr FeatureSwitch silent(std::string_view key) { return {key, AlertForm::Silent, {}}; }
// A default switch counts as passed in passesSwitch, so a row that has only this one goes straight
// to its action.
constexpr FeatureSwitch none() { return {}; }

// The name is given twice: first as what the page sends, then as the key under which the action is
// registered and found. They differ only in rows made by alias.
constexpr BridgeMethodRow row(std::string_view name, FeatureSwitch dispatch = none()) {
  return {name, name, dispatch, none(), SwitchSource::Configuration, {}};
}
// The action's operation tests the switch itself.
constexpr BridgeMethodRow inOperation(std::string_view name, FeatureSwitch operation,
                                      SwitchSource source = SwitchSource::Configuration,
                                      FeatureSwitch dispatch = none()) {
  // The dispatch tests only the dispatch switch, so the operation switch has no effect until the
  // action's own code tests it. "openApp" has both: the dispatch first reads "isCheckAppInstalled"
  // from the configuration, then the action passes operationSwitch and its source to passesSwitch,
  // which for BridgeState reads state_.isOpenOtherApp instead of looking up the key. Both must be
  // on for the app to open.
  return {name, name, dispatch, operation, source, {}};
}
// The action compares a configuration text itself.
constexpr BridgeMethodRow withText(std::string_view name, std::string_view configText,
                                   FeatureSwitch dispatch = none()) {
  // The dispatch does not look at the configuration text; it only travels with the row to the
  // action. "getLocation" must still pass its dispatch switch first, while "tabbarColor" has none.
  return {name, name, dispatch, none(), SwitchSource::Configuration, configText};
}
// Takes the row by value and changes only the name, so the copy keeps the action name and switches
// of the original, and both names lead to one registered action.
constexpr BridgeMethodRow alias(std::string_view name, BridgeMethodRow of) {
  of.name = name;
  return of;
}

// Alert texts used by more than one row; a text needed once is written in its row. An edit here
// changes each row that uses it, even across keys: kNetworkOff serves both "JSGetNetworkType" and
// "isNetwork".
constexpr std::string_view kShareOff = "没有开启分享功能";
constexpr std::string_view kTabBarOff = "没有开启隐藏菜单栏功能";
constexpr std::string_view kNavBarOff = "没有开启隐藏标题栏功能";
constexpr std::string_view kLocationOff = "没有开启定位功能";
constexpr std::string_view kPushTagOff = "没有开启注册设备标签功能";
constexpr std::string_view kFingerprintOff = "没有开启指纹验证功能";
constexpr std::string_view kAppCheckOff = "没有开启检测和打开APP功能";
constexpr std::string_view kOtherAppOff = "没有开启打开其他APP功能";
constexpr std::string_view kMapOff = "没有开启地图功能";
constexpr std::string_view kContactsOff = "没有开启通讯录功能";
constexpr std::string_view kNetworkOff = "没有开启获取网络状态功能";
constexpr std::string_view kScreenBrightnessOff = "没有开启屏幕亮度功能";
constexpr std::string_view kScanOff = "没有开启扫码功能";
constexpr std::string_view kPayOff = "没有开启支付功能";
constexpr std::string_view kDownloadOff = "没有开启下载功能";
constexpr std::string_view kSmsOff = "没有开启短信验证登录";
constexpr std::string_view kFaceOff = "没有开启人脸识别功能";

// Kept apart from the table so that alias can copy it for "DownloadFileByPath"; a change to its
// switch then reaches both rows.
constexpr BridgeMethodRow kDownloadFile = row("DownloadFile", presented("isjsDownloadFile", kDownloadOff));

// Names are matched exactly, including case, against what pages send and what the register
// functions pass. Respelling one, even "ShareImgByPlatfrom", cuts off the pages that use it and
// makes registerAction return false for the old name. Lookup goes by name, so the order of rows is
// free.
constexpr std::array kRows{
    row("share", standalone("is_share", kShareOff)),
    row("login", standalone("is_login", "没有开启其他平台登录功能")),
    row("pay", presented("is_pay", kPayOff)),
    inOperation("qrcoder", standalone("is_qcode", kScanOff)),
    inOperation("cleanCache", standalone("JSControlCleanCache", "没有开启清除缓存功能")),
    row("controlBottomTabLayout", presented("JSControlTabBar", kTabBarOff)),
    row("controllNavigateLayout", presented("JSControlNavBar", kNavBarOff)),
    row("controlLeftMenuLayout", presented("JSControlLeftView", "没有开启JS展示左栏功能")),
    row("getDeviceIdentifier", presented("JSControlDeviceID", "没有开启获取设备标识符功能")),
    row("setScreenOrientation", presented("JSControlOrientation", "没有开启横竖屏切换功能")),
    row("copyUrlToClipboard", presented("JSControlCopy", "没有开启复制网址功能")),
    row("awakeOtherWebview", presented("JSControlOpenUrl", "没有开启浏览器打开地址功能")),
    row("getBuild"),
    withText("stopLocation", "loactionService_ios", presented("JSControlGetLocation", kLocationOff)),
    withText("getLocation", "loactionService_ios", presented("JSControlGetLocation", kLocationOff)),
    row("systemShare"),
    row("registerPushTag", presented("JSControlPushTag", kPushTagOff)),
    row("deletePushTags", presented("JSControlPushTag", kPushTagOff)),
    row("shareImage", presented("is_share", kShareOff)),
    row("ShareImgByPlatfrom", presented("is_share", kShareOff)),
    row("shareCutImage", presented("is_share", kShareOff)),
    row("ShareCImgByPlatform", presented("is_share", kShareOff)),
    row("fingerprint", presented("is_fingerprint", kFingerprintOff)),
    row("copyText", presented("JSCopyText", "没有开启复制文本功能")),
    row("getNetworkType", presented("JSGetNetworkType", kNetworkOff)),
    row("ctrlNavLeftBtnFun"),
    row("ctrlNavRightBtnFun"),
    row("checkAppInstalled", presented("isCheckAppInstalled", kAppCheckOff)),
    inOperation("openApp", standalone("isOpenOtherApp", kOtherAppOff), SwitchSource::BridgeState,
                standalone("isCheckAppInstalled", kAppCheckOff)),
    row("getWifiSSID", silent("is_ssid")),
    row("setBrightness", presented("IsBrightness", "没有开启设置屏幕亮度功能")),
    row("setVolume"),
    inOperation("navMap", standalone("jsCallNativeNav", kMapOff)),
    inOperation("checkMap", standalone("jsCallNativeNav", kMapOff)),
    inOperation("openMap", standalone("jsCallNativeNav", kMapOff)),
    row("setStatusBarHidden"),
    row("getContact", presented("isContacts", kContactsOff)),
    row("getAllContact", presented("isContacts", kContactsOff)),
    row("addContact", presented("isContacts", kContactsOff)),
    row("getClipboardText"),
    row("checkWX"),
    row("checkZFB"),
    row("getCacheSize"),
    withText("tabbarColor", "tabBackgroundType"),
    row("tabbarAlpha"),
    row("navbarColor"),
    row("downRefresh", presented("jsControlRefresh", "没有开启js控制下拉刷新开关")),
    row("ShareMultiImage", presented("is_share", kShareOff)),
    row("getNetType", presented("isNetwork", kNetworkOff)),
    row("msgRing"),
    row("getVolume"),
    row("getVersion"),
    inOperation("openBrowser", standalone("isOpenOtherApp", kOtherAppOff), SwitchSource::BridgeState),
    row("ShareImgWithTxt", presented("is_share", kShareOff)),
    row("playVideo", presented("interceptVideo", "没有开启视频播放功能")),
    row("monitorNetWork", presented("isNetwork", kNetworkOff)),
    row("CloseMonitorNetWork", presented("isNetwork", kNetworkOff)),
    row("brightness", presented("IsBrightness", kScreenBrightnessOff)),
    row("ChangeTabbar", silent("is_bottom_menu")),
    row("tabbarForeverHidden", presented("JSControlTabBar", kTabBarOff)),
    row("navbarForeverHidden", presented("JSControlNavBar", kNavBarOff)),
    row("phoneInfo", presented("isPhoneInfo", "没有开启获取手机设备信息功能")),
    row("navbarAlpha", silent("is_nav_menu")),
    row("navbarTitle"),
    row("OpenImages"),
    row("UnlockScreen", presented("IsBrightness", kScreenBrightnessOff)),
    row("AudioPlayBG", presented("jsAudioSwitch", "没有开启后台播放音频的功能")),
    row("MonitorScreenshot", presented("isJsScreenshot", "没有开启截屏监听功能")),
    row("SlideHideTab"),
    row("SlideHideNav"),
    row("Vibration"),
    row("ControlSlide"),
    row("GetStepCount", presented("isStepCount", "没有开启计步器功能")),
    row("pushMsg"),
    row("CheckBiometrics", presented("is_fingerprint", kFingerprintOff)),
    row("OpenMiniProgram", presented("jsOpenXCX", "没有开启打开小程序功能")),
    row("ShareVideo", presented("is_share", kShareOff)),
    row("ShareMusic", presented("is_share", kShareOff)),
    row("QRCodeAlbum", presented("is_qcode", kScanOff)),
    row("QRCodeImgUrl", presented("is_qcode", kScanOff)),
    row("OpenWindow", presented("apiNewWind", "没有开启新窗口功能")),
    row("IAP", presented("is_pay", kPayOff)),
    row("RestoredIAP"),
    row("WXPay", presented("is_pay", kPayOff)),
    row("CloseTopWindow"),
    row("CloseTopWindowRefresh"),
    kDownloadFile,
    alias("DownloadFileByPath", kDownloadFile),
    row("IOSDownloadOtherFile", presented("isjsDownloadFile", kDownloadOff)),
    row("IOSDownloadShowOtherFile", presented("isjsDownloadFile", kDownloadOff)),
    row("CheckFirstInstall"),
    row("UNReplacementResource", silent("isReadResource")),
    row("ReplacementResource", silent("isReadResource")),
    row("StatusBarTextColor"),
    withText("ControlOpenApp", "WebAppCodeVersion"),
    row("StartGyro"),
    row("StopGyro"),
    row("StopAccelerate"),
    row("StartAccelerate"),
    row("shareApplet", presented("is_share", kShareOff)),
    row("systemShareTxt"),
    row("systemShareImg"),
    row("systemShareImgs"),
    row("jsAIRecognition", presented("isBaiduAITextios", "没有开启AI文字识别功能")),
    row("OXlogin", presented("isOXSai", "没有开启一键登录")),
    row("SmsStart", presented("isOXSai", kSmsOff)),
    row("SmsCheck", presented("isOXSai", kSmsOff)),
    row("openInterstitial"),
    row("loadFullScreenVideoAd"),
    row("showFullVoideoAd"),
    row("loadRewardVideoAd"),
    row("showRewardVideoAd"),
    row("JsSignInWithApple", presented("JsSignInWithApple", "没有开启苹果登录功能")),
    row("FaceRegister", presented("isFaceLiveness", kFaceOff)),
    row("FaceDetectLogin", standalone("isFaceLiveness", kFaceOff)),
    row("FaceAccountVerify", presented("isFaceLiveness", kFaceOff)),
    row("FaceLiveness"),
    row("TXLoadInsertScreenAD"),
    row("TXShowInsertScreenAD"),
    row("TXLoadRewardVideoAD"),
    row("TXShowRewardVideoAD"),
    row("SetJsPermission"),
    row("StartRecord"),
    row("StopRecord"),
    row("SpeechSynthesis", presented("isTTSvoice", "没有开启语音识别功能")),
    row("GetRegistrationID"),
    row("SetJPushAlias"),
    row("OpenMQChat", presented("isOpenMeiQiaSdk", "没有开启美洽客服功能")),
    row("SetUPPay", presented("isOpenUPPay", "没有开启银联支付功能")),
};

// Stops the build when a row is added or dropped without changing this number. It counts rows and
// does not compare their names.
static_assert(kRows.size() == 129, "every action name has one entry");

}  // namespace

// The span views static storage, so callers may keep it and the rows it reaches.
std::span<const BridgeMethodRow> BridgeMethodTable::rows() { return kRows; }

// Gives null for a name without a row, and the dispatch then drops the message. The row pointer
// stays valid for the whole run, which lets BridgeRequest hold a plain reference to it.
const BridgeMethodRow* BridgeMethodTable::find(std::string_view methodName) {
  // Every message looks its name up: a hash of the names, built once.
  static const std::unordered_map<std::string_view, const BridgeMethodRow*> byName = [] {
    std::unordered_map<std::string_view, const BridgeMethodRow*> m;
    m.reserve(kRows.size());
    // The loop must bind by reference: the map stores each row's address, and the address of a
    // loop copy would dangle. If two rows had the same name, emplace would keep the earlier one.
    for (const auto& r : kRows) m.emplace(r.name, &r);
    return m;
  }();
  auto it = byName.find(methodName);
  return it == byName.end() ? nullptr : it->second;
}

// Turns either name of an aliased pair into the shared key: "DownloadFile" and
// "DownloadFileByPath" both give "DownloadFile". An empty result means the name is not in the
// table, which registerAction and hasAction answer with false.
std::string_view BridgeMethodTable::actionFor(std::string_view methodName) {
  const BridgeMethodRow* r = find(methodName);
  return r ? r->action : std::string_view{};
}
