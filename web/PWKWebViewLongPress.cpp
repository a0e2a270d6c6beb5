// The long press on page content: a probe script finds the picture and the link
// under the finger (one iframe deep), the picture is fetched and searched for a
// code, and an action sheet offers what the configuration allows.
#include <cstdio>

#include "base/GetPlist.h"
#include "platform/device/Clipboard.h"
#include "platform/foundation/Log.h"
#include "platform/media/BarcodeReader.h"
#include "platform/ui/AlertController.h"
#include "services/ImageManager.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

constexpr const char* kReadFailed = "读取图片失败";
constexpr const char* kQrResultFunction = "qrResult";

}  // namespace

// The script defines a function and ends with a call to it, so the value of that call is the
// result. A picture counts only if it is the element hit; for the link the script climbs from
// there to the nearest parent with an href, so a picture inside a link yields both.
std::string PWKWebView::longPressProbeScript(double x, double y) {
  char coordinates[96];
  // For (10, 20) this gives "ab(10.000000,20.000000);". The size limit cuts off longer text
  // instead of writing past the buffer.
  std::snprintf(coordinates, sizeof coordinates, "ab(%f,%f);", x, y);
  return std::string(
             "function ab(x,y){var e = document.elementFromPoint(x,y);if(e.tagName == 'IFRAME'){e = "
             "e.contentWindow.document.elementFromPoint(x, y);};var objUrl={'imgUrl':'','hrefUrl':''};if (e.tagName "
             "== 'IMG' && e.src) {objUrl.imgUrl = e.src}; while(e){if(e.href){objUrl.hrefUrl = "
             "e.href;break;};e = e.parentNode;};return objUrl};") +
         coordinates;
}

namespace {

// Anything but text becomes "", which longPressFound takes as "not found".
std::string textOf(const plat::Value& v) { return v.isString() ? v.asString() : std::string(); }

struct SheetAction {
  std::string title;
  std::function<void()> run;
};

}  // namespace

// No picture and no code both give no value; if the picture holds several codes, only the first
// one read counts.
std::optional<std::string> PWKWebView::scanQRCodeImage(const plat::ImagePtr& image) {
  if (!image) return std::nullopt;
  std::optional<plat::Barcode> code = plat::BarcodeReader::readFirst(*image, plat::kAllBarcodeTypes);
  if (!code) return std::nullopt;
  return code->text;
}

void PWKWebView::handleLongPress(plat::LongPressGestureRecognizer& recognizer) {
  // One press passes through several states; acting on the first alone gives one probe and one
  // sheet.
  if (recognizer.state() != plat::GestureState::Began) return;
  if (GetPlist::isOn("ShieldLongPress")) return;
  std::shared_ptr<plat::WebView> webView = myWebView();
  // Measured in the web view, because the point serves twice: for the probe in the page and later
  // as the anchor of the sheet.
  const plat::Point at = recognizer.locationInView(webView.get());
  std::weak_ptr<PWKWebView> weak = self();
  webView->evaluateJavaScript(longPressProbeScript(at.x, at.y),
                              [weak, at](plat::Value result, std::optional<plat::WebError> error) {
                                auto container = weak.lock();
                                // A failed script or an unexpected result ends the press without a
                                // message.
                                if (!container || error || !result.isDictionary()) return;
                                container->longPressFound(textOf(result["imgUrl"]), textOf(result["hrefUrl"]), at);
                              });
}

// A link alone goes straight to the sheet and neither of the two ends here; a picture has to be
// loaded first, so its sheet follows in the loader's callback.
void PWKWebView::longPressFound(const std::string& imgUrl, const std::string& hrefUrl, plat::Point at) {
  if (imgUrl.empty()) {
    if (!hrefUrl.empty()) showLongPressSheet(imgUrl, hrefUrl, std::string(), at);
    return;
  }
  // Only http and https pictures are fetched, through the image loader: any
  // other address (a local file) reads as no picture.
  std::weak_ptr<PWKWebView> weak = self();
  ImageManager::shared().loadImage(
      imgUrl, {}, [weak, imgUrl, hrefUrl, at](plat::ImagePtr image, std::optional<plat::HttpError>, ImageCacheType) {
        auto container = weak.lock();
        if (!container) return;
        // A missing picture stops the press only if saving or code reading is switched on, as
        // these need its content. Otherwise the sheet can still offer to copy the addresses or
        // open the link.
        if (!image && (GetPlist::isOn("is_qcode") || GetPlist::isOn("longClickSaveImage"))) {
          plat::log(kReadFailed);
          container->showMessage(kReadFailed);
          return;
        }
        // Stored even when null, so that a picture from an earlier press is not kept for saving.
        container->saveImage_ = image;
        // An empty text stands for "no code" and keeps the recognition entry off the sheet.
        const std::string decoded = image ? scanQRCodeImage(image).value_or("") : std::string();
        container->showLongPressSheet(imgUrl, hrefUrl, decoded, at);
      });
}

void PWKWebView::showLongPressSheet(const std::string& imgUrl, const std::string& hrefUrl, const std::string& decoded,
                                    plat::Point at) {
  const bool both = !imgUrl.empty() && !hrefUrl.empty();
  // The picture-and-link sheet has fixed titles; the other two take the configured ones.
  auto title = [both](const char* fixed, const char* key) {
    return both ? std::string(fixed) : GetPlist::enumText(key);
  };
  std::weak_ptr<PWKWebView> weak = self();
  // The sheet may outlive the container, so these actions look it up when tapped. The copy actions
  // need no container and carry just their text.
  auto act = [weak](auto work) {
    return [weak, work] {
      if (auto c = weak.lock()) work(*c);
    };
  };
  std::vector<SheetAction> actions;
  if (!imgUrl.empty()) {
    if (GetPlist::isOn("longClickSaveImage"))
      actions.push_back(
          {title("保存图片", "longclick save_ image"), act([](PWKWebView& c) { c.saveLongPressImage(); })});
    if (GetPlist::isOn("is_qcode") && !decoded.empty())
      actions.push_back({title("二维码识别", "longclick_ grcode"), act([decoded](PWKWebView& c) {
                           // The configured callback type is put into the bridge state before the
                           // text is handled.
                           c.bridge_.controlQRCodeResult = GetPlist::enumText("qrCallbackType");
                           c.handleScanText(decoded, std::string(kQrResultFunction), "确定");
                         })});
    if (GetPlist::isOn("longClickCopyImageUrl"))
      actions.push_back({title("复制图片网址", "longclick_ copy_ imageurl"),
                         [imgUrl] { plat::Clipboard::general().setText(imgUrl); }});
  }
  if (!hrefUrl.empty()) {
    if (GetPlist::isOn("JSControlOpenUrl"))
      actions.push_back({title("浏览器打开", "longclick browser_ open"),
                         act([hrefUrl](PWKWebView& c) { c.openLongPressLink(hrefUrl); })});
    if (GetPlist::isOn("longClickCopyUrl"))
      actions.push_back(
          {title("复制网址", "longclick copy_ url"), [hrefUrl] { plat::Clipboard::general().setText(hrefUrl); }});
  }
  // Checked before the cancel entry is added, so a sheet with nothing but cancel is not shown.
  if (actions.empty()) return;
  plat::ViewController* presenter = viewController();
  if (!presenter) return;
  auto sheet = plat::AlertController::make("", "", plat::AlertControllerStyle::ActionSheet);
  // Each handler takes its own copy of the work, since the list ends with this method while the
  // sheet stays open.
  for (auto& a : actions)
    sheet->addAction({a.title, plat::AlertActionStyle::Default, [run = a.run](const plat::AlertAction&) { run(); }});
  sheet->addAction(
      {both ? std::string("取消") : GetPlist::enumText("longclick_ cance"), plat::AlertActionStyle::Cancel, {}});
  sheet->popoverPresentation().sourceView = myWebView();
  // A popover needs a place to point at: a square of one point under the finger.
  sheet->popoverPresentation().sourceRect = plat::Rect(at.x, at.y, 1, 1);
  presenter->presentViewController(sheet, true);
}

void PWKWebView::saveLongPressImage() { saveImage(saveImage_); }

void PWKWebView::openLongPressLink(const std::string& hrefUrl) {
  // Only web addresses leave for a browser.
  if (hrefUrl.rfind("http://", 0) != 0 && hrefUrl.rfind("https://", 0) != 0) return;
  openWithUrl(hrefUrl);
}
