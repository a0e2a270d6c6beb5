// What the side menu's rows do: share, scan, about, cache cleaning, another
// browser, the red packet; and the advertising strip.
#include <memory>

#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "base/DataRequest.h"
#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "base/ReadUrlScheme.h"
#include "base/ServerReply.h"
#include "base/UUID.h"
#include "frames/AboutViewController.h"
#include "frames/LeftViewController.h"
#include "frames/RedPacketRequest.h"
#include "frames/RemoteImage.h"
#include "frames/SliderViewController.h"
#include "frames/ViewController.h"
#include "pages/NativePage.h"
#include "platform/device/Clipboard.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "services/BarCodeViewController.h"
#include "services/CacheManager.h"
#include "web/FeatureOffAlert.h"

namespace {

// Encodes the image as PNG for the share clients; no image gives empty bytes, so the panel can
// still open.
plat::Bytes bytesOf(const plat::ImagePtr& image) {
  if (!image) return {};
  const std::string png = image->pngData();
  return plat::Bytes(png.begin(), png.end());
}

bool hasId(const std::optional<std::string>& id) { return id && !id->empty(); }

// The root container the menu belongs to.
SliderViewController& sliderOf(plat::ViewController& menu) {
  // Prefers the container that holds this menu. Without such a parent the shared container must
  // exist, since its pointer is dereferenced.
  if (auto* s = dynamic_cast<SliderViewController*>(menu.parentViewController())) return *s;
  return *SliderViewController::sharedSliderController();
}

}  // namespace

void LeftViewController::showOff(const char* message) {
  FeatureOffAlert alert;
  alert.form = AlertForm::Presented;
  alert.message = message;
  // The presenter gets a function rather than a view, so the menu's view is looked up only when
  // the presenter asks. isViewLoaded() is tested first so that asking does not load the view.
  std::weak_ptr<LeftViewController> weak = weakSelf();
  PlatformFeatureOffAlertPresenter([weak]() -> plat::View* {
    auto self = weak.lock();
    return self && self->isViewLoaded() ? self->view() : nullptr;
  }).show(alert);
}

void LeftViewController::showPlainAlert(const std::string& title, const std::string& message) {
  auto alert = plat::AlertController::make(title, message);
  alert->addAction({"确定", plat::AlertActionStyle::Default, {}});
  presentViewController(alert, true);
}

// Share.

void LeftViewController::share() {
  // Only the tab layout shares: the page is the first of the selected tab's stack.
  auto* tabs = dynamic_cast<plat::TabBarController*>(sliderOf(*this).MainVC().get());
  if (!tabs) return;
  plat::ViewController* selected = tabs->selectedViewController();
  auto* nav = dynamic_cast<plat::NavigationController*>(selected);
  // Without a navigation controller the selected controller itself is the page. An empty stack
  // gives null; both casts below then fail and nothing is shared.
  plat::ViewController* first =
      nav ? (nav->viewControllers().empty() ? nullptr : nav->viewControllers().front().get()) : selected;
  // The page answers through this callback, and if the menu is gone by then the answer is dropped.
  std::weak_ptr<LeftViewController> weak = weakSelf();
  auto share = [weak](const ShareMsg& msg) {
    if (auto self = weak.lock()) self->jsShareMsg(msg);
  };
  if (auto* native = dynamic_cast<NativePage*>(first)) return native->getshareMsg(share);
  // The leading :: is needed: inside this class a plain ViewController means the base class
  // plat::ViewController.
  auto* page = dynamic_cast<::ViewController*>(first);
  if (!page) return;  // a page that offers no share data is not asked
  page->getshareMsg(share);
}

// Takes the message by value because imageurl may be rewritten. The steps are the switch, the
// entries the panel may offer, the picture and then the panel, whose choice ends in shareSelect.
void LeftViewController::jsShareMsg(ShareMsg msg) {
  if (!GetPlist::isOn("is_share")) {
    showOff("没有开启分享功能");
    return;
  }
  SharePanelOptions options;
  // An app is offered only when its id is configured and it is installed; without an id the
  // installed check is not made.
  options.weChat = hasId(ReadUrlScheme::getWXID()) && services().isWeChatInstalled();
  options.qq = hasId(ReadUrlScheme::getQQID()) && services().isQQInstalled();
  options.weibo = hasId(ReadUrlScheme::getWBID()) && services().isWeiboInstalled();
  options.browser = GetPlist::isOn("JSControlOpenUrl");
  const std::vector<YItem> items = sharePanelItems(options);

  // No picture address means the app's icon stands in. This must be read before the next line
  // overwrites the address.
  const bool isLocal = ShareMsg::text(msg.imageurl).empty();
  if (isLocal) msg.imageurl = appIconName();
  std::weak_ptr<LeftViewController> weak = weakSelf();
  // Captures copies, as it may run after this method has returned. The tap locks the menu again,
  // because it comes later still.
  auto open = [weak, items, msg, isLocal](const plat::Bytes& imageData) {
    auto self = weak.lock();
    if (!self) return;
    // Null when the view is not loaded or is in no window; AppLeftMenuServices then falls back on
    // the key window.
    plat::View* window = self->isViewLoaded() ? self->view()->window() : nullptr;
    services().showSharePanel(window, items, [weak, msg, imageData, isLocal](const std::string& title) {
      if (auto s = weak.lock()) s->shareSelect(title, msg, imageData, isLocal);
    });
  };
  if (isLocal || ShareMsg::text(msg.imageurl) == "AppIcon60x60") {
    open(bytesOf(plat::Image::named(ShareMsg::text(msg.imageurl))));
    return;
  }
  // A remote image is fetched before the panel opens (nothing when it fails).
  RemoteImage::fetch(ShareMsg::text(msg.imageurl), [open](plat::ImagePtr image) { open(bytesOf(image)); });
}

void LeftViewController::shareSelect(const std::string& title, const ShareMsg& msg, const plat::Bytes& imageData,
                                     bool isLocal) {
  // The panel hands back only a title, so these strings must equal its item titles exactly; an
  // unknown title does nothing. The number tells the two WeChat targets apart: 1 for 朋友圈, 0 for
  // 微信好友.
  if (title == "朋友圈" || title == "微信好友") {
    WXLoginAndShare::loginAndShare().shareWithTitle(ShareMsg::text(msg.title), ShareMsg::text(msg.content),
                                                    ShareMsg::text(msg.targetUrl), imageData, isLocal,
                                                    title == "朋友圈" ? 1 : 0, ShareMsg::text(msg.imageurl));
  } else if (title == "QQ空间") {
    QQLoginAndShare::loginAndShare().qZoneShareWithUrl(ShareMsg::text(msg.targetUrl), imageData,
                                                       ShareMsg::text(msg.title), ShareMsg::text(msg.content), isLocal);
  } else if (title == "QQ好友") {
    QQLoginAndShare::loginAndShare().qqShareWithUrl(ShareMsg::text(msg.targetUrl), imageData, ShareMsg::text(msg.title),
                                                    ShareMsg::text(msg.content), isLocal);
  } else if (title == "微博") {
    WBLoginAndShare::loginAndShare().shareWithTitle(ShareMsg::text(msg.title), imageData, plat::Value(), isLocal,
                                                    ShareMsg::text(msg.targetUrl), ShareMsg::text(msg.content));
  } else if (title == "系统分享") {
    SystemShareItems sheet{ShareMsg::text(msg.title), nullptr, ShareMsg::text(msg.targetUrl)};
    // The prefix "http" also matches "https", so both count as remote and are fetched below; other
    // text is taken as an image name.
    if (!ShareMsg::text(msg.imageurl).starts_with("http"))
      sheet.image = plat::Image::named(ShareMsg::text(msg.imageurl));
    auto present = [weak = weakSelf()](const SystemShareItems& s) {
      auto self = weak.lock();
      if (!self) return;
      services().presentSystemShare(*self, s);
    };
    if (ShareMsg::text(msg.imageurl).starts_with("http")) {
      // mutable lets the lambda fill its own copy of sheet. If the image is null the sheet is
      // still presented, and AppLeftMenuServices leaves the picture out.
      RemoteImage::fetch(ShareMsg::text(msg.imageurl), [present, sheet](plat::ImagePtr image) mutable {
        sheet.image = std::move(image);
        present(sheet);
      });
    } else {
      present(sheet);
    }
  } else if (title == "浏览器打开") {
    openURLWithBrowser();
  } else if (title == "复制链接") {
    plat::Clipboard::general().setText(ShareMsg::text(msg.targetUrl));
    showPlainAlert("复制成功", "");
  }
}

// Scan.

void LeftViewController::gotoBarCode() {
  if (!GetPlist::isOn("is_qcode")) {
    showOff("没有开启扫码功能");
    return;
  }
  // The menu names no callback; the text comes back to QRCodeScanFinishiResult.
  auto scanner = BarCodeViewController::make();
  // shared_from_this() yields a pointer to a base class that is no QRCodeDelegate; the cast to
  // this class makes the conversion possible.
  scanner->delegate = std::static_pointer_cast<LeftViewController>(shared_from_this());
  scanner->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(scanner, true, [] {});
}

void LeftViewController::QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>&) {
  // Codes carry tokens: only the fact of a read goes to the log.
  plat::log("LeftViewController: a code was scanned");
  openUrlWithPWKWebview(result);
}

// About.

void LeftViewController::gotoAbout() {
  auto about = AboutViewController::make();
  about->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(about, true);
}

// Cache cleaning.

void LeftViewController::cleanCache() {
  if (!GetPlist::isOn("is_clear_cache")) {
    showOff("没有开启清除缓存功能");
    return;
  }
  if (cleanHud_.view) return;  // one cleaning at a time
  plat::View* host = view()->window() ? static_cast<plat::View*>(view()->window()) : view();
  // Stored before cleanAll starts, so myMixedTask finds the overlay even if the cleaning reports
  // back at once. Its view is also the busy flag tested above, until myMixedTask resets it.
  cleanHud_ = CleaningOverlay::show(*host, plat::ContentMode::AspectFill);
  std::weak_ptr<LeftViewController> weak = weakSelf();
  CacheManager::cleanAll([weak] {
    if (auto self = weak.lock()) self->myMixedTask();
  });
}

// Second half of cleanCache. The overlay is reset in finish's callback rather than here, so a new
// cleaning cannot start while the old overlay is still finishing.
void LeftViewController::myMixedTask() {
  std::weak_ptr<LeftViewController> weak = weakSelf();
  cleanHud_.finish([weak] {
    if (auto self = weak.lock()) self->cleanHud_ = {};
  });
}

// Another browser.

plat::ViewController* LeftViewController::getCurrentVCFrom(plat::ViewController* vc) {
  // Goes down one level per turn: a presented controller first, then the selected tab, then the
  // top of a navigation stack. Tabs whose selected stack has a detail page on top end at that
  // page; if it presents a scanner, the result is the scanner. A container with nothing selected
  // or stacked is itself the result.
  while (vc) {
    if (plat::ViewController* presented = vc->presentedViewController()) {
      vc = presented;
    } else if (auto* tabs = dynamic_cast<plat::TabBarController*>(vc); tabs && tabs->selectedViewController()) {
      vc = tabs->selectedViewController();
    } else if (auto* nav = dynamic_cast<plat::NavigationController*>(vc); nav && nav->topViewController()) {
      vc = nav->topViewController();
    } else {
      return vc;
    }
  }
  return nullptr;
}

void LeftViewController::openURLWithBrowser() {
  if (!GetPlist::isOn("JSControlOpenUrl")) {
    showOff("没有开启浏览器打开地址功能");
    return;
  }
  // Only a tab's navigation stack is looked at: the single-page layout opens nothing.
  auto* tabs = dynamic_cast<plat::TabBarController*>(sliderOf(*this).MainVC().get());
  auto* target = tabs ? dynamic_cast<plat::NavigationController*>(tabs->selectedViewController()) : nullptr;
  if (!target) return;
  // The walk also follows whatever is presented over the page. If it ends at something other than
  // a ::ViewController, such as a native page, the cast gives null and nothing opens.
  auto* page = dynamic_cast<::ViewController*>(getCurrentVCFrom(target));
  if (!page || page->beginUrl().empty()) return;
  ::ViewController::openInConfiguredBrowser(page->beginUrl());
}

// Red packet.

void LeftViewController::getHongBao() {
  // Only fetches: the reply's address and title are kept for the next tap, when didSelectRow opens
  // them. The id kept with them goes out with the next request; before the first reply it is
  // empty.
  std::weak_ptr<LeftViewController> weak = weakSelf();
  RedPacketRequest::send(redpacketID_, [weak](const ServerReply& r) {
    auto self = weak.lock();
    if (!self) return;
    self->hongbaoURL_ = r.url();
    self->hongbaoTitle_ = r.title();
    self->redpacketID_ = r.redpacketId();
  });
}

void LeftViewController::pushToQRCodeResultControllerWithUrl(const std::string& url, const std::string& title) {
  // The offer's address comes from a server: only a web address opens in a page
  // that carries the bridge.
  if (!plat::isWebAddressWithHost(url)) {
    plat::log("LeftViewController: the red packet's address is no web address; not opened");
    return;
  }
  SecondaryPagePlan plan = SliderViewController::secondaryPagePlan(url);
  plan.showNavView = false;
  // The class name is needed, as a plain services() would be this class's own. When no page comes
  // back, nothing is presented.
  plat::ViewControllerPtr page = SliderViewController::services().makeSecondaryPage(plan);
  if (!page) return;
  page->setTitle(title);
  page->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  presentViewController(page, true);
}

// Advertising strip.

void LeftViewController::creatAdv() {
  // With a height of 800 the strip starts at 751 and its button 9 points lower, at 760. The table
  // made in viewDidLoad ends 40 points above the bottom, also at 760, so the button covers no
  // rows; only the strip's upper 9 points lie over the table.
  const double h = contentView_->bounds().height();
  advImgView_ = plat::View::make<plat::ImageView>(plat::Rect(0, h - kAdvHeight, contenViewWidth_, kAdvHeight));
  advImgView_->setUserInteractionEnabled(true);
  advImgView_->setAutoresizingMask(plat::AutoresizeFlexibleTopMargin);
  auto button =
      plat::View::make<plat::Button>(plat::Rect(0, kAdvHeight - kAdvButtonHeight, contenViewWidth_, kAdvButtonHeight));
  std::weak_ptr<LeftViewController> weak = weakSelf();
  button->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->jumpAdv();
  });
  advImgView_->addSubview(button);
  contentView_->addSubview(advImgView_);
  setAdvImage();
}

void LeftViewController::setAdvImage() {
  // A request that fails changes nothing. A reply without success removes the stored advdata and
  // leaves the strip as it is; a successful one stores its data, even when the menu has gone, and
  // then turns to the picture.
  std::weak_ptr<LeftViewController> weak = weakSelf();
  DataRequest().PostForUrl(
      GetPlist::enumText("api_adve"), plat::Value(),
      [weak](const RequestOperation*, const plat::Value& reply) {
        ServerReply r(reply);
        plat::UserDefaults& defaults = plat::UserDefaults::standard();
        if (!r.isSuccess()) {
          defaults.removeObjectForKey("advdata");
          return;
        }
        defaults.setObject("advdata", r.datas());
        auto self = weak.lock();
        if (!self || !self->advImgView_) return;
        const std::string pic = DictionaryExtras::stringForKey_zrq(r.datas(), "ad_pic");
        // Without a picture the strip is hidden together with the button inside it, so no tap can
        // reach jumpAdv.
        if (pic.empty()) {
          self->advImgView_->setHidden(true);
          return;
        }
        RemoteImage::fetch(pic, [weak](plat::ImagePtr image) {
          if (auto s = weak.lock(); s && s->advImgView_ && image) s->advImgView_->setImage(std::move(image));
        });
      },
      [](const RequestOperation*, const plat::HttpError&) {});
}

// The address comes from the build settings, not from the reply that setAdvImage stores.
void LeftViewController::jumpAdv() { openUrlWithPWKWebview(plat::BuildSettings::get("adv_jump_url")); }

// Hides the strip but keeps the view; when no strip was made, the call does nothing.
void LeftViewController::closeAdv() {
  if (advImgView_) advImgView_->setHidden(true);
}
