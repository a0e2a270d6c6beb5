// Picture shares from the page: an image at an address the page names, or a
// screenshot of what the app shows, straight to one platform or through a
// panel of the first six link items; and the platform's share sheet with a
// text, an image or a link. A picture share carries no title, text or link,
// so WeChat and QQ get image messages, QZone a one-image post and Weibo an
// empty text with the image.
//
// A page's picture is read only from an http(s) address, on the worker pool;
// the share goes on on the main thread when the read has ended. A screenshot
// taken for a share is handed on and kept nowhere (not in the photo album).
#include <memory>
#include <string>

#include "accounts/YPopView.h"
#include "platform/foundation/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Window.h"
#include "services/ImageDownloader.h"
#include "web/PWKWebView.h"
#include "web/PWKWebViewShareSupport.h"

using sharesupport::shareSwitchOn;

namespace {

// A sheet with that one item and no custom activities.
void presentOne(plat::ViewController* from, plat::ShareActivityItem item) {
  plat::ShareSheetRequest request;
  request.items.push_back(std::move(item));
  plat::ShareSheet::present(from, std::move(request));
}

}  // namespace

std::vector<YItem> PWKWebView::picturePanelItems() {
  SharePanelOptions o = panelOptions();
  o.link = false;
  return sharePanelItems(o);
}

void PWKWebView::jsShareImage(ShareMsg shareMsg, const std::string& platform) {
  if (!shareSwitchOn(alerts_)) return;
  std::optional<SharePlatform> to = sharePlatformFromCode(platform);
  if (!to) return;
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  std::weak_ptr<PWKWebView> weak = self();
  sharesupport::fetchBytes(ShareMsg::text(msg->imageurl), [weak, msg, to](plat::Bytes bytes) {
    if (auto c = weak.lock()) c->sendShare(*to, msg, ShareImage{std::move(bytes), false});
  });
}

void PWKWebView::jsShareCutImage(ShareMsg shareMsg, const std::string& platform) {
  if (!shareSwitchOn(alerts_)) return;
  std::optional<SharePlatform> to = sharePlatformFromCode(platform);
  if (!to) return;
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  std::weak_ptr<PWKWebView> weak = self();
  screenshotWithoutSaving([weak, msg, to](plat::ImagePtr shot) {
    if (auto c = weak.lock()) c->sendShare(*to, msg, ShareImage{sharesupport::encode(shot), false});
  });
}

void PWKWebView::jsShareImage(ShareMsg shareMsg) {
  if (!shareSwitchOn(alerts_)) return;
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  std::weak_ptr<PWKWebView> weak = self();
  sharesupport::fetchBytes(ShareMsg::text(msg->imageurl), [weak, msg](plat::Bytes bytes) {
    if (auto c = weak.lock()) c->showPicturePanel(msg, ShareImage{std::move(bytes), false}, nullptr);
  });
}

void PWKWebView::jsShareCutImage(ShareMsg shareMsg) {
  if (!shareSwitchOn(alerts_)) return;
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  std::weak_ptr<PWKWebView> weak = self();
  // Taken before the panel shows, so the panel is not in it.
  screenshotWithoutSaving([weak, msg](plat::ImagePtr shot) {
    if (auto c = weak.lock()) c->showPicturePanel(msg, ShareImage{sharesupport::encode(shot), false}, shot);
  });
}

void PWKWebView::showPicturePanel(const std::shared_ptr<ShareMsg>& msg, const ShareImage& image,
                                  const plat::ImagePtr& picture) {
  plat::View* host = window();
  if (!host) host = this;
  std::weak_ptr<PWKWebView> weak = self();
  YPopView::showToView(*host, picturePanelItems(), [weak, msg, image, picture](const YItem& item) {
    if (auto c = weak.lock()) c->picturePanelPicked(item, msg, image, picture);
  });
}

void PWKWebView::picturePanelPicked(const YItem& item, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image,
                                    const plat::ImagePtr& picture) {
  if (item.isGroup) {
    plat::logf("选中%s分组", item.title.c_str());
    return;
  }
  plat::logf("选中%s项", item.title.c_str());
  if (std::optional<SharePlatform> platform = sharePlatformFromPanelTitle(item.title))
    return sendShare(*platform, msg, image);
  if (item.title != "系统分享") return;
  plat::log("系统分享");
  plat::ImagePtr shared = picture;  // a screenshot share's own screenshot
  if (!shared) {
    const std::string& name = ShareMsg::text(msg->imageurl);
    if (plat::isLowerCaseWebAddress(name))
      shared = sharesupport::decode(image.data);  // the panel's read of that address
    else if (!name.empty())
      shared = plat::Image::named(name);
  }
  if (shared) presentOne(viewController(), plat::ShareActivityItem::ofImage(shared));
}

void PWKWebView::jsSystemShareTxtMsg(const plat::Value& message) {
  const std::string content = sharesupport::text(message, "content");
  if (content.rfind("http", 0) == 0) presentOne(viewController(), plat::ShareActivityItem::ofText(content));
}

void PWKWebView::jsSystemShareImg(const plat::Value& message) {
  const std::string address = sharesupport::text(message, "image");
  if (address.rfind("http", 0) != 0) return;
  std::weak_ptr<PWKWebView> weak = self();
  sharesupport::fetchBytes(address, [weak](plat::Bytes bytes) {
    auto c = weak.lock();
    plat::ImagePtr image = sharesupport::decode(bytes);
    if (c && image) presentOne(c->viewController(), plat::ShareActivityItem::ofImage(image));
  });
}

void PWKWebView::systemShare(const plat::Value& message) {
  // The items in this order, each only when the message has its key.
  std::optional<std::string> link, title;
  if (message.contains("targetUrl")) link = sharesupport::text(message, "targetUrl");
  if (message.contains("title")) title = sharesupport::text(message, "title");
  std::weak_ptr<PWKWebView> weak = self();
  auto present = [weak, link, title](plat::ImagePtr image) {
    auto c = weak.lock();
    if (!c) return;
    plat::ShareSheetRequest request;
    if (link) request.items.push_back(plat::ShareActivityItem::ofUrl(*link));
    if (image) request.items.push_back(plat::ShareActivityItem::ofImage(image));
    if (title) request.items.push_back(plat::ShareActivityItem::ofText(*title));
    plat::ShareSheet::present(c->viewController(), std::move(request));
  };
  if (!message.contains("imageurl")) return present(nullptr);
  // The image loader reads http(s) addresses only; anything else fails at once.
  ImageDownloader::shared().downloadImage(
      sharesupport::text(message, "imageurl"), ImageDownloadPriority::Default, nullptr,
      [present](plat::ImagePtr image, std::string, std::optional<plat::HttpError>, bool) { present(image); });
}
