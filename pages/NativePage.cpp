/*
 * Drives a native page from a row of plist keys: viewDidLoad builds the bar, then adds the
 * content, settles whether the bar shows, lays both out and starts the first load. Bar taps and
 * "TabBarFunctionClick" notifications both arrive as short text codes that lead to the same action
 * methods. Links enter through jumpWithLink, which either switches tabs or goes on to
 * pushVCWithLink. Pages share one process-wide NativePageFrames slot, filled by setFrames; while
 * it is empty, the steps that need it are skipped. Callbacks that may outlive a page hold it
 * weakly and lock it before use.
 */
#include "pages/NativePage.h"

#include <algorithm>

#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "base/MyDIYHeader.h"
#include "pages/NativeLayout.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "services/BarCodeViewController.h"
#include "services/CacheManager.h"

using NativeLayout::aH;

namespace {
// Each channel is 245 / 255.0, about 0.96. The divisor must stay a floating-point literal, because
// 0xF5 / 255 in integers gives 0 and the grey would turn black.
constexpr plat::Color kGrey{0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1};

bool startsWithHttp(const std::string& s) { return s.compare(0, 4, "http") == 0; }
}  // namespace

// The values fill the struct by position, so a new field in NativePageKeys needs a value at the
// same place in all four rows. The row is a function-local static, made on the first call and kept
// until the program ends, which lets a page hold it by reference.
const NativePageKeys& NativePageKeys::main() {
  static const NativePageKeys k{"isNativeMainNav",
                                "nativeMainNavTitleName",
                                "nativeMainNavColor",
                                "nativeMainNavTitleColor",
                                "nativeMainNavLeftImg",
                                "nativeMainNavRightImg",
                                "nativeMainNavLeftFuntion",
                                "nativeMainNavRightFuntion",
                                true,
                                true,
                                true,
                                false,
                                kGrey};
  return k;
}
// Unlike the home row, this one leaves observesQRCodeResult false, so a list page never registers
// for "QRCodeResult".
const NativePageKeys& NativePageKeys::list() {
  static const NativePageKeys k{"isNativeListNav",
                                "nativeListNavTitleName",
                                "nativeListNavColor",
                                "nativeListNavTitleColor",
                                "nativeListNavLeftImg",
                                "nativeListNavRightImg",
                                "nativeListNavLeftFuntion",
                                "nativeListNavRightFuntion",
                                true,
                                true,
                                false,
                                false,
                                kGrey};
  return k;
}
// The last of the four flags is true here alone: layoutContent then keeps the tab root's bottom
// gap of 49 or 83 even when the page is pushed.
const NativePageKeys& NativePageKeys::member() {
  static const NativePageKeys k{"isNativeMemberNav",
                                "nativeMemberNavTitleName",
                                "nativeMemberNavColor",
                                "nativeMemberNavTitleColor",
                                "nativeMemberNavLeftImg",
                                "nativeMemberNavRightImg",
                                "nativeMemberNavLeftFuntion",
                                "nativeMemberNavRightFuntion",
                                true,
                                true,
                                false,
                                true,
                                plat::Color::white()};
  return k;
}
// With all four flags false the page gets no collection view and no notification observers, and
// hideNavIfOff leaves its contentTop_ at the bar's height.
const NativePageKeys& NativePageKeys::linkage() {
  static const NativePageKeys k{"isNativeLinkageNav",
                                "nativeLinkageNavTitleName",
                                "nativeLinkageNavColor",
                                "nativeLinkageNavTitleColor",
                                "nativeLinkageNavLeftImg",
                                "nativeLinkageNavRightImg",
                                "nativeLinkageNavLeftFuntion",
                                "nativeLinkageNavRightFuntion",
                                false,
                                false,
                                false,
                                false,
                                plat::Color::white()};
  return k;
}

namespace {
// Holding the pointer in a function-local static means it exists at the first call, whatever the
// order in which other globals are initialised. It returns a reference so that setFrames can
// replace the pointer in place.
std::shared_ptr<NativePageFrames>& framesSlot() {
  static std::shared_ptr<NativePageFrames> frames;
  return frames;
}
}  // namespace

// The raw pointer is null until setFrames has run and stays valid only while the slot holds the
// same object. Callers fetch it anew for each use and test it rather than storing it.
NativePageFrames* NativePage::frames() { return framesSlot().get(); }

void NativePage::setFrames(std::shared_ptr<NativePageFrames> frames) { framesSlot() = std::move(frames); }

NativePage::NativePage(std::string pageKind, const NativePageKeys& keys)
    : pageKind_(std::move(pageKind)), keys_(keys) {}

// Observers are registered under `this` as their key, so they must be removed before the address
// can belong to another object.
NativePage::~NativePage() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

std::string NativePage::withParam(std::string address) const {
  // The search resumes after the inserted text, so a "*" inside the parameter is not replaced
  // again and the loop ends. With param_ "x*", "a*b*" becomes "ax*b*", the search goes on from
  // index 3, and the result is "ax*bx*". An empty parameter just removes the stars, adjacent ones
  // included.
  for (std::size_t at = address.find('*'); at != std::string::npos; at = address.find('*', at + param_.size()))
    address.replace(at, 1, param_);
  return address;
}

// The page must already be owned by a shared_ptr, so this can't be called from a constructor.
std::weak_ptr<NativePage> NativePage::weakPage() { return std::static_pointer_cast<NativePage>(shared_from_this()); }

// Building the view.

void NativePage::viewDidLoad() {
  if (keys_.hasCollection) view()->setBackgroundColor(plat::Color::white());
  auto& center = plat::NotificationCenter::defaultCenter();
  // The notification handlers capture this weak pointer. A strong one stored in the centre would
  // keep the page alive, and the destructor that removes the observers would never run.
  std::weak_ptr<NativePage> weak = weakPage();
  if (keys_.observesTabFunctions)
    center.addObserver(this, "TabBarFunctionClick", [weak](const plat::Notification& n) {
      if (auto p = weak.lock()) p->tabBarFunctionClick(n);
    });
  if (keys_.observesQRCodeResult)
    center.addObserver(this, "QRCodeResult", [weak](const plat::Notification& n) {
      if (auto p = weak.lock()) p->QRCodeResult(n);
    });

  navView_ = NavView::make();
  auto self = std::static_pointer_cast<NativePage>(shared_from_this());
  // This shared_ptr shares the page's reference count but points at its NavViewDelegate base. The
  // bar stores it weakly, so page and bar don't keep each other alive.
  navView_->setDelegate(std::shared_ptr<NavViewDelegate>(self, static_cast<NavViewDelegate*>(this)));
  navView_->setTitle(GetPlist::enumText(keys_.title));
  // An absent colour key leaves the bar clear and the title black.
  if (!GetPlist::getObjectFormKey(keys_.barColour).isNull())
    navView_->setBackgroundColor(NativeLayout::colour(GetPlist::enumText(keys_.barColour)));
  if (!GetPlist::getObjectFormKey(keys_.titleColour).isNull())
    navView_->setTitleColor(NativeLayout::colour(GetPlist::enumText(keys_.titleColour)));
  navView_->setLeftBtnImage(plat::Image::named(GetPlist::enumText(keys_.leftImage)));
  navView_->setRightBtnImage(plat::Image::named(GetPlist::enumText(keys_.rightImage)));
  view()->addSubview(navView_);
  // The height is set before hideNavIfOff, which may put it back to 0, and layoutContent comes
  // after both so that it sees the final value. firstLoad runs last, when the bar and the content
  // have their places.
  contentTop_ = NativeLayout::barHeight();
  addContent();
  hideNavIfOff();
  layoutContent();
  firstLoad();
}

void NativePage::addContent() {
  // Without a collection view the base adds nothing, and content has to come from an override.
  if (!keys_.hasCollection) return;
  // collectionView() returns a raw pointer, so shared_from_this gets back the shared one that
  // addSubview is given.
  view()->addSubview(collectionView()->shared_from_this());
  // Pulling the content down reloads it.
  std::weak_ptr<NativePage> weak = weakPage();
  // The page owns the collection view, and the header hangs on that view, so a strong capture here
  // would form a cycle. An override of reload has to lead to endRefreshing, or the header stays
  // open after a pull.
  collectionView()->setRefreshHeader(MyDIYHeader::headerWithRefreshingAction([weak] {
    if (auto page = weak.lock()) page->reload();
  }));
}

void NativePage::endRefreshing() {
  // Reads the member instead of calling collectionView(), which would create the view just to end
  // a refresh that never began.
  if (collectionView_ && collectionView_->refreshHeader()) collectionView_->refreshHeader()->endRefreshing();
}

plat::CollectionView* NativePage::collectionView() {
  if (!collectionView_) {
    // The member is assigned before configureCollectionView runs, so an override that calls
    // collectionView() gets this same view instead of starting a second creation.
    collectionView_ = plat::View::make<plat::CollectionView>();
    collectionView_->setScrollDirection(plat::ScrollDirection::Vertical);
    collectionView_->setScrollEnabled(true);
    collectionView_->setBackgroundColor(keys_.contentBackground);
    collectionView_->setClipsToBounds(true);
    configureCollectionView(*collectionView_);
  }
  return collectionView_.get();
}

void NativePage::hideNavIfOff() {
  if (GetPlist::isOn(keys_.navShown)) return;
  // A collection view moves up to the top edge when the bar is off. Pages without one keep the
  // bar's height as their contentTop_.
  contentTop_ = keys_.hasCollection ? 0 : contentTop_;
  navView_->setFrame(plat::Rect(0, 0, view()->bounds().width(), 0));
  navView_->setHidden(true);
}

void NativePage::showNav() {
  // The bar must be unhidden before layoutContent runs, since that method derives the bar's height
  // from isHidden(). Needs the bar that viewDidLoad makes.
  navView_->setHidden(false);
  contentTop_ = NativeLayout::barHeight();
  layoutContent();
}

void NativePage::layoutContent() {
  if (!isViewLoaded()) return;
  const plat::Rect b = view()->bounds();
  const bool barShown = !navView_->isHidden();
  navView_->setFrame(plat::Rect(0, 0, b.width(), barShown ? NativeLayout::barHeight() : 0));
  if (!collectionView_) return;
  const bool notch = NativeLayout::isNotchScreen();
  const bool tabRoot = keys_.pushedBottomOnTabRoot || isTabItemVC();
  // The gap leaves room for the tab bar on a tab root, and on a notch screen for the strip at the
  // bottom edge as well. With a height of 812, a notch and contentTop_ at 88, a tab root gets 812
  // - 83 - 88 = 641 and a pushed page 812 - 34 - 88 = 690. The max keeps a very low view from
  // producing a negative height.
  const double bottomGap = tabRoot ? (notch ? 83 : 49) : (notch ? 34 : 0);
  collectionView_->setFrame(plat::Rect(0, contentTop_, b.width(), std::max(0.0, b.height() - bottomGap - contentTop_)));
}

void NativePage::viewWillAppear(bool animated) {
  plat::ViewController::viewWillAppear(animated);
  // The bottom gap depends on the page's place in its navigation stack, so the layout is worked
  // out again at each appearance.
  layoutContent();
  if (!tabBarController() || !frames()) return;
  // Runs at each appearance, so the tab bar goes when a page is pushed and returns when the user
  // is back on the root.
  frames()->tabBarHidden(*this, !isTabItemVC());
}

bool NativePage::isTabItemVC() const {
  plat::NavigationController* nav = navigationController();
  // True for the sole page of a stack. Without a navigation controller the answer is false, so
  // such a page counts as pushed in navFunction and layoutContent.
  return nav && nav->viewControllers().size() == 1;
}

std::optional<std::size_t> NativePage::tabPosition() const {
  plat::TabBarController* tabs = tabBarController();
  if (!tabs) return std::nullopt;
  // The tab bar controller's list holds the navigation controller around a page, not the page
  // itself, so that wrapper is what gets compared. A page placed in a tab directly is compared as
  // itself.
  const plat::ViewController* wrapper = navigationController();
  if (!wrapper) wrapper = this;
  const auto& list = tabs->viewControllers();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == wrapper) return i;
  return std::nullopt;
}

// Nav buttons.

void NativePage::leftBtnAction() { navFunction(GetPlist::enumText(keys_.leftFunction), true); }

void NativePage::rightBtnAction() { navFunction(GetPlist::enumText(keys_.rightFunction), false); }

// Runs the action for a configured code; an unknown or empty code does nothing. The codes match
// those in tabBarFunctionClick, except that "6" exists only here and "3" and "8" only there. On a
// tab root "6" does nothing, as there is no page to go back to.
void NativePage::navFunction(const std::string& code, bool left) {
  const bool pushed = !isTabItemVC();
  auto back = [this] {
    if (plat::NavigationController* nav = navigationController()) nav->popViewController(true);
  };
  // The left button of a pushed page always goes back.
  if (left && pushed) return back();
  if (code == "1")
    scanQRCode();
  else if (code == "2")
    gotoAbout();
  else if (code == "4")
    openURLWithBrowser();
  else if (code == "6" && pushed)
    back();
  else if (code == "7")
    reload();
  else if (code == "9")
    openLeftMenu();
}

// Frame actions.

void NativePage::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  auto alert = plat::AlertController::make(title, message);
  alert->addAction({button, plat::AlertActionStyle::Default, {}});
  presentViewController(alert, true);
}

void NativePage::openLeftMenu() {
  // The actions with a plist switch test it first and tell the user when it is off, instead of
  // ignoring the tap.
  if (!GetPlist::isOn("is_left_menu")) return showAlert("提示", "没有开启展示左栏功能");
  if (NativePageFrames* f = frames()) f->toggleSideMenu(*this);
}

void NativePage::gotoAbout() {
  plat::NavigationController* nav = navigationController();
  // Both are needed: the frames make the page and the navigation controller shows it.
  if (nav && frames()) nav->pushViewController(frames()->makeAboutPage(), true);
}

void NativePage::openURLWithBrowser() {
  if (!GetPlist::isOn("JSControlOpenUrl")) return showAlert("提示", "没有开启浏览器打开地址功能");
  // The address that opened the page (a configured pattern may hold "*").
  if (NativePageFrames* f = frames()) f->openInBrowser(openingLink_);
}

void NativePage::scanQRCode() {
  if (!GetPlist::isOn("is_qcode")) return showAlert("提示", "没有开启扫码功能");
  auto scanner = BarCodeViewController::make();
  auto self = std::static_pointer_cast<NativePage>(shared_from_this());
  // Shares the page's reference count while pointing at its QRCodeDelegate base, as with the bar's
  // delegate in viewDidLoad.
  scanner->delegate = std::shared_ptr<QRCodeDelegate>(self, static_cast<QRCodeDelegate*>(this));
  scanner->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(scanner, true);
}

void NativePage::QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>&) {
  // The prefix only picks the route: pushVCWithLink still checks that the text is a native link or
  // a web address before it opens anything.
  if (startsWithHttp(result)) return pushVCWithLink(result);
  std::string button = GetPlist::enumText("qrcode_sure_ios");
  const auto first = button.find_first_not_of(" \t\r\n");
  // Trims the configured label: in "  OK " the first kept index is 2 and the last is 3, so substr
  // takes 3 - 2 + 1 = 2 characters. The npos case is handled apart because substr would throw for
  // an all-blank label, which instead falls back to the default text below.
  button = first == std::string::npos ? "" : button.substr(first, button.find_last_not_of(" \t\r\n") - first + 1);
  showAlert("", result, button.empty() ? "确定" : button);
}

void NativePage::cleanCache() {
  if (!GetPlist::isOn("is_clear_cache")) return showAlert("提示", "没有开启清除缓存功能");
  if (cleanHud_) return;  // one cleaning at a time
  std::weak_ptr<NativePage> weak = weakPage();
  // The work moves between queues: the overlay is built on the main one, the cache is cleaned in
  // the background, and the main queue takes over again to change the text and hide the overlay.
  plat::dispatchMain([weak] {
    auto self = weak.lock();
    if (!self || !self->isViewLoaded()) return;
    // The window is preferred as host, so the overlay isn't confined to the page's view; a page
    // that is in no window uses its own view.
    plat::View* host = self->view()->window() ? static_cast<plat::View*>(self->view()->window()) : self->view();
    auto hud = plat::ProgressHUD::showHUDAddedTo(*host, true);
    hud->setMode(plat::ProgressHUD::Mode::CustomView);
    hud->setLabelText("正在清缓存");
    hud->label()->setTextColor(plat::Color::black());
    hud->bezelView()->setBackgroundColor(plat::Color::white());
    hud->setExtraWidth(8);
    hud->setDetailsSpacing(5);
    auto gif = plat::View::make<plat::ImageView>(plat::Rect(0, 0, 48, 48));
    gif->setContentMode(plat::ContentMode::AspectFill);
    gif->setClipsToBounds(true);
    gif->setImage(plat::Image::named("clean.gif"));
    hud->setCustomView(gif);
    // A set cleanHud_ marks a cleaning in progress. It is reset in the last step, after which
    // cleanCache can start again.
    self->cleanHud_ = hud;
    // The overlay is captured strongly and the page weakly: the overlay must live until it is
    // hidden, while the page is free to go during the cleaning.
    plat::dispatchBackground([weak, hud] {
      CacheManager::cleanCache();
      // The overlay goes also when the page has gone meanwhile.
      plat::dispatchMain([weak, hud] {
        hud->setLabelText("缓存已清除");
        hud->hide(true);
        if (auto page = weak.lock()) page->cleanHud_.reset();
      });
    });
  });
}

// Links.

std::string NativePage::appendQuery(const std::string& address, const std::string& query) {
  // The empty() test comes first because back() on an empty string is undefined. "x?a=1" with
  // "b=2" gives "x?a=1&b=2", "x" gives "x?b=2", and "x?" gives "x?b=2" without a second mark.
  if (!address.empty() && (address.back() == '?' || address.back() == '&')) return address + query;
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

void NativePage::jumpWithLink(const std::string& link) {
  // An empty link opens nothing (on the member page too).
  if (link.empty()) return;
  // Without frames no tab can match, so the link goes on to pushVCWithLink.
  const int tab = frames() ? frames()->tabIndexOfLink(*this, link) : kNoTab;
  if (tab == kNoTab)
    pushVCWithLink(link);
  else
    jumpTabNum(tab);
}

void NativePage::jumpTabNum(int index) {
  // The tab is selected first; then this page's own stack is popped to its root, so the tab left
  // behind shows its root page when the user returns to it.
  if (NativePageFrames* f = frames()) f->selectTab(*this, index);
  if (!isTabItemVC())
    if (plat::NavigationController* nav = navigationController()) nav->popToRootViewController(true);
}

void NativePage::pushVCWithLink(const std::string& link) {
  plat::NavigationController* nav = navigationController();
  if (!nav) return;
  // Native pages are tried before the web address check, so a link that is no web address can
  // still open one.
  if (plat::ViewControllerPtr page = frames() ? frames()->nativePageForLink(link) : nullptr) {
    nav->pushViewController(std::move(page), true);
    return;
  }
  // A link that is neither a native page nor a web address opens nothing.
  if (!plat::isWebAddress(link)) {
    plat::logf("NativePage: \"%s\" is no web address; nothing opens", link.c_str());
    return;
  }
  if (plat::ViewControllerPtr web = frames() ? frames()->webPageForLink(link) : nullptr)
    nav->pushViewController(std::move(web), true);
}

// Notifications.

void NativePage::tabBarFunctionClick(const plat::Notification& n) {
  const plat::Value& item = n.object;
  const std::optional<std::size_t> position = tabPosition();
  const plat::Value& previous = item["previousIndex"];
  // Several pages may observe this notification, and the one whose tab position equals
  // previousIndex acts. The comparison is between texts, so position 2 matches "2"; a page outside
  // a tab bar controller has no position and ignores it.
  if (!position || previous.isNull() || ConfigValue::enumText(previous) != std::to_string(*position)) return;
  const std::string code = ConfigValue::enumText(item["function"]);
  if (code == "1")
    scanQRCode();
  else if (code == "2")
    gotoAbout();
  else if (code == "3")
    cleanCache();
  else if (code == "4")
    openURLWithBrowser();
  else if (code == "7")
    reload();
  else if (code == "8")
    showCloseAppConfirmation();
  else if (code == "9")
    openLeftMenu();
}

void NativePage::showCloseAppConfirmation() {
  auto alert = plat::AlertController::make("提醒", "是否关闭应用");
  alert->addAction({"取消", plat::AlertActionStyle::Cancel, {}});
  // The handler captures nothing and looks the frames up at the tap, so it depends neither on this
  // page nor on frames that were replaced meanwhile.
  alert->addAction({"确定", plat::AlertActionStyle::Default, [](const plat::AlertAction&) {
                      if (NativePageFrames* f = frames()) f->exitApp();
                    }});
  alert->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(alert, true);
}

void NativePage::QRCodeResult(const plat::Notification& n) {
  plat::TabBarController* tabs = tabBarController();
  const plat::ViewController* wrapper = navigationController();
  // Only a page whose navigation controller is the selected tab reacts, which keeps a result from
  // opening on a stack that is out of sight.
  if (!tabs || !wrapper || tabs->selectedViewController() != wrapper) return;
  const std::string url = ConfigValue::enumText(n.object["urlString"]);
  // A web address opens on this page's stack; any other text shows.
  if (plat::isWebAddress(url))
    pushVCWithLink(url);
  else if (!startsWithHttp(url))
    showAlert("", url);
}

void NativePage::getshareMsg(const std::function<void(const ShareMsg&)>& block) {
  ShareMsg msg;
  msg.title = msg.imageurl = msg.content = msg.targetUrl = std::string();
  // Calling an empty std::function throws, hence the test.
  if (block) block(msg);
}

// Loading overlay.

void NativePage::showHUDImage() {
  if (!isViewLoaded()) return;
  // The overlay is made once and reused for later loads.
  if (!hudImage_) hudImage_ = makeLoadingOverlay(*view());
  // The page stays usable beneath it.
  hudImage_->setUserInteractionEnabled(false);
  // Hiding takes the overlay off its host (setRemoveFromSuperViewOnHide in makeLoadingOverlay), so
  // a reused one has to be added again before it can show.
  view()->addSubview(hudImage_);
  hudImage_->show(true);
}

std::shared_ptr<plat::ProgressHUD> NativePage::makeLoadingOverlay(plat::View& host) {
  auto hud = plat::ProgressHUD::showHUDAddedTo(host, true);
  hud->bezelView()->setCornerRadius(6);
  hud->bezelView()->setBackgroundColor(plat::Color::clear());
  hud->detailsLabel()->setTextColor(plat::Color::black());
  hud->setMode(plat::ProgressHUD::Mode::CustomView);
  auto gif = plat::View::make<plat::ImageView>(plat::Rect(0, 0, 48, 48));
  gif->setContentMode(plat::ContentMode::AspectFill);
  gif->setClipsToBounds(true);
  gif->setImage(plat::Image::named("hud.gif"));
  hud->setCustomView(gif);
  hud->setExtraWidth(16);
  hud->setDetailsSpacing(5);
  hud->setMargin(15);
  hud->setRemoveFromSuperViewOnHide(true);
  return hud;
}

void NativePage::hiddenHUDImage() {
  // hudImage_ is kept after hiding for the next showHUDImage. Calling this with no overlay, or
  // with one already hidden, does nothing.
  if (hudImage_ && hudImage_->isShowing()) hudImage_->hide(true);
}

void NativePage::cleanTrash() {
  if (NativePageFrames* f = frames()) f->cleanTrash();
}
