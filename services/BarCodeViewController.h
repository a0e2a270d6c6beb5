// The full-screen code scanner. A presenter checks the `is_qcode` switch (and,
// where it wants to, the camera permission), makes the scanner, sets `delegate`
// (held weakly: the presenter stays alive while the scanner is up) and, where the
// text must reach a page function, `callBackName`, and presents it full screen,
// animated. The scanner reads one code through the camera (QR, EAN-13, EAN-8,
// Code 128, under the scan window) or one QR code from an album picture, hands
// the text to the delegate and closes itself.
//
// Camera read: the delegate hears first, while the scanner is on screen, then it
// closes. Album read: the picker and the scanner close first, the delegate hears
// when the scanner has gone. Back, album cancelled, an album picture without a
// code: no delegate call. Every way out stops the camera and the scan-line timer,
// so nothing keeps the scanner once it has gone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/EventLoop.h"
#include "platform/media/BarcodeReader.h"
#include "platform/media/CameraCapture.h"
#include "platform/media/CameraPreviewView.h"
#include "platform/media/MetadataOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "services/QRCodeDelegate.h"

class BarCodeViewController : public plat::ViewController, public plat::ImagePickerControllerDelegate {
 public:
  static constexpr double kLineInterval = 0.02;
  static constexpr float kDimAlpha = 0.25f;

  static std::shared_ptr<BarCodeViewController> make() { return std::make_shared<BarCodeViewController>(); }
  ~BarCodeViewController() override;

  // Presentation contract.
  std::weak_ptr<QRCodeDelegate> delegate;
  std::optional<std::string> callBackName;
  // A result block; nothing sets or calls it.
  std::function<void(const std::string&)> QRCodeResult;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override { return plat::OrientationMaskPortrait; }
  bool shouldAutorotate() const override { return true; }

  // Builds and starts the capture chain; without a camera there is none.
  void setupCamera();
  // The reader's delivery: the first code's text goes to the delegate.
  void captureOutput(const std::vector<plat::MetadataObject>& objects);
  // One step of the scan line.
  void animation1();
  void flashlightAction(plat::Button& sender);
  void turnTorchOn(bool on);
  void backAction();
  void photoAction();
  void imagePickerController(plat::ImagePickerController& picker, const plat::ImagePtr& original) override;
  void imagePickerControllerDidCancel(plat::ImagePickerController& picker) override;
  // The first QR code in a picture; the empty text when there is none.
  static std::string QRCodeWithImg(const plat::ImagePtr& image);
  // Any kind of code in a picture; none when none is found.
  static std::optional<plat::Barcode> scanQRCodeImage(const plat::ImagePtr& image);
  // Re-lay the window for a QR code (square) or a barcode (a third as high).
  void qrcodeAction();
  void barCodeAction();

  // State, for the scanner's own drawing and for tests.
  int num = 0;
  bool upOrdown = false;
  float screenHeight = 0, screenWidth = 0;
  float interestHeight = 0, interestWidth = 0;
  float lineWidth = 0, lineHeight = 0;
  float leftBgViewWidth = 0, topBgViewHeight = 0;
  plat::ViewPtr leftBgView, rightBgView, topBgView, bottomBgView;
  plat::ImageViewPtr imageView;
  std::shared_ptr<plat::ImageView> line;
  plat::ViewPtr topBar;
  std::shared_ptr<plat::Button> backButton, albumButton, torchButton;
  std::shared_ptr<plat::Label> titleLabel, hintLabel;
  std::shared_ptr<plat::CameraCapture> device;
  std::unique_ptr<plat::MetadataOutput> output;
  std::shared_ptr<plat::CameraPreviewView> preview;
  bool timerRunning() const { return timer_.isValid(); }
  bool sessionRunning() const { return device && device->isRunning(); }

 private:
  std::weak_ptr<BarCodeViewController> weakSelf();
  void layoutWindow();
  void stopSession();
  // Dismisses the scanner animated; when it has gone the timer stops and `then` runs.
  void close(std::function<void()> then = {});
  plat::Timer timer_;
  // The reader may have queued more deliveries before the session stopped: only
  // the first one counts.
  bool resultTaken_ = false;
};
