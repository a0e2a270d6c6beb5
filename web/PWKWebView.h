// The web container: a plain view that a page controller places in its layout.
// It owns a stack of web views (`webArray`): the first one, built on first
// access of myWebView() (which the construction does), and windows stacked over
// it when a page opens a new window. The top of the stack is always myWebView();
// the page controller, the bridge and the bars act on it. The container is the
// navigation, UI and scroll delegate and the script message handler of every web
// view it makes, and reports to its host through PWKWebViewDelegate and
// PWKJSDelegate. Everything runs on the main thread.
//
// Nothing here keeps the container alive: web views, handlers, observers and
// animations hold it weakly, so a closed page's container and web views go away.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/LoginMsg.h"
#include "accounts/ShareMsg.h"
#include "accounts/YItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "services/QRCodeDelegate.h"
#include "web/BridgeDispatch.h"
#include "web/BridgeState.h"
#include "web/FeatureOffAlert.h"
#include "web/LocalResourceMap.h"
#include "web/PWKJSDelegate.h"
#include "web/PWKProgressBar.h"
#include "web/PWKWebViewDelegate.h"
#include "web/PWKWebViewFeatures.h"
#include "web/PWKWebViewRoot.h"

struct CleaningOverlay;
class PWKWebView;
struct APeople;
namespace plat {
class Pedometer;
class AudioCapture;
namespace sdk {
class CloudSpeechClient;
class Ad;
}  // namespace sdk
}  // namespace plat

// One stacked web view; `title` is the host's title at the moment a newer window
// covered it (none on the top entry, and none when the host gave no title).
struct WebWindowEntry {
  std::shared_ptr<plat::WebView> webView;
  std::optional<std::string> title;
};

class PWKWebView : public plat::View,
                   public plat::WebNavigationDelegate,
                   public plat::WebUIDelegate,
                   public plat::WebScrollDelegate,
                   public plat::ScriptMessageHandler,
                   public QRCodeDelegate,
                   public plat::ImagePickerControllerDelegate {
 public:
  // The message handler names every web view gets, in their order.
  static constexpr std::string_view kBrowseImgHandler = "browseImg";
  static constexpr double kWindowSlideDuration = 0.3;
  static constexpr double kLongPressDuration = 1.0;
  // A closing pan released faster than this (points per second) closes the window.
  static constexpr double kClosingPanVelocity = 60;
  // The inset of the top web view from each side on a notched screen in landscape.
  static constexpr double kNotchLandscapeInset = 44;

  // A container with its first web view built (the user agent rule runs at once;
  // the container loads nothing by itself: its host loads the start page).
  static std::shared_ptr<PWKWebView> make(plat::Rect frame);
  explicit PWKWebView(plat::Rect frame);  // use make()
  ~PWKWebView() override;

  // What the containers ask of the frames; PWKWebViewNoRoot's answers until the
  // frames hand theirs down (and after setRoot(nullptr)).
  static PWKWebViewRoot& root();
  static void setRoot(std::shared_ptr<PWKWebViewRoot> root);
  // The features of the parts built on the containers (PWKWebViewFeatures.h);
  // the "none" implementation answers until a part hands its own down (and
  // after a set with nullptr).
  static PWKWebViewTouches& touches();
  static void setTouches(std::shared_ptr<PWKWebViewTouches> touches);
  static PWKWebViewBridge& bridge();
  static void setBridge(std::shared_ptr<PWKWebViewBridge> bridge);
  static PWKWebViewLoadHandling& loadHandling();
  static void setLoadHandling(std::shared_ptr<PWKWebViewLoadHandling> loadHandling);
  // The root and every feature back to "none".
  static void resetDelegates();
  // The one process pool of the app (WKCookieSyncManager's), shared by every
  // container web view so that they share cookies and caches.
  static std::shared_ptr<plat::WebProcessPool> sharedProcessPool();

  // The top web view; the first call builds the first one.
  const std::shared_ptr<plat::WebView>& myWebView();
  const std::vector<WebWindowEntry>& webArray() const { return webArray_; }

  // Window stack.
  // Stacks a new window and loads `url` in it, sliding it in from the right.
  // Only http and https addresses are loaded: anything else opens no window.
  void openNewWindowWithUrl(const std::string& url);
  // Closes the top stacked window (nothing without one); `refresh` reloads the
  // one that becomes the top.
  void closeWindowWithRefresh(bool refresh);
  // Back in the top web view, else closes the top window.
  void webviewBack();
  // Closes every stacked window and loads `url` in the first web view.
  void backtToHome(const std::string& url);
  // The top web view goes to the first page of its history.
  void webViewGoBackHome();
  // A close or go-home animation is running; stack requests wait for its end.
  bool isAnimatingWindows() const { return windowAnimation_; }

  // Selects a tab of the host's tab bar; pops the host's stack to its root when
  // the host is not a tab's first page.
  void jumpTabNum(int index);
  // The host is the only controller of its navigation stack.
  bool isTabItemVC() const;
  // The first view controller up the view chain from the container's superview.
  plat::ViewController* viewController() const;
  void reload();
  // The top web view's refresh header ends refreshing.
  void endRefreshing();
  // The pan that drags a stacked window off (its begin rule and its moves).
  plat::PanGestureRecognizer* closingPan() const { return closingPan_.get(); }
  bool closingPanShouldBegin(plat::GestureRecognizer& g);
  void handleClosingPan(plat::PanGestureRecognizer& pan);
  // The device turned: the status bar and, on a notched screen, the top web view's side insets.
  void statusBarOrientationChange();

  // Small operations.
  // A text-only overlay on the container, hidden after 3 s.
  void showMessage(const std::string& text);
  // Cleans the app's cache under the cleaning overlay on the container's window.
  void jsCleanCache();
  bool isCleaningCache() const { return cleaning_ != nullptr; }

  // Cache, browsers and other apps (PWKWebViewOtherApps.cpp); each answers the
  // page function `callback`.
  // The cache's size as "%4.2f" and a unit (B to Y).
  void getCacheSize(const std::string& callback);
  // Every kind of the engine's website data but cookies (nothing calls it).
  void cleanTrash();
  // The address, escaped, in the browser that the configuration's
  // `BrowserType` names; no answer.
  void openWithUrl(const std::string& url);
  // "UC", "QQ", "Google" or any other name (the system browser): "0" opened,
  // "1" refused, "2" no application takes it.
  void openUrl(const std::string& url, const std::string& witBrowserType, const std::string& callBack);
  // Opens the address when `isOpenOtherApp` is on (nothing calls it).
  void openAppWithUrl(const std::string& url);
  // AppCheckResult "{code:1|0,app:<scheme address>}": whether an application
  // takes the address, and whether it was opened.
  void jsCanOpenAppWithURLScheme(const std::string& scheme, const std::string& callback);
  void jsOpenAppWithURLScheme(const std::string& scheme, const std::string& callback);
  // "1" when "wechat://" (or "alipay://") has an application, else "0".
  void checkWX(const std::string& callback);
  void checkZFB(const std::string& callback);
  // The chat client's screen for the customised user id, pushed on the view
  // controller that shows the container.
  void initMeiqiaWithID(const std::string& customizedId);
  // Downloads and the album (PWKWebViewDownloads.cpp).
  // Writes the image to the photo album as PNG; nothing is reported.
  void saveImage(const plat::ImagePtr& image);
  // The album write of the bridge (BridgeActions::saveImageToPhotosAlbum): PNG, off the
  // main queue.
  static void saveImageToAlbumInBackground(const plat::ImagePtr& image);
  // "DownloadFile": each address that holds a video or an image goes to the
  // album; `saveCallback` hears the fractions of each download.
  void jsSaveImageAndVideoWithArray(const plat::Value& urls);
  // Whether the address holds media with a video track (blocking: off the main queue).
  static bool judgVideoWithUrl(const std::string& url);
  // "IOSDownloadOtherFile": shows the file of that name in the download folder,
  // or downloads it there first (the page asks again to see it).
  void jsSaveManyFileUrl(const std::string& fileUrl, const std::string& AndName);
  void downloadOtherPath(const std::string& folder, const std::string& fileName, const std::string& AndfileUrl);
  // Shows the file in the desktop's default application for its kind.
  void openDocxWithPath(const std::string& path);
  const std::string& myNewfilepath() const { return myNewfilepath_; }
  // The file a page's name stands for: one safe name (from the address when the
  // page gives none) in <Documents>/Tessaroon/Download.
  static std::string downloadFilePath(const std::string& fileUrl, const std::string& fileName);
  static std::string fileUrlForPath(const std::string& path);

  // An address another app may be asked to open: one with a scheme, which is not
  // a local file, inline data or a script.
  static bool isOtherAppAddress(const std::string& url);
  // Camera permission; denied shows the configured alert and answers false.
  bool checkAuthStatus();
  static bool isExistenceNetwork();
  // "NotReachable", "WiFi" or "2G,3G,4G网络".
  static std::optional<std::string> resultExistenceNetwork();
  // Percent escapes removed, the bytes read as GB18030; none when they do not decode.
  static std::optional<std::string> stringFromGBK(std::string_view text);
  // Percent escapes removed, the bytes read in `charset` (as UTF-8 text); none
  // when an escape is malformed or the bytes are no text in that charset.
  static std::optional<std::string> stringFromPercentEncoding(std::string_view text, const char* charset);
  // Pretty-printed JSON text (callers strip the line breaks before sending it).
  static std::string dataTOjsonString(const plat::Value& object);
  // None for no text or bad JSON; top-level nulls become "".
  static std::optional<plat::Value> dictionaryWithJsonString(const std::optional<std::string>& text);
  static std::optional<plat::Value> arrayWithJsonString(const std::optional<std::string>& text);
  // The app's windows drawn into one image of the screen's size, also saved to
  // the photo album.
  plat::ImagePtr screenshot();
  void saveScreenshotToPhotosAlbum() { screenshot(); }
  // What the screen shows now (on the desktop with the pages themselves), kept
  // nowhere: a share's screenshot goes only where the user shares it. `done`
  // runs on the main thread.
  void screenshotWithoutSaving(std::function<void(plat::ImagePtr)> done);
  // Sends "1" to the page function `name`.
  void returnToJSVersion(const std::string& name);
  // The version and style check, its alerts on the root of this container's window.
  void checkVersionAndStoreVersion();

  // Device questions from the page; each answers the page function `callback`.
  void getPhoneInfo(const std::string& callback);
  // "monitorNetWork": the stored message's function hears each change of the
  // network type ("WIFI", the cellular generation, "未知网络", "未连接").
  void startNetworkMonitoring(const plat::Value& message);
  void stopNetworkMonitoring();
  void networkChanged(const plat::Notification& notification);
  void getNetWorkStateCallBack(const std::string& callback);
  void getAppVersion(const std::string& callback);
  void getVolume(const std::string& callback);
  static void setSysVolumWith(double volume);
  void getClipboardTxt(const std::string& callback);
  void currentWifiSSID(const std::string& callback);
  void touchID(const std::string& callback);
  void justSupportBiometricsType(const std::string& callback);
  // "MonitorScreenshot": with `open`, "" to `callback` after each screenshot.
  void monitorScreenshot(bool open, const std::string& callback);
  void userDidTakeScreenshot(const plat::Notification& notification);

  // Scanning (PWKWebViewScan.cpp). The text a scan reads goes to a page function
  // when `controlQRCodeResult` is "0"; otherwise an http(s) address loads in the
  // top web view and any other text shows in an alert. A page that names no
  // function gets "qrcodeCallback".
  static constexpr const char* kDefaultScanCallback = "qrcodeCallback";
  // The frames' scan button: the mode becomes the configuration's `qrCallbackType`.
  void getQRCallbackType();
  // The camera scanner over the host (switch `is_qcode`, camera permission).
  void jsScanQRCodeWithCallback(const std::optional<std::string>& callbackName);
  void QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>& callbackName) override;
  // A picture picked from the album.
  void jsQrcodeFormImg(const std::optional<std::string>& callbackName);
  void imagePickerController(plat::ImagePickerController& picker, const plat::ImagePtr& original) override;
  void imagePickerControllerDidCancel(plat::ImagePickerController& picker) override;
  // A picture at an http(s) address (anything else reads as no code).
  void qrcodeFromIMGUrl(const std::string& imageUrl, const std::optional<std::string>& callbackName);
  // The first QR code in a picture; the empty text when there is none.
  static std::string QRCodeWithImg(const plat::ImagePtr& image);
  const std::string& qrcoderCallbackName() const { return qrcoderCallbackName_; }

  // The face cloud (PWKWebViewFace.cpp): `image` is the face as Base64 text and
  // `andDatadic` the page's message ("callbackMethod", "account"). Each answers the
  // page once; a search accepts only a first candidate scoring above 80.
  // Registers the face under the message's account; on success the page gets
  // "<code>,注册完毕!" and originImage is kept in Caches under the account.
  void gotoRegister(const std::string& image, const plat::ImagePtr& originImage, const plat::Value& andDatadic);
  // Searches the whole group (face login); originImage is not used.
  void identify(const std::string& image, const plat::ImagePtr& originImage, const plat::Value& andDatadic);
  // Searches the account's own face (account verification).
  void gotosearchFace(const std::string& image, const plat::Value& andDatadic);
  // The long press on page content (PWKWebViewLongPress.cpp): after a second
  // held on a picture or link, the sheet of the actions the configuration
  // allows. The container's recognizer reaches it through the page touches
  // (PageTouches).
  void handleLongPress(plat::LongPressGestureRecognizer& recognizer);
  // The page script that answers {"imgUrl", "hrefUrl"} at a point of the web
  // view, looking one iframe deep.
  static std::string longPressProbeScript(double x, double y);
  // The text of the first code of any kind in the picture; none when there is none.
  static std::optional<std::string> scanQRCodeImage(const plat::ImagePtr& image);
  // The picture of the last long press that made a sheet with a picture.
  const plat::ImagePtr& longPressImage() const { return saveImage_; }
  // "OpenImages": the photo browser from the first of `imgs`, with the titles
  // and the orientation (nothing for no list or an empty one).
  void openImgs(const plat::Value& imgs, const plat::Value& title, int orientation);
  // Logins through WeChat, QQ and Weibo (PWKWebViewLogin.cpp). `frame` is the
  // frame that asked: the answer carries the login's tokens and goes to it
  // alone. A platform without its app id in the URL types shows an alert.
  void jsLoginMsg(const LoginMsg& msg, const plat::FrameInfo& frame = {});
  void wxLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame = {});
  void qqLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame = {});
  void wbLoginAction(const LoginMsg& msg, const plat::FrameInfo& frame = {});
  // The permissions a QQ login asks for, in order.
  static const std::vector<std::string>& qqLoginPermissions();

  // Link shares (PWKWebViewShare.cpp): through the share panel, or directly to
  // the platform that `platformType` names (SharePlatformCode; any other code
  // does nothing). Both test `is_share`, fill the record's link (the page's
  // address) and image (the app icon's name) when they are empty, and fetch an
  // http(s) image on the worker pool before the panel shows or the share goes.
  void jsShareMsg(ShareMsg shareMsg);
  void jsShareMsg(ShareMsg shareMsg, const std::string& platformType);
  // Makes the desktop's share sheet the platform's share sheet: its copy rows
  // reach the system clipboard, its save row the photo album.
  static void installShareSheet();
  // A record of the current page: its title, its description meta (else the
  // title) and its address (nothing calls it).
  void getshareMsg(std::function<void(ShareMsg)> completion);
  // The image bytes a share carries; `isLocal` when they are the app icon's.
  struct ShareImage {
    plat::Bytes data;
    bool isLocal = false;
  };
  // The items of a link panel under the current conditions (app ids, installed
  // apps, `JSControlOpenUrl`).
  static std::vector<YItem> linkPanelItems();
  // "1" or "0" of a finished share to the record's page function.
  void shareFinished(const ShareMsg& msg, bool success);
  // Picture shares (PWKWebViewShareImages.cpp): the image at the record's
  // `imageurl` (http(s) only, fetched on the worker pool) or a screenshot, to
  // the platform `platform` names or through a panel of the first six link
  // items. Each tests `is_share`; no link reaches a platform.
  void jsShareImage(ShareMsg shareMsg, const std::string& platform);
  void jsShareImage(ShareMsg shareMsg);
  void jsShareCutImage(ShareMsg shareMsg, const std::string& platform);
  void jsShareCutImage(ShareMsg shareMsg);
  static std::vector<YItem> picturePanelItems();
  // WeChat's video, music and mini-program messages (PWKWebViewShareMedia.cpp),
  // with the page's whole message; "1" or "0" to its "callbackMethod".
  void jsShareVideo(const plat::Value& message);
  void jsShareMusic(const plat::Value& message);
  void jsShareMiniProgram(const plat::Value& message);
  // The platform's share sheet with the text of "content", or the image at
  // "image", when it begins with "http" (PWKWebViewShareImages.cpp).
  void jsSystemShareTxtMsg(const plat::Value& message);
  void jsSystemShareImg(const plat::Value& message);
  // "systemShare": the link "targetUrl", the image at "imageurl" and the text
  // "title", each when the message has it, in the share sheet.
  void systemShare(const plat::Value& message);

  // Steps, maps and contacts from the page; each answers the page function `callback`.
  // Today's steps, counted from returnToDay0Clock(); "(null)" without data.
  void getStepCountWithCallback(const std::string& callback);
  // The container's step counter, made on first use.
  const std::shared_ptr<plat::Pedometer>& pe();
  // The local calendar's midnight of the day of `now` (seconds since 1970).
  static std::int64_t returnToDay0Clock(std::int64_t now);
  static std::int64_t returnToDay0Clock();
  // MapResult {"code", "mapType"}; with `jsCallNativeNav` off only its alert.
  void cheackMapInstalled(const std::string& mapType, const std::string& callback);
  void openMap(const std::string& mapType, const std::string& callback);
  void navgationMap(const std::string& mapType, const std::string& startlat, const std::string& startlon,
                    const std::string& endlat, const std::string& endlon, const std::string& from,
                    const std::string& to, const std::string& callback);
  // The picker on the host: the picked ContactJson; all contacts; "1" or "0" for a new one.
  void getContactCallBack(const std::string& callback);
  void getAllContact(const std::string& callback);
  void addContact(const APeople& people, const std::string& callback);

  // Payment hand-offs (PWKWebViewPayment.cpp). No payment client exists: the
  // order goes to AboutRm, which only logs, and no answer comes back.
  void jsrm(const std::string& order, const std::string& callback);
  void uppayWithTn(const std::string& tn);
  // The notification "payResult": its object's "resultStatus" goes to the page
  // function of the last "pay" (nothing posts it while no payment client exists).
  void payResult(const plat::Notification& notification);
  // A presented alert "提示" / `message` / "确定" in the container's window.
  void presentTipAlert(const std::string& message);

  // Sets the user agent of the top web view on its settings, before it loads
  // anything (once per web view: at construction and for each stacked window).
  void creatUserAgent();
  // The user agent for an engine's `base` one: the token that userAgentType
  // (or CustomUA) names after one blank, then " zrq/1.0" unless already there.
  static std::string userAgentWithBase(const std::string& base);
  // Page presets: whether one matched `url` (and is now preloadDic).
  bool handleDataFromUrl(const std::string& url);
  void resetLastPage(plat::WebView& webView);
  // The frame defaults of a page without a preset (address changes and page start).
  void frameDefaults(bool pageStart);
  // "tabbarcolor" as presets post it: no object, user info {"color", "alpha" as
  // "%f", "forever": "0"}.
  static void postTabbarColor(const plat::Value& color, double tabAlpha);

  // Host.
  void setDelegate(std::weak_ptr<PWKWebViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<PWKWebViewDelegate> delegate() const { return delegate_.lock(); }
  void setJsDelegate(std::weak_ptr<PWKJSDelegate> d) { jsDelegate_ = std::move(d); }
  std::shared_ptr<PWKJSDelegate> jsDelegate() const { return jsDelegate_.lock(); }
  // The host as a view controller (it presents the container's alerts).
  plat::ViewController* delegateController() const;

  // The bridge.
  BridgeDispatch& dispatch() { return dispatch_; }
  BridgeState& bridgeState() { return bridge_; }
  FeatureOffAlertPresenter& alertPresenter() { return alerts_; }

  // Fields (plain stores).
  bool canRefresh() const { return bridge_.canRefresh; }
  void setCanRefresh(bool v) { bridge_.canRefresh = v; }
  bool refState() const { return bridge_.refState; }
  void setRefState(bool v) { bridge_.refState = v; }
  bool changeRefresh() const { return bridge_.changeRefresh; }
  void setChangeRefresh(bool v) { bridge_.changeRefresh = v; }
  bool changeNavBarColor() const { return bridge_.changeNavBarColor; }
  void setChangeNavBarColor(bool v) { bridge_.changeNavBarColor = v; }
  const std::string& tabbarColorString() const { return bridge_.tabbarColorString; }
  const std::string& navbarColorString() const { return bridge_.navbarColorString; }
  double navAlpha() const { return bridge_.navAlpha; }
  void setNavAlpha(double v) { bridge_.navAlpha = v; }
  bool isOpenOtherApp() const { return bridge_.isOpenOtherApp; }
  void setIsOpenOtherApp(bool v) { bridge_.isOpenOtherApp = v; }
  PWKProgressBar* progressView() const { return progressView_.get(); }
  double hiddenHudPro() const { return hiddenHudPro_; }
  double hiddeLunchImgPro() const { return hiddeLunchImgPro_; }
  bool isTabbarForeverHidden() const { return isTabbarForeverHidden_; }
  void setIsTabbarForeverHidden(bool v) { isTabbarForeverHidden_ = v; }
  bool isNavbarForeverHidden() const { return isNavbarForeverHidden_; }
  void setIsNavbarForeverHidden(bool v) { isNavbarForeverHidden_ = v; }
  bool isNewWindows() const { return isNewWindows_; }
  void setIsNewWindows(bool v) { isNewWindows_ = v; }
  bool isPopupPrompt() const { return isPopupPrompt_; }
  void setIsPopupPrompt(bool v) { isPopupPrompt_ = v; }
  double startY() const { return startY_; }
  void setStartY(double v) { startY_ = v; }
  const std::string& currentUrlStr() const { return currentUrlStr_; }
  void setCurrentUrlStr(std::string v) { currentUrlStr_ = std::move(v); }
  const std::string& beforeNavlineColor() const { return beforeNavlineColor_; }
  void setBeforeNavlineColor(std::string v) { beforeNavlineColor_ = std::move(v); }
  const std::optional<plat::Value>& preloadDic() const { return preloadDic_; }
  void setPreloadDic(std::optional<plat::Value> v) { preloadDic_ = std::move(v); }
  bool loadFail() const { return loadFail_; }
  void setLoadFail(bool v) { loadFail_ = v; }
  int errorCode() const { return errorCode_; }
  void setErrorCode(int v) { errorCode_ = v; }

  // Load time-out: the one-second timer and its count, and the second at which
  // the slow-load alert is due.
  void isReloadView();
  void reloadTimerRemove();
  bool reloadTimerRunning() const { return reloadTimer_.isValid(); }
  int timerCount() const { return timerCount_; }
  int timerCountJudge() const { return timerCountJudge_; }
  // The loading indicator of configurations without the bar (none before the
  // first page start that needs it).
  plat::ProgressHUD* hud() const { return hud_.get(); }
  // A configured dialog text, trimmed of white space; the built-in text when empty.
  static std::string alertText(const char* key, const char* fallback);

  // The web views' delegates.
  void decidePolicyForNavigationAction(plat::WebView& webView, const plat::NavigationAction& action,
                                       plat::DecisionHandler decide) override;
  void didStartProvisionalNavigation(plat::WebView& webView) override;
  void didFinishNavigation(plat::WebView& webView) override;
  void didFailNavigation(plat::WebView& webView, const plat::WebError& error) override;
  void didFailProvisionalNavigation(plat::WebView& webView, const plat::WebError& error) override;
  std::shared_ptr<plat::WebView> createWebView(plat::WebView& webView, const plat::WebViewConfiguration& configuration,
                                               const plat::NavigationAction& action) override;
  void scrollViewWillBeginDragging(plat::WebView& webView) override;
  void scrollViewDidEndDragging(plat::WebView& webView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(plat::WebView& webView) override;
  void scrollViewDidScroll(plat::WebView& webView) override;
  void didReceiveScriptMessage(const plat::ScriptMessage& message) override;

  // The page-start handling, also run for the web view that becomes the top
  // when windows close or go home.
  void pageStarted(plat::WebView& webView);

  // Navigation policy, responses and script panels.
  void decidePolicyForNavigationResponse(plat::WebView& webView, const plat::NavigationResponse& response,
                                         plat::DecisionHandler decide) override;
  void runJavaScriptAlertPanel(plat::WebView& webView, const std::string& message, const plat::FrameInfo& frame,
                               std::function<void()> completion) override;
  void runJavaScriptConfirmPanel(plat::WebView& webView, const std::string& message, const plat::FrameInfo& frame,
                                 std::function<void(bool)> completion) override;
  void runJavaScriptTextInputPanel(plat::WebView& webView, const std::string& prompt, const std::string& defaultText,
                                   const plat::FrameInfo& frame,
                                   std::function<void(std::optional<std::string>)> completion) override;
  // The local page map "/LocalResource/replace.txt" as keys and values in the same
  // order; none when local resources are off, the file is missing or no JSON object.
  using LocalResourceLists = LocalResourceMap;
  static std::optional<LocalResourceLists> readFile() { return LocalResourceMap::read(); }
  // Scheme routing through the app's URL protocol: on and off, and on or off only
  // when local resources are on and the routing is not already so.
  void wkRegisterScheme();
  void wkUNRegisterScheme();
  void openAndCloseWKRegisterSchemeWithSwitch(bool on);
  bool isWKRegisterScheme() const { return isWKRegisterScheme_; }
  void setIsWKRegisterScheme(bool v) { isWKRegisterScheme_ = v; }
  // Loads a file of the app bundle in the top web view: the one way a "file:"
  // address reaches a web view whose page is not itself a bundle page.
  void loadBundleFile(const plat::URLRequest& request);

  // Speech and recording: "SpeechSynthesis" speaks the message's "text" with a new
  // client; "SetJsPermission" and "StartRecord"/"StopRecord" ask for and use the
  // microphone, each chunk going to `startRecordCallback` as Base64 of the
  // 64-column Base64 of its PCM bytes.
  void jsStartIflyMSCwithData(const plat::Value& message);
  void getMyMicroPhoneStatus();
  void requestMicroPhoneAuth();
  void goMicroPhoneSet();
  void jsStartRecord();
  void rmicroPhoneAuth();
  void startRecord();
  void jsStopRecord();
  const std::shared_ptr<plat::sdk::CloudSpeechClient>& speechClient() const { return speechClient_; }
  const std::shared_ptr<plat::AudioCapture>& audioCapture() const { return audioCapture_; }
  // The chunk text a page function receives for `pcm`.
  static std::string audioChunkText(const std::vector<std::uint8_t>& pcm);

  // Advertising: each load replaces the kept ad of its kind; a show uses the kept
  // one. The rewarded videos answer the page function given with their load.
  void loadFullScreenVideoAdWithAdID(const std::string& adId);
  void startFullScreenVideoAd();
  void loadRewardVideoAdWithDatadic(const plat::Value& message);
  void showRewardVideoAd();
  void loadTXRewardVideoAdDatadic(const plat::Value& message);
  void showTXRewardVideoAd();
  void loadTXInterstitialAdPosid(const std::string& posID);
  void showTXInterstitialAd();
  const std::shared_ptr<plat::sdk::Ad>& rewardedVideoAd() const { return rewardedVideoAd_; }
  const std::shared_ptr<plat::sdk::Ad>& myfullscreenAds() const { return myfullscreenAds_; }
  const std::shared_ptr<plat::sdk::Ad>& rewardVideoAd() const { return rewardVideoAd_; }
  const std::shared_ptr<plat::sdk::Ad>& interstitial() const { return interstitial_; }
  const std::string& rewardstr() const { return rewardstr_; }
  // The native player over the page: "playVideo" with its address and title, and
  // a page video ("VideoIsPlaying") with the page's title. Only http and https
  // addresses open it.
  void playVideo(const std::string& videoUrl, const std::string& title);
  void videoIsPlaying(const std::string& url);

  const char* kind() const override { return "PWKWebView"; }

 private:
  std::shared_ptr<plat::sdk::Ad> rewardedVideoAd_, myfullscreenAds_, rewardVideoAd_, interstitial_;
  std::string rewardstr_ = "0";
  std::string rewardCallback_, txRewardCallback_;
  bool txRewardEarned_ = false;
  std::shared_ptr<plat::sdk::CloudSpeechClient> speechClient_;
  std::shared_ptr<plat::AudioCapture> audioCapture_;
  std::shared_ptr<CleaningOverlay> cleaning_;
  std::string myNewfilepath_;
  std::set<std::string> pageDownloads_;  // files this container is downloading
  std::shared_ptr<PWKWebView> self() { return std::static_pointer_cast<PWKWebView>(shared_from_this()); }
  // The configuration and content controller of a new web view.
  plat::WebViewConfiguration makeConfiguration(bool stackedWindow);
  void fillUserContentController(plat::UserContentController& ucc);
  // Delegates, observation and gestures of a new web view.
  void adoptWebView(const std::shared_ptr<plat::WebView>& webView);
  void observe(WebWindowEntry& entry);
  void stopObserving(plat::WebView& webView);
  void addLongPressIfConfigured(plat::WebView& webView);
  // The refresh header and the history pans of a new web view.
  void installTouchHandling(plat::WebView& webView);
  void placeProgressBar(plat::WebView& webView);
  void buildFirstWebView();
  void layoutHost();
  // Runs a stack request now, or after the running close/go-home animation.
  void whenWindowsSettled(std::function<void()> request);
  void windowsSettled();
  // The top web view slides out to the right; `done` runs at the end, then the
  // requests that waited for it.
  void slideOutTop(std::function<void(PWKWebView&)> done);
  // Removes the last entry (observation, view and entry).
  void dropTopEntry();

  // Property changes of a stacked web view.
  void progressChanged(plat::WebView& webView);
  void urlChanged(plat::WebView& webView);

  BridgeState bridge_;
  // Switched-off actions' alerts: standalone, or presented in the container's window.
  PlatformFeatureOffAlertPresenter alerts_{[this]() -> plat::View* { return this; }};
  BridgeDispatch dispatch_{bridge_, alerts_};
  std::shared_ptr<PWKProgressBar> progressView_;
  double hiddenHudPro_ = 0;
  double hiddeLunchImgPro_ = 0;
  bool isTabbarForeverHidden_ = false;
  bool isNavbarForeverHidden_ = false;
  bool isNewWindows_ = false;
  bool isPopupPrompt_ = false;
  double startY_ = -10;
  std::shared_ptr<plat::WebView> myWebView_;
  std::weak_ptr<PWKWebViewDelegate> delegate_;
  std::weak_ptr<PWKJSDelegate> jsDelegate_;
  std::string currentUrlStr_;
  std::string beforeNavlineColor_;
  std::optional<plat::Value> preloadDic_;
  std::vector<WebWindowEntry> webArray_;
  bool loadFail_ = false;
  int errorCode_ = 0;
  std::string qrcoderCallbackName_;
  std::weak_ptr<plat::View> scanOverlay_;
  // A read text handled by the scan mode; `button` titles the alert.
  // Sets the platform's login completion for `msg`; a login still waiting on
  // that platform is replaced and its page hears "".
  void installLoginCompletion(LoginPlatform platform, const LoginMsg& msg, const plat::FrameInfo& frame);
  void loginFinished(LoginPlatform platform, const LoginMsg& msg, const plat::FrameInfo& frame, bool success,
                     const plat::Value& info);
  // The panel conditions of this moment (app ids, installed apps, `JSControlOpenUrl`).
  static SharePanelOptions panelOptions();
  // Link defaults and the share's image; `done` runs on the main thread.
  void prepareLinkShare(const std::shared_ptr<ShareMsg>& msg, std::function<void(ShareImage)> done);
  // The client call of a platform, with the result callback set right after it.
  void sendShare(SharePlatform platform, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image);
  void sharePanelPicked(const YItem& item, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image);
  // A picture panel's pick: `picture` is what "系统分享" offers.
  void picturePanelPicked(const YItem& item, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image,
                          const plat::ImagePtr& picture);
  void showPicturePanel(const std::shared_ptr<ShareMsg>& msg, const ShareImage& image, const plat::ImagePtr& picture);
  // The result callback of the WeChat media messages.
  void installMediaShareFinish(const plat::Value& message);
  void handleScanText(const std::string& text, const std::optional<std::string>& callbackName,
                      const std::string& button);
  std::shared_ptr<plat::Pedometer> pe_;
  plat::ImagePtr saveImage_;
  void longPressFound(const std::string& imgUrl, const std::string& hrefUrl, plat::Point at);
  void showLongPressSheet(const std::string& imgUrl, const std::string& hrefUrl, const std::string& decoded,
                          plat::Point at);
  void saveLongPressImage();
  void openLongPressLink(const std::string& hrefUrl);

  std::vector<std::pair<plat::WebView*, int>> observers_;  // web view, observer id
  std::shared_ptr<plat::PanGestureRecognizer> closingPan_;
  bool windowAnimation_ = false;
  std::deque<std::function<void()>> pendingRequests_;

  // Navigation: scheme routing state and the bundle file the container itself loads.
  bool isWKRegisterScheme_ = false;
  // A POST navigation is decided and its load has not started yet.
  bool postStarting_ = false;
  void routeAgainAfterLoad();
  std::string trustedFileUrl_;
  bool decideLocalPage(plat::WebView& webView, const plat::NavigationAction& action);
  bool decidePaymentReturn(plat::WebView& webView, const plat::NavigationAction& action, const std::string& link,
                           plat::DecisionHandler& decide);
  bool decideOutsideApp(const std::string& address);
  bool fileLoadAllowed(plat::WebView& webView, const std::string& address);
  void openOutside(const std::string& url);
  void presentPanel(const std::shared_ptr<plat::ViewController>& alert);
  void endLoadIndicators();
  void showLoadingHud();
  void removeLoadingHud();
  void presentSlowLoadAlert(const std::string& slowUrl);

  std::shared_ptr<plat::ProgressHUD> hud_;
  plat::Timer reloadTimer_;
  int timerCount_ = 0;
  int timerCountJudge_ = 0;
};
