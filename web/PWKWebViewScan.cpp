// The web container's scanning: the camera scanner, a picture from the album and
// a picture at an address, each ending in one text that the scan mode
// (`controlQRCodeResult`) sends to a page function, loads, or shows.
#include <algorithm>
#include <cctype>

#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/Label.h"
#include "services/BarCodeViewController.h"
#include "services/ImageDownloader.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

constexpr const char* kSure = "确定";

std::string trimmed(std::string_view s) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Only an absolute http or https address with a host loads in the web view; the
// scheme must be written in lower case as the page would write it, so "httpfoo"
// and "HTTP://..." are shown as text.
bool isLoadableAddress(const std::string& text) {
  if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) return false;
  std::optional<plat::UrlParts> parts = plat::parseUrl(text);
  return parts && !parts->host.empty();
}

// A small dark box with a turning wheel in the middle of the container, while a
// picture downloads.
std::shared_ptr<plat::View> makeProgressOverlay(plat::View& container) {
  auto box = plat::View::make<plat::Label>();
  box->setText("…");
  box->setFont(28, true);
  box->setTextColor(plat::Color::white());
  box->setTextAlignment(plat::TextAlignment::Center);
  box->setBackgroundColor(plat::Color{0, 0, 0, 0.8});
  box->setCornerRadius(8);
  const double side = 80;
  box->setFrame(
      plat::Rect((container.bounds().width() - side) / 2, (container.bounds().height() - side) / 2, side, side));
  box->setAutoresizingMask(plat::AutoresizeFlexibleLeftMargin | plat::AutoresizeFlexibleRightMargin |
                           plat::AutoresizeFlexibleTopMargin | plat::AutoresizeFlexibleBottomMargin);
  return box;
}

}  // namespace

void PWKWebView::getQRCallbackType() { bridge_.controlQRCodeResult = GetPlist::enumText("qrCallbackType"); }

void PWKWebView::jsScanQRCodeWithCallback(const std::optional<std::string>& callbackName) {
  if (!dispatch_.passesSwitch(BridgeMethodTable::find("qrcoder")->operationSwitch)) return;
  if (!checkAuthStatus()) return;
  plat::ViewController* host = delegateController();
  // A request while a scanner is open takes it over: the newer request's
  // container (and with it its mode) and function name win.
  plat::ViewController* presenter = host;
  while (presenter && presenter->parentViewController()) presenter = presenter->parentViewController();
  for (plat::ViewController* shown = presenter ? presenter->presentedViewController() : nullptr; shown;
       shown = shown->presentedViewController()) {
    if (auto* open = dynamic_cast<BarCodeViewController*>(shown)) {
      open->delegate = std::static_pointer_cast<PWKWebView>(shared_from_this());
      open->callBackName = callbackName;
      return;
    }
  }
  if (!host || !host->isViewLoaded() || !host->view()->window()) {
    plat::log("PWKWebView: no page controller in a window to show the scanner");
    return;
  }
  auto scanner = BarCodeViewController::make();
  scanner->delegate = std::static_pointer_cast<PWKWebView>(shared_from_this());
  scanner->callBackName = callbackName;
  scanner->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  host->presentViewController(scanner, true, [] {});
}

void PWKWebView::QRCodeScanFinishiResult(const std::string& result, const std::optional<std::string>& callbackName) {
  if (bridge_.controlQRCodeResult.empty()) bridge_.controlQRCodeResult.push_back('1');  // becomes "1"
  const std::string sure = trimmed(GetPlist::enumText("qrcode_sure_ios"));
  handleScanText(result, callbackName, sure.empty() ? kSure : sure);
}

void PWKWebView::handleScanText(const std::string& text, const std::optional<std::string>& callbackName,
                                const std::string& button) {
  if (bridge_.controlQRCodeResult == "0") {
    const std::string name = callbackName && !callbackName->empty() ? *callbackName : kDefaultScanCallback;
    JSSDKManager::callBackWebView(myWebView(), name, text);
    return;
  }
  if (isLoadableAddress(text)) {
    myWebView()->load(plat::URLRequest(text));
    return;
  }
  FeatureOffAlert alert;
  alert.form = AlertForm::Standalone;
  alert.title.clear();
  alert.message = text;
  alert.button = button;
  alerts_.show(alert);
}

void PWKWebView::jsQrcodeFormImg(const std::optional<std::string>& callbackName) {
  qrcoderCallbackName_ = callbackName.value_or("");
  plat::ViewController* host = delegateController();
  if (!host || !host->isViewLoaded() || !host->view()->window()) {
    plat::log("PWKWebView: no page controller in a window to show the album");
    return;
  }
  auto picker = plat::ViewController::make<plat::ImagePickerController>();
  picker->setDelegate(std::static_pointer_cast<PWKWebView>(shared_from_this()));
  host->presentViewController(picker, true);
}

void PWKWebView::imagePickerController(plat::ImagePickerController& picker, const plat::ImagePtr& original) {
  picker.dismissViewController(true);
  handleScanText(QRCodeWithImg(original), qrcoderCallbackName_, kSure);
}

void PWKWebView::imagePickerControllerDidCancel(plat::ImagePickerController& picker) {
  picker.dismissViewController(true);
}

void PWKWebView::qrcodeFromIMGUrl(const std::string& imageUrl, const std::optional<std::string>& callbackName) {
  if (auto old = scanOverlay_.lock()) old->removeFromSuperview();
  auto overlay = makeProgressOverlay(*this);
  addSubview(overlay);
  scanOverlay_ = overlay;
  std::weak_ptr<PWKWebView> weak = std::static_pointer_cast<PWKWebView>(shared_from_this());
  std::weak_ptr<plat::View> weakOverlay = overlay;
  // Only http and https are fetched: any other address reads as no code, so no
  // local file is ever opened for a page.
  ImageDownloader::shared().downloadImage(
      imageUrl, ImageDownloadPriority::High, {},
      [weak, weakOverlay, callbackName](plat::ImagePtr image, std::string, std::optional<plat::HttpError>,
                                        bool finished) {
        if (auto o = weakOverlay.lock()) o->removeFromSuperview();
        auto self = weak.lock();
        if (!self) return;
        const std::string text = image && finished ? QRCodeWithImg(image) : std::string();
        self->handleScanText(text, callbackName, kSure);
      });
}

std::string PWKWebView::QRCodeWithImg(const plat::ImagePtr& image) {
  return BarCodeViewController::QRCodeWithImg(image);
}
