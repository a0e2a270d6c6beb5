/*
 * Feeds camera frames to the detection library and turns each status it answers into a prompt, a
 * hint or the end of the screen. faceProcesss() passes the frame on, handleLiveness() sorts the
 * answer and succeed() handles a pass. Success and time-out both claim ended_, so just one of them
 * reports a result. The callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "services/LivenessViewController.h"

#include "platform/foundation/EventLoop.h"
#include "services/DetectionViewController.h"

// The table starts at status 20, so 22 picks entry 2, "向右缓慢转头". The range test must come first, as
// it bounds the index.
const char* LivenessViewController::actionPrompt(unsigned status) {
  static constexpr const char* kPrompts[] = {"眨眨眼",   "张张嘴",   "向右缓慢转头", "向左缓慢转头",
                                             "缓慢抬头", "缓慢低头", "摇摇头"};
  return status >= 20 && status <= 26 ? kPrompts[status - 20] : nullptr;
}

// The settings are kept as well as passed on, because onAppBecomeActive() hands them to the
// library again after the reset made on resigning.
void LivenessViewController::livenesswithList(const std::vector<int>& list, bool byOrder, int count) {
  livenessArray = list;
  order = byOrder;
  numberOfLiveness = count;
  faceLibrary().livenesswithList(livenessArray, order, numberOfLiveness);
}

void LivenessViewController::viewWillAppear(bool animated) {
  FaceBaseViewController::viewWillAppear(animated);
  faceLibrary().startInitial();
}

void LivenessViewController::viewDidDisappear(bool animated) {
  FaceBaseViewController::viewDidDisappear(animated);
  faceLibrary().reset();
}

void LivenessViewController::onAppWillResignAction() {
  FaceBaseViewController::onAppWillResignAction();
  faceLibrary().reset();
}

void LivenessViewController::onAppBecomeActive() {
  FaceBaseViewController::onAppBecomeActive();
  faceLibrary().livenesswithList(livenessArray, order, numberOfLiveness);
}

// The frame is captured with the callback so that a pass can deliver the very image it was judged
// on.
void LivenessViewController::faceProcesss(const plat::ImagePtr& image) {
  if (hasFinished || !image) return;
  std::weak_ptr<LivenessViewController> weak = std::static_pointer_cast<LivenessViewController>(shared_from_this());
  faceLibrary().livenessStrategyWithImage(*image, previewRect, detectRect,
                                          [weak, image](const plat::Value& result, unsigned status) {
                                            if (auto self = weak.lock()) self->handleLiveness(result, status, image);
                                          });
}

void LivenessViewController::warningStatus(unsigned status, const std::string& warning, bool conditionMeet) {
  FaceBaseViewController::warningStatus(status, warning);
  circleView->setConditionStatusFit(conditionMeet);
}

// Status 0 is a pass, 20 to 26 a prompt, 27 one action done, 28 to 35 a failure, 36 the time-out;
// 37 only marks the circle, and 1 to 6 and 9 to 19 look up a hint. Others, such as 7 and 8, change
// nothing.
void LivenessViewController::handleLiveness(const plat::Value& result, unsigned status, const plat::ImagePtr& image) {
  if (status == 0) return succeed(result, image);
  if (const char* prompt = actionPrompt(status)) {
    warningStatus(0, prompt, true);
    singleActionSuccess(false);
  } else if (status == 27) {
    warningStatus(0, "非常好", true);
    singleActionSuccess(true);
  } else if (status >= 28 && status <= 35) {
    FaceBaseViewController::warningStatus(0, "验证失败");
  } else if (status == 36) {
    // Claims the end before anything is queued, so a pass arriving later is dropped and a repeated
    // time-out does not close twice.
    if (ended_.exchange(true)) return;
    // The result block is read on the main queue, where the presenter sets it.
    std::weak_ptr<LivenessViewController> weak = std::static_pointer_cast<LivenessViewController>(shared_from_this());
    plat::dispatchMain([weak] {
      auto self = weak.lock();
      if (!self) return;
      self->closeThen([block = self->mysecondblock](std::shared_ptr<plat::ViewController>) {
        if (block) block("-1", "检测超时");
      });
    });
  } else if (status == 37) {
    circleView->setConditionStatusFit(true);
  } else if ((status >= 1 && status <= 6) || (status >= 9 && status <= 19)) {
    if (std::optional<DetectionViewController::Hint> hint = DetectionViewController::hintForStatus(status))
      warningStatus(hint->kind, hint->text, false);
    singleActionSuccess(false);
  }
}

void LivenessViewController::succeed(const plat::Value& result, const plat::ImagePtr& image) {
  // Only the first end counts: a frame already in flight may answer again.
  if (ended_.exchange(true)) return;
  // Makes faceProcesss() ignore the frames that still come in before the capture stops.
  hasFinished = true;
  std::weak_ptr<LivenessViewController> weak = std::static_pointer_cast<LivenessViewController>(shared_from_this());
  plat::dispatchMain([weak] {
    if (auto self = weak.lock()) self->stopCapture();
  });
  FaceBaseViewController::warningStatus(0, "非常好");
  logResultImages(result, {"bestImage", "liveEye", "liveMouth", "yawRight", "yawLeft", "pitchUp", "pitchDown"});
  plat::dispatchMain([weak, result, image] {
    auto self = weak.lock();
    if (!self) return;
    if (self->completion) self->completion(result, image);
    self->closeAction();
    // After the closing has begun, the page hears of the passed check.
    plat::dispatchMain([block = self->mysecondblock] {
      if (block) block("0", "检测成功");
    });
  });
  circleView->setConditionStatusFit(true);
  singleActionSuccess(true);
}
