// The native video player over the page, for "playVideo" and for the videos a
// page starts (the "VideoIsPlaying" messages of the video messenger script).
#include "platform/net/Url.h"
#include "platform/ui/Window.h"
#include "services/PlayerVC.h"
#include "web/PWKWebView.h"

// A page-chosen file:, v4l2:// or other pipeline address would play local
// files or the camera: only web addresses are played.

void PWKWebView::playVideo(const std::string& videoUrl, const std::string& title) {
  if (!plat::isWebAddress(videoUrl)) return;
  plat::ViewController* root = window() ? window()->rootViewController() : nullptr;
  if (!root) return;
  auto player = plat::ViewController::make<PlayerVC>();
  player->setVideoUrl(videoUrl);
  player->setVideoTitle(title);
  player->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  root->presentViewController(player, true);
}

void PWKWebView::videoIsPlaying(const std::string& url) {
  if (!plat::isWebAddress(url)) return;
  std::weak_ptr<PWKWebView> weak = self();
  std::weak_ptr<plat::WebView> page = myWebView();
  myWebView()->evaluateJavaScript("document.title", [weak, page, url](plat::Value, std::optional<plat::WebError>) {
    auto c = weak.lock();
    auto w = page.lock();
    if (c && w) c->playVideo(url, w->title());
  });
}
