// The face sign-in screen: the capture screen that searches the whole face
// group itself for each captured face. A first candidate scoring above 80 signs
// in (`signinCompletion` with "Login2Success", then the screen closes); anything
// else shows why for a moment and the screen goes on with the next good frame.
// Nothing in the app opens it.
#pragma once

#include <atomic>

#include "platform/ui/ProgressHUD.h"
#include "services/DetectionViewController.h"
#include "services/FaceCloudReply.h"

class FaceSigninViewController : public DetectionViewController {
 public:
  static constexpr double kConditionTimeout = 1000;
  static constexpr double kMessageDuration = 1.5;
  static constexpr double kRetryDelay = 2;
  static constexpr double kSigninDelay = 1;
  // The landmark whose height places the face's square in the frame.
  static constexpr std::size_t kChinLandmark = 57;

  static std::shared_ptr<FaceSigninViewController> make() { return std::make_shared<FaceSigninViewController>(); }

  // While on, frames are not judged (a search is under way or its message shows).
  std::atomic<bool> isFinishing{false};
  std::shared_ptr<plat::ProgressHUD> messageOverlay;

  void viewDidLoad() override;
  void faceProcesss(const plat::ImagePtr& image) override;
  void handleSignin(const plat::Value& result, unsigned status, const plat::ImagePtr& image);
  // The search's reply (main queue).
  void searchFinished(const FaceCloudReply& reply, const plat::ImagePtr& image);

  // The face text to search: the last "bestImage", or, when the result has a
  // landmark kChinLandmark, the frame's square around it at 200 x 200.
  static std::string faceText(const plat::Value& result, const plat::ImagePtr& image);

 private:
  void showMessage(const std::string& text);
};
