// The web container's face cloud operations behind the face bridge rows: each
// sends the face to the face cloud and answers the page function of the message.
#include "base/ConfigValue.h"
#include "platform/foundation/Log.h"
#include "services/FaceCloudReply.h"
#include "services/ImageIOSave.h"
#include "services/NetAccessModel.h"
#include "web/JSSDKManager.h"
#include "web/PWKWebView.h"

namespace {

// Read before the request goes out: the completions capture this text, not the message, which is
// only a reference for the length of the call.
std::string callbackOf(const plat::Value& message) { return ConfigValue::enumText(message["callbackMethod"]); }

// The answer to a search: only a first candidate scoring above the threshold is
// a match; a reply that succeeded without one answers with the retry text.
std::string searchAnswer(const FaceCloudReply& reply) {
  // Success has to be asked first. A failed reply would otherwise look like a search without a
  // match and get the retry text instead of its own result.
  if (!reply.succeeded()) return reply.faceResult();
  if (!reply.matched()) return reply.retryResult();
  return reply.faceResult();
}

}  // namespace

// Sends the picture with its account to the face cloud. The completion holds originImage, so the
// picture stays alive until the reply decides whether it is written.
void PWKWebView::gotoRegister(const std::string& image, const plat::ImagePtr& originImage,
                              const plat::Value& andDatadic) {
  const std::string account = ConfigValue::enumText(andDatadic["account"]);
  const std::string callback = callbackOf(andDatadic);
  std::weak_ptr<PWKWebView> weak = self();
  NetAccessModel::sharedInstance().registerFaceWithImageBaseString(
      image, account,
      [weak, callback, account, originImage](std::optional<plat::HttpError> error, std::optional<std::string> bytes) {
        auto c = weak.lock();
        // Without the container nothing is answered and the picture is not written either, even if
        // the cloud registered the face.
        if (!c) return;
        const FaceCloudReply reply = FaceCloudReply::read(error, bytes);
        // Two conditions: the request itself went through, and the cloud's reply reports success.
        if (!error && reply.succeeded()) {
          // An error_code that formats as "0" gives the page "0,注册完毕!".
          JSSDKManager::callBackWebView(c->myWebView(), callback,
                                        ConfigValue::formatted(reply.json["error_code"]) + ",注册完毕!");
          // The page has its answer by now, so a failed write shows up only in the log.
          if (!ImageIOSave::writeImage(originImage, account)) plat::log("face register: the picture was not kept");
          return;
        }
        JSSDKManager::callBackWebView(c->myWebView(), callback, reply.faceResult());
      });
}

void PWKWebView::identify(const std::string& image, const plat::ImagePtr&, const plat::Value& andDatadic) {
  const std::string callback = callbackOf(andDatadic);
  std::weak_ptr<PWKWebView> weak = self();
  // No account goes with this search, whereas gotosearchFace passes the one named in the message;
  // the answers of both are formed by searchAnswer.
  NetAccessModel::sharedInstance().searchFaceWithImageBaseString(
      image, std::nullopt, [weak, callback](std::optional<plat::HttpError> error, std::optional<std::string> bytes) {
        if (auto c = weak.lock())
          JSSDKManager::callBackWebView(c->myWebView(), callback, searchAnswer(FaceCloudReply::read(error, bytes)));
      });
}

void PWKWebView::gotosearchFace(const std::string& image, const plat::Value& andDatadic) {
  const std::string account = ConfigValue::enumText(andDatadic["account"]);
  const std::string callback = callbackOf(andDatadic);
  std::weak_ptr<PWKWebView> weak = self();
  NetAccessModel::sharedInstance().searchFaceWithImageBaseString(
      image, account, [weak, callback](std::optional<plat::HttpError> error, std::optional<std::string> bytes) {
        // The reply is read only if the container still exists.
        if (auto c = weak.lock())
          JSSDKManager::callBackWebView(c->myWebView(), callback, searchAnswer(FaceCloudReply::read(error, bytes)));
      });
}
