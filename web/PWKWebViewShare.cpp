// Link shares from the page: the share panel and the direct share to one
// platform. The record's empty link and image get their defaults (written back
// into the record, which the panel's select handler reads when the user picks),
// the image is fetched on the worker pool, and each share installs one fresh
// result callback on its client right after sending. A client tells apart the
// answer to its pending share from a late answer to one that a newer share
// replaced, so only the current share's page function hears the outcome.
#include <memory>
#include <string>

#include "accounts/QQLoginAndShare.h"
#include "accounts/WBLoginAndShare.h"
#include "accounts/WXLoginAndShare.h"
#include "accounts/YPopView.h"
#include "base/GetPlist.h"
#include "base/ReadUrlScheme.h"
#include "platform/device/Clipboard.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/net/Url.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/DesktopShareSheet.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Window.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"
#include "web/PWKWebViewShareSupport.h"

namespace {

// An id that is set but empty counts as missing, so its platform stays off the panel.
bool hasId(const std::optional<std::string>& id) { return id && !id->empty(); }

// An address text the platforms take as a URL: printable ASCII without blanks
// and the characters no URL holds.
bool parsesAsUrl(const std::string& text) {
  if (text.empty()) return false;
  // Bytes are read unsigned, so a raw Chinese character fails at its first byte (0x80 or above),
  // while its percent-encoded form passes because '%' is not in the refused set.
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7f || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

// The last of the primary icon files the Info.plist names.
std::string appIconName() {
  const plat::Value& files =
      plat::Bundle::main().infoValue("CFBundleIcons")["CFBundlePrimaryIcon"]["CFBundleIconFiles"];
  // An empty list has no last entry, and size() - 1 would be out of range. The empty name returned
  // instead ends up in the record's imageurl.
  if (!files.isArray() || files.size() == 0) return {};
  return files.at(files.size() - 1).asString();
}

// A panel title's or content's decoded form in the page's charset; a text that
// does not decode keeps its text.
void decodeField(std::optional<std::string>& field, bool utf8) {
  // An unset field stays unset: the system share adds a title item only when the record has a
  // title.
  if (!field) return;
  std::optional<std::string> decoded =
      utf8 ? PWKWebView::stringFromPercentEncoding(*field, "UTF-8") : PWKWebView::stringFromGBK(*field);
  if (decoded) field = std::move(decoded);
}

}  // namespace

using sharesupport::alert;
using sharesupport::shareSwitchOn;

SharePanelOptions PWKWebView::panelOptions() {
  plat::sdk::SdkClients& c = plat::sdk::clients();
  SharePanelOptions o;
  // Each app needs a configured id, a client and an installed app. The client pointer is tested
  // before isInstalled() is called on it, so the order of the conditions matters.
  o.weChat = hasId(ReadUrlScheme::getWXID()) && c.wechat && c.wechat->isInstalled();
  o.qq = hasId(ReadUrlScheme::getQQID()) && c.qq && c.qq->isInstalled();
  // A post to Weibo needs its app too: without it nothing would carry the post.
  o.weibo = hasId(ReadUrlScheme::getWBID()) && c.weibo && c.weibo->isInstalled();
  o.browser = GetPlist::isOn("JSControlOpenUrl");
  o.link = true;
  return o;
}

// Called without a container from the lambda in jsShareMsg, so it has to work without an object.
// The installed apps are looked up again for each panel.
std::vector<YItem> PWKWebView::linkPanelItems() { return sharePanelItems(panelOptions()); }

// Fills the record in place and hands the image to `done`. The link is settled before this
// returns, the image only when `done` runs, so callers must keep the record alive through the
// shared pointer and read the image from the argument.
void PWKWebView::prepareLinkShare(const std::shared_ptr<ShareMsg>& msg, std::function<void(ShareImage)> done) {
  if (ShareMsg::text(msg->targetUrl).empty()) msg->targetUrl = myWebView()->url();
  if (!ShareMsg::text(msg->imageurl).empty()) {
    const std::string address = *msg->imageurl;
    // The refused text stays in imageurl, and `done` still runs with an empty image, so a panel
    // waiting for the picture is not held up.
    if (!plat::isLowerCaseWebAddress(address)) {
      plat::log("share: the image address is no web address; the share goes without it");
      plat::dispatchMain([done = std::move(done)] { done(ShareImage{}); });
      return;
    }
    sharesupport::fetchBytes(address, [done = std::move(done)](plat::Bytes bytes) {
      done(ShareImage{std::move(bytes), false});
    });
    return;
  }
  ShareImage image;
  image.isLocal = true;
  // The icon's name is written into the record first, because the next line loads the picture by
  // that name and the system share later does the same.
  msg->imageurl = appIconName();
  image.data = sharesupport::encode(plat::Image::named(*msg->imageurl));
  // Posted rather than called here, so that `done` does not run inside the caller. The lambda is
  // mutable because a const capture could not be moved from and the picture would be copied.
  plat::dispatchMain([done = std::move(done), image = std::move(image)]() mutable { done(std::move(image)); });
}

void PWKWebView::shareFinished(const ShareMsg& msg, bool success) {
  JSSDKManager::callBackWebView(myWebView(), ShareMsg::text(msg.callbackMethod), success ? "1" : "0");
}

void PWKWebView::sendShare(SharePlatform platform, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image) {
  // The client keeps the callback after this returns; a weak pointer lets the container go away
  // meanwhile, and the outcome is then dropped.
  std::weak_ptr<PWKWebView> weak = self();
  auto finished = [weak, msg](bool success) {
    if (auto c = weak.lock()) c->shareFinished(*msg, success);
  };
  const std::string& title = ShareMsg::text(msg->title);
  const std::string& content = ShareMsg::text(msg->content);
  const std::string& link = ShareMsg::text(msg->targetUrl);
  // QQ and QZone get an empty link when the text does not parse, for example one with a blank in
  // it; WeChat and Weibo get the link as it stands.
  const std::string qqUrl = parsesAsUrl(link) ? link : std::string();
  switch (platform) {
    case SharePlatform::WeChatTimeline:
    case SharePlatform::WeChatSession: {
      WXLoginAndShare& wx = WXLoginAndShare::loginAndShare();
      wx.shareWithTitle(title, content, link, image.data, image.isLocal,
                        platform == SharePlatform::WeChatTimeline ? 1 : 0, ShareMsg::text(msg->imageurl));
      // WeChat's callback also carries an optional text, which is dropped here to fit the shared
      // `finished`.
      wx.setShareFinishi([finished](bool success, const std::optional<std::string>&) { finished(success); });
      break;
    }
    // QZone and QQ go through the same client, so a share to one also replaces the callback of a
    // pending share to the other.
    case SharePlatform::QZone:
      QQLoginAndShare::loginAndShare().qZoneShareWithUrl(qqUrl, image.data, title, content, image.isLocal);
      QQLoginAndShare::loginAndShare().setShareFinishi(finished);
      break;
    case SharePlatform::QQ:
      QQLoginAndShare::loginAndShare().qqShareWithUrl(qqUrl, image.data, title, content, image.isLocal);
      QQLoginAndShare::loginAndShare().setShareFinishi(finished);
      break;
    case SharePlatform::Weibo:
      // The argument order differs from WeChat's: the picture follows the title, and the link
      // comes before the content.
      WBLoginAndShare::loginAndShare().shareWithTitle(title, image.data, plat::Value(), image.isLocal, link, content);
      WBLoginAndShare::loginAndShare().setShareFinishi(finished);
      break;
  }
}

// Direct share: the texts go out as the page gave them, since only the panel's path decodes them.
// A code that matches no platform sends nothing.
void PWKWebView::jsShareMsg(ShareMsg shareMsg, const std::string& platformType) {
  if (!shareSwitchOn(alerts_)) return;
  std::optional<SharePlatform> platform = sharePlatformFromCode(platformType);
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  std::weak_ptr<PWKWebView> weak = self();
  prepareLinkShare(msg, [weak, msg, platform](ShareImage image) {
    auto c = weak.lock();
    if (c && platform) c->sendShare(*platform, msg, image);
  });
}

void PWKWebView::jsShareMsg(ShareMsg shareMsg) {
  if (!shareSwitchOn(alerts_)) return;
  auto msg = std::make_shared<ShareMsg>(std::move(shareMsg));
  // The panel shows when both the charset answer and the image are there, so a
  // pick always uses the decoded texts.
  struct Pending {
    bool charsetDone = false;
    // Optional, so that "not fetched yet" differs from an empty image: a share without a picture
    // still opens the panel.
    std::optional<ShareImage> image;
  };
  auto pending = std::make_shared<Pending>();
  std::weak_ptr<PWKWebView> weak = self();
  // Both answers call this, in either order. The first call finds the other half missing and
  // returns; the second one shows the panel.
  auto showWhenReady = [weak, msg, pending] {
    auto c = weak.lock();
    if (!c || !pending->charsetDone || !pending->image) return;
    plat::View* host = c->window();
    if (!host) host = c.get();
    ShareImage image = *pending->image;
    // The select handler outlives this call, and capturing `c` itself would keep the container
    // alive as long as the panel holds the handler.
    std::weak_ptr<PWKWebView> container = c;
    YPopView::showToView(*host, linkPanelItems(), [container, msg, image](const YItem& item) {
      if (auto cc = container.lock()) cc->sharePanelPicked(item, msg, image);
    });
  };
  myWebView()->evaluateJavaScript(
      "document.charset",
      [msg, pending, showWhenReady](const plat::Value& answer, const std::optional<plat::WebError>&) {
        // Anything but the exact text "UTF-8", including a failed script with no string answer, is
        // decoded as GBK.
        const bool utf8 = answer.isString() && answer.asString() == "UTF-8";
        decodeField(msg->title, utf8);
        decodeField(msg->content, utf8);
        pending->charsetDone = true;
        showWhenReady();
      });
  prepareLinkShare(msg, [pending, showWhenReady](ShareImage image) {
    pending->image = std::move(image);
    showWhenReady();
  });
}

void PWKWebView::sharePanelPicked(const YItem& item, const std::shared_ptr<ShareMsg>& msg, const ShareImage& image) {
  // A group's heading is not a choice: it is logged and nothing is shared.
  if (item.isGroup) {
    plat::logf("选中%s分组", item.title.c_str());
    return;
  }
  plat::logf("选中%s项", item.title.c_str());
  const std::string& t = item.title;
  const std::string& link = ShareMsg::text(msg->targetUrl);
  // Platform titles are tried first; the titles compared below are the panel's other rows.
  if (std::optional<SharePlatform> platform = sharePlatformFromPanelTitle(t)) return sendShare(*platform, msg, image);
  if (t == "系统分享") {
    plat::log("系统分享");
    plat::ShareSheetRequest request;
    if (msg->title) request.items.push_back(plat::ShareActivityItem::ofText(*msg->title));
    const std::string& imageName = ShareMsg::text(msg->imageurl);
    plat::ImagePtr picture;
    // A web address uses the bytes already fetched, any other name is looked up as an app image,
    // such as the default icon. Without a picture the sheet simply gets no image item.
    if (plat::isLowerCaseWebAddress(imageName)) {
      picture = sharesupport::decode(image.data);  // the panel's fetch of the same address
    } else if (!imageName.empty()) {
      picture = plat::Image::named(imageName);
    }
    if (picture) request.items.push_back(plat::ShareActivityItem::ofImage(picture));
    if (parsesAsUrl(link)) request.items.push_back(plat::ShareActivityItem::ofUrl(link));
    plat::ShareSheet::present(viewController(), std::move(request));
    return;
  }
  if (t == "浏览器打开") {
    plat::log("浏览器打开");
    // The switch is read again at the pick, as it may differ from when the panel was built.
    if (GetPlist::isOn("JSControlOpenUrl"))
      openWithUrl(link);
    else
      alert(alerts_, std::string(FeatureOffAlert::kTitle), "没有开启浏览器打开地址功能");
    return;
  }
  if (t == "复制链接") {
    plat::log("复制链接");
    plat::Clipboard::general().setText(link);
    alert(alerts_, "复制成功", "");
  }
}

void PWKWebView::installShareSheet() {
  plat::DesktopShareSheetActions actions;
  actions.copyText = [](const std::string& text) { plat::Clipboard::general().setText(text); };
  actions.copyImage = [](const plat::ImagePtr& image) { plat::Clipboard::general().setImage(image); };
  // The album's optional result is reduced to whether a value came back, which is the success
  // answer the sheet expects.
  actions.saveImage = [](const plat::ImagePtr& image) { return plat::PhotoAlbum::saveImage(image).has_value(); };
  plat::ShareSheet::setPresenter(plat::desktopShareSheetPresenter(std::move(actions)));
}

void PWKWebView::getshareMsg(std::function<void(ShareMsg)> completion) {
  std::shared_ptr<plat::WebView> web = myWebView();
  // Title and address are taken before the scripts run, so both describe the page as it was at the
  // call, even if the answer comes later.
  const std::string title = web->title();
  const std::string address = web->url();
  // Defines myFunction in the page, so it must be sent before the call below. The loop overwrites
  // its result on each match: with two description tags "a" and "b" the answer is "b".
  web->evaluateJavaScript(
      "(function(){var h=document.head||document.documentElement;var s=document.createElement('script');"
      "s.text='function myFunction(){var m=document.getElementsByTagName(\"meta\"),d=\"\";"
      "for(var i=0;i<m.length;i++){if((m[i].getAttribute(\"name\")||\"\").toLowerCase()==\"description\")"
      "d=m[i].getAttribute(\"content\")||\"\";}return d;}';h.appendChild(s);})();",
      {});
  web->evaluateJavaScript("myFunction();", [title, address, completion = std::move(completion)](
                                               const plat::Value& answer, const std::optional<plat::WebError>&) {
    ShareMsg msg;
    msg.title = title;
    // A null answer becomes empty text, and then the title stands in as content; other non-string
    // answers are kept as their JSON text.
    const std::string text = answer.isString() ? answer.asString() : (answer.isNull() ? "" : answer.toJson());
    msg.content = text.empty() ? title : text;
    msg.targetUrl = address;
    if (completion) completion(std::move(msg));
  });
}
