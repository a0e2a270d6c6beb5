/*
 * Signs a person in from camera frames. faceProcesss hands a frame to the library, handleSignin
 * turns a result of status 0 into a face text and posts the search to the main queue, and
 * searchFinished either completes the sign-in or shows a message. isFinishing ties these steps
 * together: the first good result raises it and only the delay after a search without a match
 * clears it, so one search runs at a time.
 */
#include "services/FaceSigninViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Base64.h"
#include "platform/foundation/EventLoop.h"
#include "services/FaceImageExtras.h"
#include "services/NetAccessModel.h"

namespace {

constexpr const char* kNetworkError = "网络请求错误";

// A landmark's height: a point as {"x", "y"} or as [x, y].
std::optional<double> landmarkY(const plat::Value& point) {
  // Other shapes, or a value that is not a number, give nothing, and faceText then keeps the best
  // image.
  if (point.isDictionary() && point["y"].isNumber()) return point["y"].asReal();
  if (point.isArray() && point.size() > 1 && point.at(1).isNumber()) return point.at(1).asReal();
  return std::nullopt;
}

}  // namespace

void FaceSigninViewController::viewDidLoad() {
  // Runs first so that the configuration below is the last one given to the library.
  DetectionViewController::viewDidLoad();
  plat::FaceDetectionConfig config;
  config.illumination = 40;
  config.conditionTimeout = kConditionTimeout;
  config.maxCropImageNum = 1;
  faceLibrary().configure(config);
}

void FaceSigninViewController::faceProcesss(const plat::ImagePtr& image) {
  if (isFinishing || hasFinished || !image) return;
  std::weak_ptr<FaceSigninViewController> weak = std::static_pointer_cast<FaceSigninViewController>(shared_from_this());
  // The frame travels with its result, because faceText cuts the square out of the picture the
  // landmarks belong to.
  faceLibrary().detectStrategyWithImage(*image, previewRect, detectRect,
                                        [weak, image](const plat::Value& result, unsigned status) {
                                          if (auto self = weak.lock()) self->handleSignin(result, status, image);
                                        });
}

std::string FaceSigninViewController::faceText(const plat::Value& result, const plat::ImagePtr& image) {
  const plat::Value& best = result["bestImage"];
  std::string text = best.isArray() && best.size() > 0 ? best.at(best.size() - 1).asString() : std::string();
  // Only a landmark that exists counts: a shorter list leaves the best image as it is.
  const plat::Value& marks = result["landMarks"];
  // Needs at least 58 entries, as the index is 57.
  if (!image || !marks.isArray() || marks.size() <= kChinLandmark) return text;
  const std::optional<double> y = landmarkY(marks.at(kChinLandmark));
  if (!y) return text;
  const double w = image->pixelWidth();
  // As wide as the frame and centred on the landmark's height: in a 480 by 640 frame a landmark at
  // y 400 gives rows 160 to 639. Near the top the square starts at 0.
  const plat::ImagePtr square = FaceImageExtras::subImageAtRect(image, plat::Rect(0, std::max(0.0, *y - w / 2), w, w));
  const plat::ImagePtr small = square ? FaceImageExtras::resizedToSize(square, {200, 200}) : nullptr;
  if (!small) return text;
  return plat::base64::encode(FaceImageExtras::dataWithCompress(small, 0.8));
}

void FaceSigninViewController::handleSignin(const plat::Value& result, unsigned status, const plat::ImagePtr& image) {
  // Only status 0 starts a search; other results go to the inherited handling.
  if (status != 0) return handleDetection(result, status, image);
  // Several frames may be in detection together; exchange tests and sets in one step, so only the
  // first good result goes on.
  if (isFinishing.exchange(true)) return;
  warningStatus(0, "非常好");
  startAnimation();
  const std::string face = faceText(result, image);
  std::weak_ptr<FaceSigninViewController> weak = std::static_pointer_cast<FaceSigninViewController>(shared_from_this());
  plat::dispatchMain([weak, face, image] {
    NetAccessModel::sharedInstance().searchFaceWithImageBaseString(
        face, std::nullopt, [weak, image](std::optional<plat::HttpError> error, std::optional<std::string> bytes) {
          if (auto self = weak.lock()) self->searchFinished(FaceCloudReply::read(error, bytes), image);
        });
  });
  singleActionSuccess(true);
  circleView->setConditionStatusFit(true);
}

void FaceSigninViewController::showMessage(const std::string& text) {
  // An earlier message is removed at once, without animation, so that two do not overlap.
  if (messageOverlay) messageOverlay->hide(false);
  messageOverlay = plat::ProgressHUD::showHUDAddedTo(*view(), true);
  messageOverlay->setMode(plat::ProgressHUD::Mode::Text);
  messageOverlay->setLabelText(text);
  messageOverlay->setRemoveFromSuperViewOnHide(true);
  messageOverlay->hideAfter(true, kMessageDuration);
}

void FaceSigninViewController::searchFinished(const FaceCloudReply& reply, const plat::ImagePtr& image) {
  stopAnimation();
  std::weak_ptr<FaceSigninViewController> weak = std::static_pointer_cast<FaceSigninViewController>(shared_from_this());
  if (reply.matched()) {
    char name[512];
    std::snprintf(name, sizeof name, "%s\n\n相似度分值:%0.2f", reply.firstUserInfo().c_str(), reply.firstScore());
    plat::Value result = plat::Value::dictionary();
    const std::string png = image ? image->pngData() : std::string();
    result["image"] = plat::Value(plat::Bytes(png.begin(), png.end()));
    result["tip"] = "识别成功";
    result["name"] = std::string(name);
    result["goon"] = static_cast<std::int64_t>(0);
    // isFinishing stays on during this wait, so no further frame starts a second search. The
    // completion then runs before the screen closes.
    plat::dispatchAfter(kSigninDelay, [weak, result] {
      auto self = weak.lock();
      if (!self) return;
      if (self->signinCompletion) self->signinCompletion(result, "Login2Success");
      self->closeAction();
      self->stopCapture();
    });
    return;
  }
  std::string message;
  // No bytes gives the network text, an error or an empty candidate list gives the service's own
  // message if there is one, and a candidate at 80 or below gives its score.
  if (reply.transportFailed) {
    message = kNetworkError;
  } else if (!reply.succeeded() || !reply.hasCandidate()) {
    message = reply.json["error_msg"].isString() ? reply.json["error_msg"].asString() : kNetworkError;
  } else {
    message = reply.retryText();
  }
  showMessage(message);
  // Longer than the 1.5 seconds of the message, so judging resumes once it has gone.
  plat::dispatchAfter(kRetryDelay, [weak] {
    if (auto self = weak.lock()) self->isFinishing = false;
  });
}
