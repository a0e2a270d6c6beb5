// WeChat's richer messages from the page: a video, a piece of music (each to
// a chat or to moments) and a mini-program card (to a chat). The thumbnail and
// the card's picture travel as the bytes that were read, without re-encoding.
// Pictures are read only from http(s) addresses and on the worker pool (the
// image loader, or the HTTP client within `http_timeout`); the share goes on on
// the main thread when a read has ended, so the overlay, the send and the
// answer keep their order.
#include <memory>
#include <string>

#include "accounts/WXLoginAndShare.h"
#include "platform/ui/ProgressHUD.h"
#include "services/ImageDownloader.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"
#include "web/PWKWebViewShareSupport.h"

namespace {

// WeChat's scene for a media message: "WEIXIN" a chat, "WEIXIN_TIMELINE" moments.
std::optional<int> mediaScene(const plat::Value& message) {
  std::optional<SharePlatform> platform = sharePlatformFromCode(sharesupport::text(message, "platform"));
  if (!platform || !acceptsMediaShare(*platform)) return std::nullopt;
  return *platform == SharePlatform::WeChatTimeline ? 1 : 0;
}

// The overlay over the container while the thumbnail is read; `then` runs on
// the main thread with the bytes (none when the read failed), the overlay gone.
void withThumbnail(PWKWebView& container, const std::string& address, std::function<void(plat::Bytes)> then) {
  std::shared_ptr<plat::ProgressHUD> hud = plat::ProgressHUD::showHUDAddedTo(container, true);
  ImageDownloader::shared().downloadImage(
      address, ImageDownloadPriority::High, nullptr,
      [hud, then = std::move(then)](plat::ImagePtr, std::string data, std::optional<plat::HttpError> error, bool) {
        hud->removeFromSuperview();
        then(error ? plat::Bytes() : plat::Bytes(data.begin(), data.end()));
      });
}

}  // namespace

void PWKWebView::installMediaShareFinish(const plat::Value& message) {
  std::weak_ptr<PWKWebView> weak = self();
  const std::string callback = sharesupport::text(message, "callbackMethod");
  WXLoginAndShare::loginAndShare().setShareFinishi([weak, callback](bool success, const std::optional<std::string>&) {
    if (auto c = weak.lock()) JSSDKManager::callBackWebView(c->myWebView(), callback, shareOutcomeText(success));
  });
}

void PWKWebView::jsShareVideo(const plat::Value& message) {
  std::weak_ptr<PWKWebView> weak = self();
  withThumbnail(*this, sharesupport::text(message, "thumbImgUrl"), [weak, message](plat::Bytes thumb) {
    auto c = weak.lock();
    if (!c) return;
    // Installed for any platform: a share to another one answers nothing.
    c->installMediaShareFinish(message);
    if (std::optional<int> scene = mediaScene(message))
      WXLoginAndShare::loginAndShare().shareVideoWithTitle(sharesupport::text(message, "title"),
                                                           sharesupport::text(message, "description"),
                                                           sharesupport::text(message, "videoUrl"), *scene, thumb);
  });
}

void PWKWebView::jsShareMusic(const plat::Value& message) {
  std::weak_ptr<PWKWebView> weak = self();
  const std::string address = sharesupport::text(message, "thumbImgUrl");
  // The loader's bytes are not used: the thumbnail is read a second time once
  // the overlay has gone.
  withThumbnail(*this, address, [weak, message, address](plat::Bytes) {
    sharesupport::fetchBytes(address, [weak, message](plat::Bytes thumb) {
      auto c = weak.lock();
      if (!c) return;
      c->installMediaShareFinish(message);
      if (std::optional<int> scene = mediaScene(message))
        WXLoginAndShare::loginAndShare().shareMusicWithTitle(
            sharesupport::text(message, "title"), sharesupport::text(message, "description"),
            sharesupport::text(message, "musicUrl"), sharesupport::text(message, "musicDataUrl"), *scene, thumb);
    });
  });
}

void PWKWebView::jsShareMiniProgram(const plat::Value& message) {
  std::weak_ptr<PWKWebView> weak = self();
  sharesupport::fetchBytes(sharesupport::text(message, "imageUrl"), [weak, message](plat::Bytes image) {
    auto c = weak.lock();
    if (!c) return;
    // Sent first; the answer's callback right after, in the same turn.
    WXLoginAndShare::loginAndShare().shareMiniProgramWithPageUrl(
        sharesupport::text(message, "pageUrl"), sharesupport::text(message, "appletId"),
        sharesupport::text(message, "path"), sharesupport::text(message, "title"), sharesupport::text(message, "desc"),
        image);
    c->installMediaShareFinish(message);
  });
}
