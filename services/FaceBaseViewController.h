// The common face screen: the camera picture in a round viewfinder under a
// cover picture, hint texts over it, and a close button. Each frame goes to
// faceProcesss (the subclass hands it to the detection library); a subclass
// that captures a face calls `completion` once. The screen's brightness is 1.0
// while it is shown. A camera that cannot be opened closes the screen and its
// presenter shows why.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/CameraCapture.h"
#include "platform/media/FaceDetectionLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "services/AIPWaterView.h"
#include "services/CircleView.h"
#include "services/RemindView.h"
#include "services/VideoCaptureDevice.h"

class FaceBaseViewController : public plat::ViewController, public CaptureDataOutputProtocol {
 public:
  using Completion = std::function<void(const plat::Value& result, const plat::ImagePtr& image)>;
  using SigninCompletion = std::function<void(const plat::Value& result, const std::string& status)>;
  // The viewfinder's place in the cover picture's own pixels.
  static plat::Rect coverCircle() { return plat::Rect(125, 334, 500, 500); }
  static constexpr const char* kAlertButton = "知道啦";

  FaceBaseViewController();
  ~FaceBaseViewController() override;

  // Frames are neither shown nor judged while this is on (any thread reads it).
  std::atomic<bool> hasFinished{false};
  std::shared_ptr<VideoCaptureDevice> videoCapture;
  std::shared_ptr<plat::ImageView> displayImageView;
  plat::ImagePtr coverImage;
  std::shared_ptr<CircleView> circleView;
  Completion completion;
  SigninCompletion signinCompletion;
  std::shared_ptr<plat::Label> remindLabel;
  std::shared_ptr<RemindView> remindView;
  std::shared_ptr<plat::Label> remindDetailLabel;
  std::shared_ptr<plat::ImageView> successImage;
  double brightness = 0;
  std::shared_ptr<AIPWaterView> waterView;
  plat::Rect previewRect, detectRect;
  std::shared_ptr<plat::ImageView> coverImageView;
  std::shared_ptr<plat::Button> closeButton;

  // The detection library the screens judge frames with; made by the factory
  // when the view loads unless one was set before.
  std::shared_ptr<plat::FaceDetecting> library;
  // The library, made on first use.
  plat::FaceDetecting& faceLibrary();
  using LibraryFactory = std::function<std::shared_ptr<plat::FaceDetecting>()>;
  // Tests install a scripted library here; empty: the real one.
  static LibraryFactory& libraryFactory();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override { return plat::OrientationMaskPortrait; }

  // Hints, on the main queue: 0 the large orange text, 1 the box "请正对手机"
  // with the small red text, 2 "脸部有遮挡" with the small text.
  void warningStatus(unsigned status, const std::string& warning);
  void singleActionSuccess(bool success);
  void startAnimation();
  void stopAnimation();
  // Hands one frame to the library (capture queue); nothing here.
  virtual void faceProcesss(const plat::ImagePtr& image);
  void startCapture();
  void stopCapture();
  void closeAction();
  virtual void onAppWillResignAction();
  virtual void onAppBecomeActive();

  void captureOutputSampleBuffer(const plat::ImagePtr& image) override;
  void captureError() override;

  // The camera error alert's message for a permission state.
  static std::string cameraErrorMessage(plat::CameraAuthorization status);

 protected:
  std::weak_ptr<FaceBaseViewController> weakBase();
  // Closes the screen (animated); when it has gone, the controller that had
  // presented it shows an alert of `title` and `message` with one "知道啦".
  void closeThenAlert(const std::string& title, const std::string& message);
  // Closes the screen (animated) and runs `then` when it has gone.
  void closeThen(std::function<void(std::shared_ptr<plat::ViewController> presenter)> then);
  // Logs that the result's face images exist and their sizes, never the images.
  static void logResultImages(const plat::Value& result, std::initializer_list<const char*> keys);
};
