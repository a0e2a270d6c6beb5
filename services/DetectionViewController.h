// The face capture screen: every frame goes to the detection library, whose
// status becomes a hint and the look of the circle. A captured face (status 0)
// flashes the screen white, closes it and, one second after the capture, hands
// the library's result and the frame to `completion`, once. The library's
// time-out (28) closes the screen and shows "超时" over the presenter.
#pragma once

#include <atomic>
#include <optional>

#include "services/FaceBaseViewController.h"

class DetectionViewController : public FaceBaseViewController {
 public:
  static constexpr double kFlashDuration = 0.5;
  static constexpr double kCompletionDelay = 1.0;

  static std::shared_ptr<DetectionViewController> make() { return std::make_shared<DetectionViewController>(); }

  std::shared_ptr<plat::View> animaView;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void onAppWillResignAction() override;
  void faceProcesss(const plat::ImagePtr& image) override;
  // The library's answer for `image` (any thread).
  void handleDetection(const plat::Value& result, unsigned status, const plat::ImagePtr& image);

  // The hint a status asks for: its kind (0, 1, 2 as warningStatus takes them)
  // and text; none for the statuses without one.
  struct Hint {
    unsigned kind;
    const char* text;
  };
  static std::optional<Hint> hintForStatus(unsigned status);

 private:
  void succeed(const plat::Value& result, const plat::ImagePtr& image);
  std::atomic<bool> captured_{false};
};
