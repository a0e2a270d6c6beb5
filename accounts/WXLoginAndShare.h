// The app's one WeChat client: login, shares and mini-program launches. Every
// answer comes back later as a WeChat response (wxLoginWithResp), on the main
// thread, to the one completion of its kind that is set at that time. A
// response that names an older request than the pending one of its kind is a
// late answer and reaches nothing.
//
// A login goes on with two requests of its own: the token exchange (a service
// of the app's maker holds the WeChat app secret, which never is on the
// device) and WeChat's user info. Each has the time-out of `http_timeout`; any
// failure of either ends the login with NO, so no page waits for ever.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sdk/SocialClients.h"
#include "platform/ui/Image.h"

using WXResponse = plat::sdk::WeChatResponse;

class WXLoginAndShare {
 public:
  using LoginFinish = std::function<void(bool success, const plat::Value& userInfo)>;
  using ResultFinish = std::function<void(bool success, const std::optional<std::string>& errCodeText)>;

  // The limit of a mini program's picture.
  static constexpr std::size_t kMiniProgramImageBytes = 131072;
  // Thumbnails are drawn this many pixels high.
  static constexpr double kThumbHeight = 110;

  static WXLoginAndShare& loginAndShare();

  void setLonginFinishi(LoginFinish block) { loginFinish_ = std::move(block); }
  void setShareFinishi(ResultFinish block) { shareFinish_ = std::move(block); }
  void setOpenMiniProgramFinishi(ResultFinish block) { miniProgramFinish_ = std::move(block); }

  // Requests sent through the WeChat client library.
  void wxLoginWithScope(const std::string& scope, const std::string& state);
  // A web-page message when `url` is not empty, else an image message. sytle:
  // 0 chat, 1 moments, 2 favourites (anything else chat). isLocal: without image
  // data the thumbnail is the bundle image "Icon". imageName: the image's
  // address, fetched for the thumbnail of a large image without a page.
  void shareWithTitle(const std::string& title, const std::string& description, const std::string& url,
                      const plat::Bytes& imageData, bool isLocal, int sytle, const std::string& imageName);
  void shareMusicWithTitle(const std::string& title, const std::string& description, const std::string& musicUrl,
                           const std::string& musicDataUrl, int style, const plat::Bytes& thumbImg);
  void shareVideoWithTitle(const std::string& title, const std::string& description, const std::string& videoUrl,
                           int style, const plat::Bytes& thumbImg);
  void shareMiniProgramWithPageUrl(const std::string& pageUrl, const std::string& appletId, const std::string& path,
                                   const std::string& title, const std::string& desc, const plat::Bytes& imageData);
  void shareWithImage(const plat::ImagePtr&) {}  // nothing calls it
  void openMiniProgramWithName(const std::string& name, const std::string& path, int miniProgramType);

  // Every WeChat response; the application delegate hands them here.
  void wxLoginWithResp(const WXResponse& response);
  // The two follow-up steps of a login.
  void getAccess_token();
  void getUserInfo();

  // "-5" to "0" for those codes, nothing for any other.
  static std::optional<std::string> errStringWithErrCode(int code);

  // Image operations of the share path.
  // Redrawn 110 pixels high with the proportions of `size`, through JPEG at
  // quality 1.0; nothing for no image or a size without proportions.
  static plat::ImagePtr scaleImage(const plat::ImagePtr& image, plat::Size size);
  // Drawn into a bitmap of exactly that size (pixels) at scale 1.
  static plat::ImagePtr scaleToSize(const plat::ImagePtr& image, plat::Size size);
  // The picture at an http(s) address, redrawn by scaleImage with its measured
  // size; nothing when it cannot be fetched or decoded. Blocks: worker pool only.
  static plat::ImagePtr imageFromURLString(const std::string& address);
  // JPEG data of at most `toByte` bytes where quality and size allow it.
  static plat::Bytes compressImage(const plat::Bytes& imageData, std::size_t toByte);

  // The authorisation code, token and user id of the last login.
  const std::string& wxCode() const { return wxCode_; }
  const std::string& access_token() const { return accessToken_; }
  const std::string& openid() const { return openid_; }

 private:
  WXLoginAndShare() = default;
  plat::sdk::WeChatClient* client();
  // Sends the message when the thumbnail is ready.
  void send(plat::sdk::WeChatMediaMessage message, int scene);
  void finishLogin(bool success, const plat::Value& info);
  // True when the response answers the pending request of its kind (or names none).
  static bool answersPending(long requestId, long& pending);

  LoginFinish loginFinish_;
  ResultFinish shareFinish_;
  ResultFinish miniProgramFinish_;
  std::string wxCode_, accessToken_, openid_;
  plat::Value userInfoDic_;
  long loginRequest_ = 0, shareRequest_ = 0, miniProgramRequest_ = 0;
  // Counts logins: a follow-up of an older login finds it changed and stops.
  unsigned loginSerial_ = 0;
};
