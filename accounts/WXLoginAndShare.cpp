/*
 * Sends WeChat logins, shares and mini-program launches through the SDK client and passes the
 * answers to the stored completions. A login runs from wxLoginWithScope to wxLoginWithResp, then
 * through getAccess_token and getUserInfo, each step storing what the next one needs, and ends in
 * finishLogin. The share methods fill a media message and give it to send, which records the
 * request id that wxLoginWithResp later compares. The image helpers make thumbnails and fit the
 * mini-program picture to its byte limit.
 */
#include "accounts/WXLoginAndShare.h"

#include <cmath>

#include "accounts/LoginFollowUp.h"
#include "base/ReadUrlScheme.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/ImageSizeReader.h"
#include "platform/ui/Screen.h"

namespace {

// A number gives its JSON text, so 1 and "1" compare alike. Other types give empty text, which the
// token check treats as missing.
std::string text(const plat::Value& v) {
  return v.isString() ? v.asString() : v.isNumber() ? v.toJson() : std::string();
}

plat::Bytes bytesOf(const std::string& s) { return plat::Bytes(s.begin(), s.end()); }

// The thumbnail as the message carries it.
void setThumb(plat::sdk::WeChatMediaMessage& m, const plat::ImagePtr& image, const plat::Bytes* original = nullptr) {
  // Without a decoded picture the message keeps its empty thumbnail and can still be sent.
  if (!image) return;
  // Given original bytes are passed on unchanged, which spares a second lossy JPEG pass; the
  // decoded image then serves only for the dimensions.
  m.thumbData = original ? *original : bytesOf(image->jpegData(1.0));
  m.thumbWidth = image->pixelWidth();
  m.thumbHeight = image->pixelHeight();
}

plat::ImagePtr imageOf(const plat::Bytes& data) {
  return plat::Image::fromData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// The app's icon: the last of the primary icon files the Info.plist names.
plat::ImagePtr appIcon() {
  const plat::Value& files =
      plat::Bundle::main().infoValue("CFBundleIcons")["CFBundlePrimaryIcon"]["CFBundleIconFiles"];
  // Covers an Info.plist without icon files as well as an empty list, where size() - 1 would name
  // no element.
  if (!files.isArray() || files.size() == 0) return nullptr;
  return plat::Image::named(files.at(files.size() - 1).asString());
}

}  // namespace

WXLoginAndShare& WXLoginAndShare::loginAndShare() {
  static WXLoginAndShare* client = new WXLoginAndShare();  // lives for the whole run
  return *client;
}

// May return null, so each caller tests the result before sending. The handler captures nothing
// and reaches the instance through loginAndShare().
plat::sdk::WeChatClient* WXLoginAndShare::client() {
  plat::sdk::WeChatClient* c = plat::sdk::clients().wechat.get();
  if (c)
    c->setResponseHandler(plat::sdk::WeChatReceiver::App,
                          [](const WXResponse& r) { WXLoginAndShare::loginAndShare().wxLoginWithResp(r); });
  return c;
}

// Consumes the pending id on a match. With 12 pending, a response for 11 returns false and leaves
// 12 in place; one for 12, or for 0, returns true and sets 0, so a second response naming 12 is
// refused.
bool WXLoginAndShare::answersPending(long requestId, long& pending) {
  if (requestId != 0 && requestId != pending) return false;
  pending = 0;
  return true;
}

std::optional<std::string> WXLoginAndShare::errStringWithErrCode(int code) {
  // Code -2 gives "-2", while 1 and -6 give nothing.
  if (code < -5 || code > 0) return std::nullopt;
  return std::to_string(code);
}

// ---- login ----

void WXLoginAndShare::wxLoginWithScope(const std::string& scope, const std::string& state) {
  // Raised before the request, so token or user-info replies of an earlier login no longer match
  // the serial they captured.
  ++loginSerial_;
  if (auto* c = client()) loginRequest_ = c->sendAuthRequest(scope, state);
}

void WXLoginAndShare::finishLogin(bool success, const plat::Value& info) {
  if (loginFinish_) loginFinish_(success, info);
}

void WXLoginAndShare::wxLoginWithResp(const WXResponse& response) {
  // This local hides the helper function text() inside this method.
  auto text = errStringWithErrCode(response.errCode);
  bool ok = response.errCode == 0;
  switch (response.kind) {
    case WXResponse::Kind::SendMessage:
      if (!answersPending(response.requestId, shareRequest_)) break;
      // Success passes "0". A failure passes its code as text, or no text when the code lies
      // outside -5 to 0.
      if (shareFinish_) shareFinish_(ok, ok ? std::optional<std::string>("0") : text);
      break;
    case WXResponse::Kind::LaunchMiniProgram:
      if (!answersPending(response.requestId, miniProgramRequest_)) break;
      if (miniProgramFinish_) miniProgramFinish_(ok, ok ? std::optional<std::string>("0") : text);
      break;
    case WXResponse::Kind::Authorization:
      // The pending id is used up here, although two HTTP steps may follow; from then on
      // loginSerial_ alone tells whether the login is still the current one.
      if (!answersPending(response.requestId, loginRequest_)) {
        plat::log("WeChat: an answer to an older login is left alone");
        break;
      }
      if (!ok) {
        finishLogin(false, plat::Value());
      } else {
        plat::logf("WeChat: login answered with code %d", response.errCode);
        // Must be stored before getAccess_token, which reads it from the field.
        wxCode_ = response.code;
        getAccess_token();
      }
      break;
    case WXResponse::Kind::Other:
      break;
  }
}

void WXLoginAndShare::getAccess_token() {
  const unsigned serial = loginSerial_;
  const std::string url = loginfollowup::address(plat::BuildSettings::get("wechat_token_exchange_url"), "",
                                                 {{"appid", ReadUrlScheme::getWXID().value_or("")}, {"code", wxCode_}});
  loginfollowup::getJsonObject(url, "WeChat token exchange", [this, serial](std::optional<plat::Value> reply) {
    if (serial != loginSerial_) return;  // a newer login took over
    // WeChat's own error form: {"errcode": N, "errmsg": ...}.
    if (!reply || reply->contains("errcode") || text((*reply)["access_token"]).empty() ||
        text((*reply)["openid"]).empty()) {
      // Only a reply that arrived but cannot be used is logged here; an absent one goes straight
      // to the failed completion.
      if (reply) plat::log("WeChat token exchange failed: the reply carries no token");
      finishLogin(false, plat::Value());
      return;
    }
    // Both fields are set only after the whole reply has passed the checks, and before getUserInfo
    // builds its address from them.
    accessToken_ = text((*reply)["access_token"]);
    openid_ = text((*reply)["openid"]);
    getUserInfo();
  });
}

void WXLoginAndShare::getUserInfo() {
  const unsigned serial = loginSerial_;
  const std::string url = loginfollowup::address(plat::BuildSettings::get("wechat_api_base_url"), "/sns/userinfo",
                                                 {{"access_token", accessToken_}, {"openid", openid_}});
  loginfollowup::getJsonObject(url, "WeChat user info", [this, serial](std::optional<plat::Value> reply) {
    // Without this check an older login's user could be reported to the completion as the result
    // of a newer login.
    if (serial != loginSerial_) return;
    if (!reply || reply->contains("errcode") || !reply->contains("openid")) {
      if (reply) plat::log("WeChat user info failed: the reply is an error");
      finishLogin(false, plat::Value());
      return;
    }
    userInfoDic_ = *reply;
    // Starts as a copy of the whole reply, so WeChat's other fields reach the completion too; the
    // lines below adapt single keys.
    plat::Value info = *reply;
    for (const char* key : {"openid", "city", "nickname", "unionid"})
      if (reply->contains(key)) info[key] = (*reply)[key];
    info["sex"] = text((*reply)["sex"]) == "1" ? "男" : "女";
    // Also offered under "head_imgurl", the key the Weibo login uses, so a completion can read the
    // avatar the same way for both.
    if (reply->contains("headimgurl")) info["head_imgurl"] = (*reply)["headimgurl"];
    if (accessToken_.empty())
      info.erase("access_token");
    else
      info["access_token"] = accessToken_;
    finishLogin(true, info);
  });
}

// ---- shares ----

void WXLoginAndShare::send(plat::sdk::WeChatMediaMessage message, int scene) {
  // A later share overwrites the id, so an answer naming the earlier share no longer reaches the
  // completion.
  if (auto* c = client()) shareRequest_ = c->sendMessage(message, scene);
}

void WXLoginAndShare::shareWithTitle(const std::string& title, const std::string& description, const std::string& url,
                                     const plat::Bytes& imageData, bool isLocal, int sytle,
                                     const std::string& imageName) {
  using Kind = plat::sdk::WeChatMediaMessage::Kind;
  // The cast turns a negative value into a very large one, so one comparison checks both ends: 2
  // stays 2, while -1 and 3 become the chat scene.
  const int scene = static_cast<unsigned>(sytle) <= 2 ? sytle : plat::sdk::kWeChatSceneSession;
  // Integer division drops the remainder, so 33791 bytes still count as small and 33792 do not.
  // Empty data counts as small too.
  const bool small = imageData.size() / 1024 <= 32;
  plat::sdk::WeChatMediaMessage m;
  if (!url.empty()) {
    m.kind = Kind::WebPage;
    m.title = title.empty() ? "title" : title;
    m.description = description.empty() ? "description" : description;
    m.webpageUrl = url;
    if (!imageData.empty()) {
      plat::ImagePtr image = imageOf(imageData);
      // Small data goes out as it is; larger data is redrawn 110 pixels high with the picture's
      // own proportions.
      if (small)
        setThumb(m, image, &imageData);
      else if (image)
        setThumb(m, scaleImage(image,
                               {static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())}));
    } else {
      plat::ImagePtr icon = isLocal ? plat::Image::named("Icon") : appIcon();
      if (icon) {
        m.thumbData = bytesOf(icon->pngData());
        m.thumbWidth = icon->pixelWidth();
        m.thumbHeight = icon->pixelHeight();
      }
    }
    send(std::move(m), scene);
    return;
  }
  m.kind = Kind::Image;
  m.imageData = imageData;
  if (small) {
    setThumb(m, imageOf(imageData), &imageData);
  } else if (!imageName.empty()) {
    // The picture is fetched on the worker pool; the share goes out when it is there.
    plat::dispatchBackground([m = std::move(m), imageName, scene]() mutable {
      // Runs on the worker pool because the download blocks. Any other kind of address gives no
      // thumbnail, and the share still goes out.
      plat::ImagePtr thumb = plat::isLowerCaseWebAddress(imageName) ? imageFromURLString(imageName) : nullptr;
      // Back to the main thread before sending, since shareRequest_ is also read and cleared there
      // when responses arrive.
      plat::dispatchMain([m = std::move(m), thumb, scene]() mutable {
        setThumb(m, thumb);
        WXLoginAndShare::loginAndShare().send(std::move(m), scene);
      });
    });
    return;
  } else {
    setThumb(m, scaleImage(imageOf(imageData), plat::Screen::main().bounds().size));
  }
  send(std::move(m), scene);
}

void WXLoginAndShare::shareMusicWithTitle(const std::string& title, const std::string& description,
                                          const std::string& musicUrl, const std::string& musicDataUrl, int style,
                                          const plat::Bytes& thumbImg) {
  plat::sdk::WeChatMediaMessage m;
  m.kind = plat::sdk::WeChatMediaMessage::Kind::Music;
  m.title = title;
  m.description = description;
  m.thumbData = thumbImg;
  // One address fills both the normal and the low-band field.
  m.musicUrl = m.musicLowBandUrl = musicUrl;
  m.musicDataUrl = m.musicLowBandDataUrl = musicDataUrl;
  send(std::move(m), style);
}

void WXLoginAndShare::shareVideoWithTitle(const std::string& title, const std::string& description,
                                          const std::string& videoUrl, int style, const plat::Bytes& thumbImg) {
  plat::sdk::WeChatMediaMessage m;
  m.kind = plat::sdk::WeChatMediaMessage::Kind::Video;
  m.title = title;
  m.description = description;
  m.thumbData = thumbImg;
  m.videoUrl = m.videoLowBandUrl = videoUrl;
  send(std::move(m), style);
}

void WXLoginAndShare::shareMiniProgramWithPageUrl(const std::string& pageUrl, const std::string& appletId,
                                                  const std::string& path, const std::string& title,
                                                  const std::string& desc, const plat::Bytes& imageData) {
  plat::sdk::WeChatMediaMessage m;
  m.kind = plat::sdk::WeChatMediaMessage::Kind::MiniProgram;
  m.title = title;
  m.description = desc;
  m.webpageUrl = pageUrl;
  m.userName = appletId;
  m.path = path;
  // The result is empty when the data cannot be decoded; the message is then sent without picture
  // bytes.
  m.hdImageData = compressImage(imageData, kMiniProgramImageBytes);
  m.withShareTicket = false;
  m.miniProgramType = 0;
  send(std::move(m), plat::sdk::kWeChatSceneSession);
}

void WXLoginAndShare::openMiniProgramWithName(const std::string& name, const std::string& path, int miniProgramType) {
  // Kept apart from shareRequest_, so a launch does not displace a share that still waits for its
  // answer.
  if (auto* c = client()) miniProgramRequest_ = c->launchMiniProgram(name, path, miniProgramType);
}

// ---- images ----

plat::ImagePtr WXLoginAndShare::scaleToSize(const plat::ImagePtr& image, plat::Size size) {
  if (!image) return nullptr;
  // Fractions are cut off, not rounded: a width of 146.67 becomes 146.
  return image->drawnAtPixelSize(static_cast<int>(size.width), static_cast<int>(size.height));
}

plat::ImagePtr WXLoginAndShare::scaleImage(const plat::ImagePtr& image, plat::Size size) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
  // before the division below.
  if (!image || !(size.width > 0) || !(size.height > 0)) return nullptr;
  // Only the proportions of size matter: 1200 x 900 gives about 1.333, so a width of 146.67 at a
  // height of 110.
  const float ratio = static_cast<float>(size.width / size.height);
  plat::ImagePtr drawn = scaleToSize(image, {ratio * kThumbHeight, kThumbHeight});
  if (!drawn) return nullptr;
  const std::string jpeg = drawn->jpegData(1.0);
  plat::logf("当前大小:%fkb", jpeg.size() / 1024.0);
  return plat::Image::fromData(jpeg);
}

plat::ImagePtr WXLoginAndShare::imageFromURLString(const std::string& address) {
  if (!plat::isLowerCaseWebAddress(address)) return nullptr;
  // The size read from the picture's header gives the proportions, the download the pixels.
  const plat::Size size = plat::ImageSizeReader::imageSizeWithURL(address);
  plat::HttpRequest request;
  request.url = address;
  plat::HttpResult result = plat::HttpClient::perform(request);
  // A transfer can succeed and still bring an error page, so only a 2xx body is decoded.
  if (!result.ok() || result.response.status < 200 || result.response.status > 299) return nullptr;
  plat::logf("当前大小11111:%fkb", result.response.body.size() / 1024.0);
  plat::ImagePtr image = plat::Image::fromData(result.response.body);
  // Without a positive measured size scaleImage returns nothing, even if the download itself
  // worked.
  return scaleImage(image, size);
}

// Works in two stages: first a search for a JPEG quality that fits, then, if the data is still too
// large, repeated shrinking of the picture.
plat::Bytes WXLoginAndShare::compressImage(const plat::Bytes& imageData, std::size_t toByte) {
  plat::ImagePtr image = imageOf(imageData);
  if (!image) return {};
  std::string data = image->jpegData(1.0);
  if (data.size() < toByte) return bytesOf(data);
  // Halves the quality range each round: 0.5 first, then 0.25 or 0.75, and so on for at most six
  // rounds.
  double low = 0, high = 1, quality = 1;
  for (int round = 0; round < 6; ++round) {
    quality = (low + high) / 2;
    data = image->jpegData(quality);
    // Aims at 90 to 100 percent of the limit. For 131072 bytes, a result below about 117965 raises
    // the quality, one above the limit lowers it, and one in between ends the search.
    if (data.size() < 0.9 * toByte) {
      low = quality;
    } else {
      high = quality;
      if (data.size() <= toByte) break;
    }
  }
  // Tests the last attempt, which may also lie below the 90 percent mark when the rounds ran out.
  if (data.size() <= toByte) return bytesOf(data);
  // Smaller pictures at the last quality until the data fits or stops shrinking.
  image = plat::Image::fromData(data);
  // No encoded picture has size 0, so the first pass is not mistaken for one that stopped
  // shrinking.
  std::size_t previous = 0;
  while (image && data.size() > toByte && data.size() != previous) {
    previous = data.size();
    // Byte size roughly follows the pixel count, which changes with the square of the factor,
    // hence the root. 524288 bytes against a limit of 131072 give 0.5: half of each side, a
    // quarter of the pixels.
    const float factor = std::sqrt(static_cast<float>(toByte) / static_cast<float>(data.size()));
    plat::ImagePtr smaller = image->drawnAtPixelSize(static_cast<int>(image->pixelWidth() * factor),
                                                     static_cast<int>(image->pixelHeight() * factor));
    if (!smaller) break;
    // The next factor comes from the new data size, so it must be applied to this smaller picture
    // and not to the first one.
    image = smaller;
    data = image->jpegData(quality);
  }
  return bytesOf(data);
}
