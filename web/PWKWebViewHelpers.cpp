// The container's small operations: the message overlay, alerts, the camera
// and network checks, text and JSON helpers, the screenshot.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/DictionaryExtras.h"
#include "base/GetPlist.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/EventLoop.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {
// Counted from the start of showMessage, so it includes the fade-in: 0.3 in, about 2.7 fully
// visible, then 0.3 out.
constexpr double kMessageSeconds = 3;
constexpr double kMessageFade = 0.3;

// Gives 0 to 15, for example 11 for 'b' or 'B', and -1 for any other character, which
// stringFromPercentEncoding uses to reject bad escapes.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The controller that presents over everything its root shows.
plat::ViewController* topmostPresenter(plat::ViewController* root) {
  // A null root comes back as null; otherwise the walk ends at the controller that presents
  // nothing itself.
  plat::ViewController* vc = root;
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  return vc;
}
}  // namespace

void PWKWebView::showMessage(const std::string& text) {
  auto label = plat::View::make<plat::Label>();
  label->setText(text);
  label->setFont(15);
  label->setTextColor(plat::Color::white());
  label->setTextAlignment(plat::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(plat::Color{0, 0, 0, 0.8});
  label->setCornerRadius(6);
  // The text may take the width less 80 and the label adds 30: in a container 375 wide the text
  // gets at most 295 and the label 325, leaving 25 on each side. The lower bound of 0 covers
  // containers narrower than 80.
  const double maxWidth = std::max(0.0, bounds().width() - 80);
  plat::Size s = plat::measureText(text, 15, false, maxWidth, 0);
  const double w = s.width + 30, h = s.height + 30;
  label->setFrame(plat::Rect((bounds().width() - w) / 2, (bounds().height() - h) / 2, w, h));
  // With all four margins flexible the label stays centred when the container changes size.
  label->setAutoresizingMask(plat::AutoresizeFlexibleLeftMargin | plat::AutoresizeFlexibleRightMargin |
                             plat::AutoresizeFlexibleTopMargin | plat::AutoresizeFlexibleBottomMargin);
  addSubview(label);
  // It fades in, stays its time and fades out before it leaves the container.
  plat::fadeInWithTime(*label, kMessageFade);
  // The timer holds the label weakly; if the label has left its container before the time is up,
  // nothing happens.
  std::weak_ptr<plat::Label> weak = label;
  plat::dispatchAfter(kMessageSeconds, [weak] {
    if (auto l = weak.lock(); l && l->superview()) plat::fadeOutWithTime(l, kMessageFade);
  });
}

// Does not wait for the user: when permission is missing, the alert is put up and false is
// returned at once.
bool PWKWebView::checkAuthStatus() {
  if (bridge().cameraAuthorized()) return true;
  auto text = [](const char* key) { return GetPlist::enumText(key); };
  auto alert = plat::AlertController::make(text("cameraappname"), text("cameramessage"));
  alert->addAction({text("cameramessageyeah"), plat::AlertActionStyle::Default, {}});
  // Presented by the host, or else by the root of the container's window.
  plat::ViewController* presenter = delegateController();
  // A host whose view is not loaded or not in a window cannot show the alert, hence the change to
  // the window's root. Without either, no alert appears and the answer is still false.
  if (!presenter || !presenter->isViewLoaded() || !presenter->view()->window())
    presenter = window() ? window()->rootViewController() : nullptr;
  if (presenter) topmostPresenter(presenter)->presentViewController(alert, true);
  return false;
}

bool PWKWebView::isExistenceNetwork() {
  plat::NetworkMonitor& monitor = plat::NetworkMonitor::shared();
  // The host is tried only if the monitor reports some network.
  return monitor.status() != plat::NetworkStatus::NotReachable &&
         monitor.isHostReachable(plat::BuildSettings::get("reachability_host"));
}

std::optional<std::string> PWKWebView::resultExistenceNetwork() {
  plat::NetworkMonitor& monitor = plat::NetworkMonitor::shared();
  // Here the host decides first: on WiFi with an unreachable host the answer is "NotReachable",
  // not "WiFi".
  if (!monitor.isHostReachable(plat::BuildSettings::get("reachability_host"))) return "NotReachable";
  switch (monitor.status()) {
    case plat::NetworkStatus::NotReachable:
      return "NotReachable";
    case plat::NetworkStatus::ViaWiFi:
      return "WiFi";
    case plat::NetworkStatus::ViaCellular:
      return "2G,3G,4G网络";
  }
  return std::nullopt;
}

std::optional<std::string> PWKWebView::stringFromGBK(std::string_view text) {
  // GB18030 extends GBK, so GBK text decodes correctly with it.
  return stringFromPercentEncoding(text, "GB18030");
}

// Works in two steps, since one character may span several escapes: first all bytes are collected,
// then they are converted together. "%C4%E3" becomes the bytes C4 E3 and, read as GB18030, "你".
std::optional<std::string> PWKWebView::stringFromPercentEncoding(std::string_view text, const char* charset) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // An escape needs two hex digits after the sign: "%41" passes, while "%4" or "%zz" makes the
      // whole text fail.
      if (i + 2 >= text.size() || hexDigit(text[i + 1]) < 0 || hexDigit(text[i + 2]) < 0) return std::nullopt;
      bytes.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A UTF-8 character takes at most four bytes, so four per input byte is enough; the extra 4 keep
  // the buffer from being empty for empty text.
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // Bytes that are invalid or cut off in the charset give no text at all, never a converted
  // beginning.
  if (r == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string PWKWebView::dataTOjsonString(const plat::Value& object) { return object.toPrettyJson(); }

std::optional<plat::Value> PWKWebView::arrayWithJsonString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The kind of the parsed value is not checked, so it need not be an array;
  // dictionaryWithJsonString builds on this.
  return plat::Value::fromJson(*text);
}

std::optional<plat::Value> PWKWebView::dictionaryWithJsonString(const std::optional<std::string>& text) {
  std::optional<plat::Value> v = arrayWithJsonString(text);
  if (!v) return std::nullopt;
  return DictionaryExtras::deleteNull(*v);
}

plat::ImagePtr PWKWebView::screenshot() {
  plat::ImagePtr image = plat::ScreenCapture::drawWindows();
  bridge().saveImageToPhotosAlbum(image);
  return image;
}

void PWKWebView::screenshotWithoutSaving(std::function<void(plat::ImagePtr)> done) {
  plat::ScreenCapture::capture(std::move(done));
}

void PWKWebView::returnToJSVersion(const std::string& name) { JSSDKManager::callBackWebView(myWebView(), name, "1"); }
