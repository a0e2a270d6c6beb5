/*
 * Runs the face check on camera frames. Each frame goes to the face library, whose status comes
 * back to handleDetection: it becomes a hint, a timeout that closes the screen, or a success.
 * Success stops the capture, flashes the screen white, closes it and hands result and image to the
 * presenter's completion. The library is started whenever the screen is about to appear, and reset
 * when it has gone or the app resigns.
 */
#include "services/DetectionViewController.h"

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Animation.h"

// Statuses without a hint, such as 0, 28 and 29, give nullopt; handleDetection treats those
// itself.
std::optional<DetectionViewController::Hint> DetectionViewController::hintForStatus(unsigned status) {
  static constexpr const char* kCovered[] = {"左眼有遮挡",   "右眼有遮挡",   "鼻子有遮挡", "嘴巴有遮挡",
                                             "左脸颊有遮挡", "右脸颊有遮挡", "下颚有遮挡"};
  switch (status) {
    case 1:
      return Hint{1, "建议略微抬头"};
    case 2:
      return Hint{1, "建议略微低头"};
    case 3:
      return Hint{1, "建议略微向右转头"};
    case 4:
      return Hint{1, "建议略微向左转头"};
    case 5:
      return Hint{0, "光线再亮些"};
    case 6:
    case 19:
      return Hint{0, "把脸移入框内"};
    case 9:
      return Hint{0, "请保持不动"};
    case 17:
      return Hint{0, "手机拿远一点"};
    case 18:
      return Hint{0, "手机拿近一点"};
    default:
      break;
  }
  // The table's seven texts match statuses 10 to 16 in order: 12 gives index 2, "鼻子有遮挡". Changing
  // the range means changing the table as well.
  if (status >= 10 && status <= 16) return Hint{2, kCovered[status - 10]};
  if (status >= 20 && status <= 27) return Hint{0, "验证失败"};
  return std::nullopt;
}

void DetectionViewController::viewDidLoad() {
  FaceBaseViewController::viewDidLoad();
  animaView = plat::View::make<plat::View>(view()->bounds());
  animaView->setBackgroundColor(plat::Color::white());
  // Transparent and closed to touches, the white cover goes unnoticed until succeed fades it in.
  animaView->setAlpha(0);
  animaView->setUserInteractionEnabled(false);
  view()->addSubview(animaView);
}

void DetectionViewController::viewWillAppear(bool animated) {
  FaceBaseViewController::viewWillAppear(animated);
  faceLibrary().startInitial();
}

void DetectionViewController::viewDidDisappear(bool animated) {
  FaceBaseViewController::viewDidDisappear(animated);
  faceLibrary().reset();
}

void DetectionViewController::onAppWillResignAction() {
  FaceBaseViewController::onAppWillResignAction();
  faceLibrary().reset();
}

void DetectionViewController::faceProcesss(const plat::ImagePtr& image) {
  // Once a capture has succeeded, further frames are dropped before they reach the library.
  if (hasFinished || !image) return;
  std::weak_ptr<DetectionViewController> weak = std::static_pointer_cast<DetectionViewController>(shared_from_this());
  faceLibrary().detectStrategyWithImage(*image, previewRect, detectRect,
                                        [weak, image](const plat::Value& result, unsigned status) {
                                          if (auto self = weak.lock()) self->handleDetection(result, status, image);
                                        });
}

void DetectionViewController::handleDetection(const plat::Value& result, unsigned status, const plat::ImagePtr& image) {
  if (status == 0) {
    succeed(result, image);
  } else if (status == 28) {
    closeThenAlert("remind", "超时");
  } else if (std::optional<Hint> hint = hintForStatus(status)) {
    warningStatus(hint->kind, hint->text);
    // Statuses from 20 to 27 show their text without marking the action as failed.
    if (status < 20) singleActionSuccess(false);
  }
  // Runs for every status, so the circle falls back to unfit as soon as an answer is neither 0 nor
  // 29.
  circleView->setConditionStatusFit(status == 0 || status == 29);
}

void DetectionViewController::succeed(const plat::Value& result, const plat::ImagePtr& image) {
  // Only the first capture counts: a frame already in flight may answer 0 again.
  if (captured_.exchange(true)) return;
  hasFinished = true;
  std::weak_ptr<DetectionViewController> weak = std::static_pointer_cast<DetectionViewController>(shared_from_this());
  plat::dispatchMain([weak] {
    if (auto self = weak.lock()) self->stopCapture();
  });
  warningStatus(0, "非常好");
  logResultImages(result, {"bestImage"});
  plat::dispatchMain([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Fades the cover in, then out, and only then closes. Each completion takes the screen weakly
    // and ends the chain if it has gone.
    plat::animate(
        kFlashDuration, [self] { self->animaView->setAlpha(1); },
        [weak](bool) {
          auto again = weak.lock();
          if (!again) return;
          plat::animate(
              kFlashDuration, [again] { again->animaView->setAlpha(0); },
              [weak](bool) {
                if (auto last = weak.lock()) last->closeAction();
              });
        });
  });
  // The presenter's block is kept here: by then the screen may have gone.
  plat::dispatchMain([weak, result, image] {
    auto self = weak.lock();
    if (!self || !self->completion) return;
    // The block is copied out of the screen, so the delayed call no longer depends on it.
    plat::dispatchAfter(kCompletionDelay, [done = self->completion, result, image] { done(result, image); });
  });
  singleActionSuccess(true);
}
