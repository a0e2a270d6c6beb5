// Construction of the container, the configuration of each web view (handlers
// and scripts in their order), observation and teardown.
#include "web/PWKWebView.h"

#include "base/ColorExtras.h"
#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SeamSlot.h"
#include "platform/ui/Screen.h"
#include "web/BaseOnRedirectRequestURLProtocol.h"
#include "web/BlockAdv.h"
#include "web/JSSDKManager.h"
#include "web/WKCookieSyncManager.h"

namespace {

// Turns off the engine's own long-press callout, which would otherwise compete with the app's
// sheet.
constexpr const char* kTouchCalloutScript = "document.documentElement.style.webkitTouchCallout='none';";

// Builds a style element that stops selection and dragging. The last statement appends it to
// document.body, so the script needs a document whose body already exists.
std::string noSelectionScript() {
  return std::string("var style = document.createElement('style');") + "style.type = 'text/css';" +
         "var cssContent = document.createTextNode('body{-webkit-user-select:none;-webkit-user-drag:none;}');" +
         "style.appendChild(cssContent);" + "document.body.appendChild(style);";
}

// Any of the switches that give pages a long-press action of the app's own.
bool longPressConfigured() {
  // The result decides both the callout script in fillUserContentController and the recognizer in
  // addLongPressIfConfigured, so a key added here changes both together.
  for (const char* key : {"is_qcode", "ShieldLongPress", "longClickSaveImage", "longClickCopyImageUrl",
                          "JSControlOpenUrl", "longClickCopyUrl"})
    if (GetPlist::isOn(key)) return true;
  return false;
}

// A float configuration text where the empty text reads as "0".
double floatSetting(const char* key) { return GetPlist::floatValue(key); }

// Both conditions must hold. Otherwise buildFirstWebView still creates the bar but leaves it
// hidden, so progressView_ is set either way.
bool progressBarShown() { return GetPlist::isEqual("LoadType", "0") && GetPlist::isOn("is_hud"); }

}  // namespace

namespace {
// One seam of the containers: the installed implementation, else the "none" one.
using RootSlot = plat::SeamSlot<PWKWebViewRoot, PWKWebViewNoRoot>;
using TouchesSlot = plat::SeamSlot<PWKWebViewTouches, PWKWebViewNoTouches>;
using BridgeSlot = plat::SeamSlot<PWKWebViewBridge, PWKWebViewNoBridge>;
using LoadHandlingSlot = plat::SeamSlot<PWKWebViewLoadHandling, PWKWebViewNoLoadHandling>;
}  // namespace

// These slots are static: setting one changes the answers for every container, not just for one
// page.
PWKWebViewRoot& PWKWebView::root() { return RootSlot::get(); }
void PWKWebView::setRoot(std::shared_ptr<PWKWebViewRoot> root) { RootSlot::set(std::move(root)); }
PWKWebViewTouches& PWKWebView::touches() { return TouchesSlot::get(); }
void PWKWebView::setTouches(std::shared_ptr<PWKWebViewTouches> touches) { TouchesSlot::set(std::move(touches)); }
PWKWebViewBridge& PWKWebView::bridge() { return BridgeSlot::get(); }
void PWKWebView::setBridge(std::shared_ptr<PWKWebViewBridge> bridge) { BridgeSlot::set(std::move(bridge)); }
PWKWebViewLoadHandling& PWKWebView::loadHandling() { return LoadHandlingSlot::get(); }
void PWKWebView::setLoadHandling(std::shared_ptr<PWKWebViewLoadHandling> loadHandling) {
  LoadHandlingSlot::set(std::move(loadHandling));
}

void PWKWebView::resetDelegates() {
  setRoot(nullptr);
  setTouches(nullptr);
  setBridge(nullptr);
  setLoadHandling(nullptr);
}

std::shared_ptr<plat::WebProcessPool> PWKWebView::sharedProcessPool() {
  return WKCookieSyncManager::sharedWKCookieSyncManager().processPool();
}

// Builds nothing more, because shared_from_this() works only once a shared_ptr owns the object.
// make() does the rest.
PWKWebView::PWKWebView(plat::Rect frame) : plat::View(frame) {}

std::shared_ptr<PWKWebView> PWKWebView::make(plat::Rect frame) {
  auto container = std::make_shared<PWKWebView>(frame);
  // The user agent rule asks for myWebView, so the first web view is built here,
  // before the host loads anything.
  container->creatUserAgent();
  // The bridge feature is shared, but dispatch_ belongs to this container, so the actions have to
  // be registered anew for each one.
  bridge().registerBridgeActions(*container, container->dispatch_);
  // The pan that drags a stacked window off (its begin rule and moves belong to
  // the swipe handling); the container is its delegate.
  std::weak_ptr<PWKWebView> weak = container;
  // The container owns the recognizer and the recognizer owns these closures, so a strong capture
  // would form a cycle and the container would never be destroyed.
  container->closingPan_ =
      plat::GestureRecognizer::make<plat::PanGestureRecognizer>([weak](plat::GestureRecognizer& g) {
        if (auto c = weak.lock()) c->handleClosingPan(static_cast<plat::PanGestureRecognizer&>(g));
      });
  container->closingPan_->shouldBegin = [weak](plat::GestureRecognizer& g) {
    auto c = weak.lock();
    return c && c->closingPanShouldBegin(g);
  };
  // Lets the pan run beside the page's own gestures instead of one blocking the other;
  // closingPanShouldBegin alone decides whether it starts.
  container->closingPan_->shouldRecognizeSimultaneously = [](plat::GestureRecognizer&, plat::GestureRecognizer&) {
    return true;
  };
  container->addGestureRecognizer(container->closingPan_);
  return container;
}

PWKWebView::~PWKWebView() {
  // observers_ holds raw pointers. They are still valid here because webArray_ is destroyed only
  // after this body; a web view that leaves the stack earlier must go through stopObserving first.
  for (auto& [webView, id] : observers_) webView->removeObserver(id);
  observers_.clear();
  // Drops both registrations made in buildFirstWebView, the orientation change and "payResult",
  // since both used this as the observer.
  plat::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::shared_ptr<plat::WebView>& PWKWebView::myWebView() {
  // myWebView_ is set only late in buildFirstWebView, so code that runs there before that point
  // must not call myWebView(): it would start a second build.
  if (!myWebView_) buildFirstWebView();
  return myWebView_;
}

plat::WebViewConfiguration PWKWebView::makeConfiguration(bool stackedWindow) {
  plat::WebViewConfiguration config;
  config.processPool = sharedProcessPool();
  // The files of the local resource map reach the pages through the app's scheme.
  if (GetPlist::isOn("isReadResource"))
    config.setURLSchemeHandler(BaseOnRedirectRequestURLProtocol::shared(), LocalResourceMap::kScheme);
  // With the switch on, no media waits for a tap. With it off, the first web view holds back only
  // media with sound, so a silent video may still start.
  const bool autoplay = GetPlist::isOn("playMusicauto");
  // A stacked window uses the older, coarser switch: every kind of media waits.
  if (autoplay)
    config.mediaTypesRequiringUserActionForPlayback = plat::MediaTypeNone;
  else
    config.mediaTypesRequiringUserActionForPlayback = stackedWindow ? plat::MediaTypeAll : plat::MediaTypeAudio;
  config.allowsInlineMediaPlayback = true;
  config.allowsRemoteMediaPlayback = true;
  // Each web view gets a controller of its own, so the handlers and scripts added for one window
  // do not pile up in another.
  config.userContentController = plat::UserContentController::create();
  fillUserContentController(*config.userContentController);
  return config;
}

// The aliasing shared_ptr shares the container's ownership but points at its ScriptMessageHandler
// base. The temporary ends with the statement and leaves only the weak reference, which stays
// valid as long as the container lives.
void PWKWebView::fillUserContentController(plat::UserContentController& ucc) {
  // The handlers hold the container weakly: the web views it owns must not keep it.
  std::weak_ptr<plat::ScriptMessageHandler> handler =
      std::shared_ptr<plat::ScriptMessageHandler>(shared_from_this(), static_cast<plat::ScriptMessageHandler*>(this));
  ucc.addScriptMessageHandler(handler, std::string(BridgeDispatch::kBridgeHandler));
  ucc.addScriptMessageHandler(handler, std::string(BridgeDispatch::kVideoHandler));
  ucc.addScriptMessageHandler(handler, std::string(BridgeDispatch::kNewWindowsHandler));
  ucc.addScriptMessageHandler(handler, std::string(kBrowseImgHandler));
  touches().registImgBrowse(ucc);
  // Gets the same weak handler, so messages sent through it also arrive in
  // didReceiveScriptMessage.
  BlockAdv::registAdvJS(ucc, handler);
  JSSDKManager::loadJSSDK(ucc);
  using enum plat::UserScriptInjectionTime;
  // The script touches only document.documentElement, which exists at document start, so the
  // callout is off before the content appears.
  if (longPressConfigured()) ucc.addUserScript({kTouchCalloutScript, AtDocumentStart, false});
  // Waits for the document's end because the script appends to document.body, which does not exist
  // at the start.
  if (GetPlist::isOn("ShieldLongPress")) ucc.addUserScript({noSelectionScript(), AtDocumentEnd, false});
}

// Each delegate interface is a separate base of the container, so each setter gets its own pointer
// to that base, all sharing one ownership. The container must already be owned by a shared_ptr.
void PWKWebView::adoptWebView(const std::shared_ptr<plat::WebView>& webView) {
  auto me = shared_from_this();
  webView->setNavigationDelegate(std::shared_ptr<plat::WebNavigationDelegate>(me, this));
  webView->setUIDelegate(std::shared_ptr<plat::WebUIDelegate>(me, this));
  webView->setScrollDelegate(std::shared_ptr<plat::WebScrollDelegate>(me, this));
  webView->setAllowsBackForwardNavigationGestures(true);
}

// The closure keeps neither the entry nor its address, so webArray_ may move its entries
// afterwards. The id is stored with the web view because removal needs both.
void PWKWebView::observe(WebWindowEntry& entry) {
  std::weak_ptr<PWKWebView> weak = self();
  plat::WebView* webView = entry.webView.get();
  int id = webView->addObserver([weak](plat::WebView& w, plat::WebViewProperty p) {
    auto container = weak.lock();
    if (!container) return;
    if (p == plat::WebViewProperty::EstimatedProgress) container->progressChanged(w);
    if (p == plat::WebViewProperty::URL) container->urlChanged(w);
  });
  observers_.emplace_back(webView, id);
}

void PWKWebView::stopObserving(plat::WebView& webView) {
  // The predicate also unregisters: each matching pair is removed from the web view and from the
  // list in one pass. A web view without observers changes nothing.
  std::erase_if(observers_, [&](const auto& o) {
    if (o.first != &webView) return false;
    webView.removeObserver(o.second);
    return true;
  });
}

void PWKWebView::addLongPressIfConfigured(plat::WebView& webView) {
  if (!longPressConfigured()) return;
  std::weak_ptr<PWKWebView> weak = self();
  auto press = plat::GestureRecognizer::make<plat::LongPressGestureRecognizer>([weak](plat::GestureRecognizer& g) {
    auto container = weak.lock();
    // A held press reports further states after Began; acting on this one alone gives one call for
    // each hold.
    if (!container || g.state() != plat::GestureState::Began) return;
    // touches() is looked up at the time of the press, so an implementation installed after this
    // web view was built is still used.
    touches().handleLongPress(*container, static_cast<plat::LongPressGestureRecognizer&>(g));
  });
  press->setMinimumPressDuration(kLongPressDuration);
  // The page keeps its own gestures meanwhile: it goes on receiving the touch.
  press->shouldRecognizeSimultaneously = [](plat::GestureRecognizer&, plat::GestureRecognizer&) { return true; };
  press->setCancelsTouchesInView(false);
  webView.addGestureRecognizer(press);
}

void PWKWebView::placeProgressBar(plat::WebView& webView) {
  // There is one bar for the whole stack, and it moves to the web view given here. progressView_
  // must exist before the call.
  progressView_->removeFromSuperview();
  progressView_->setFrame(plat::Rect(0, 0, webView.bounds().width(), 2));
  // The bar follows the web view's width, while the flexible bottom margin keeps it 2 points high
  // at the top edge.
  progressView_->setAutoresizingMask(plat::AutoresizeFlexibleWidth | plat::AutoresizeFlexibleBottomMargin);
  webView.addSubview(progressView_);
}

// Sets up state, configuration, web view, bar and stack entry in that order, then the parts that
// need a finished entry: observation, touch handling and the long press.
void PWKWebView::buildFirstWebView() {
  if (GetPlist::isOn("isReadResource")) wkRegisterScheme();
  bridge_.isOpenOtherApp = GetPlist::isOn("isOpenOtherApp");
  webArray_.clear();
  bridge_.navAlpha = -1;
  // Both progress limits are read once for each container, so a later change of the configuration
  // does not reach an existing one.
  hiddenHudPro_ = floatSetting("HiddeHUDProgress");
  hiddeLunchImgPro_ = floatSetting("HiddeLunchImgProsess");
  startY_ = -10;

  plat::WebViewConfiguration config = makeConfiguration(false);
  std::weak_ptr<PWKWebView> weak = self();
  // Registered under this, the key by which the destructor removes it; the weak capture covers a
  // notification that arrives while the container is going away.
  plat::NotificationCenter::defaultCenter().addObserver(this, plat::Screen::kOrientationDidChangeNotification,
                                                        [weak](const plat::Notification&) {
                                                          if (auto c = weak.lock()) c->statusBarOrientationChange();
                                                        });
  auto webView = plat::WebView::create(bounds(), config);
  adoptWebView(webView);
  plat::NotificationCenter::defaultCenter().addObserver(this, "payResult", [weak](const plat::Notification& n) {
    if (auto c = weak.lock()) c->payResult(n);
  });

  progressView_ = std::make_shared<PWKProgressBar>(plat::Rect(0, 0, bounds().width(), 2));
  // Hidden by default; only progressBarShown() reveals it, so other configurations keep a bar that
  // does not show.
  progressView_->setHidden(true);
  bridge_.navAlpha = GetPlist::floatValue("NavBarAlpha");
  if (progressBarShown()) progressView_->setHidden(false);
  // Configuration colours in their plain reading; the empty text is clear.
  progressView_->setProgressTintColor(
      ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("ProgressColor"), 1));
  progressView_->setTrackTintColor(ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("TrackColor"), 1));
  placeProgressBar(*webView);

  webView->setTag(0);
  webView->setFrame(bounds());
  webView->setAutoresizingMask(plat::AutoresizeFill);
  addSubview(webView);
  // The top entry carries no title; one is stored only when a newer window covers it.
  webArray_.push_back({webView, std::nullopt});
  // Must name the same web view as the last entry of webArray_, since the rest of the container
  // acts on myWebView() as the top.
  myWebView_ = webView;
  observe(webArray_.back());

  installTouchHandling(*webView);
  // Both flags start from the one switch but are separate fields, and their setters can make them
  // differ later.
  bridge_.canRefresh = bridge_.refState = GetPlist::isOn("is_Refresh");
  addLongPressIfConfigured(*webView);
}

void PWKWebView::didReceiveScriptMessage(const plat::ScriptMessage& message) {
  // Picture messages leave here before the dispatcher, because the touches feature handles them
  // and needs the container as well as the message.
  if (message.name == kBrowseImgHandler) {
    touches().browseImg(*this, message);
    return;
  }
  // The bridge, the video messenger and "ATagNewWindows" (which is ignored).
  dispatch_.receive(message);
}

plat::ViewController* PWKWebView::delegateController() const {
  // A cast across to an unrelated base: null when the host is gone or is no view controller. The
  // locked reference ends with this statement, so the result does not keep the host alive; use it
  // at once and do not store it.
  return dynamic_cast<plat::ViewController*>(delegate_.lock().get());
}

void PWKWebView::layoutHost() {
  plat::ViewController* host = delegateController();
  // Tests isViewLoaded() first, so that a layout request does not itself make the host load its
  // view.
  if (host && host->isViewLoaded()) {
    // Marks the view before layoutIfNeeded(), which does its work only for a view with layout
    // pending; together they lay the host out before this method returns.
    host->view()->setNeedsLayout();
    host->view()->layoutIfNeeded();
  }
}
