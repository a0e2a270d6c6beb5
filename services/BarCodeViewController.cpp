/*
 * Draws a dimmed screen with a clear scan window, runs the capture chain behind it and turns the
 * first code read into one delegate call. `viewDidLoad` has to run before `setupCamera`, because
 * it works out the window sizes from which the scan region is derived. The timer, the buttons and
 * the reader hold the scanner through weak pointers, so a late callback finds nothing instead of a
 * dead object. Camera read, back, album read, album cancel and the alert's button all end in
 * `close`, which stops the timer and the session after the dismissal.
 */
#include "services/BarCodeViewController.h"

#include <algorithm>
#include <array>

#include "base/GetPlist.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"

namespace {

// The tall screens' top bar is 88 high.
bool isTallScreen() { return plat::Screen::main().hasSensorHousing(); }

plat::ViewPtr dimmingView() {
  auto v = plat::View::make<plat::View>();
  v->setBackgroundColor(plat::Color::black().withAlpha(BarCodeViewController::kDimAlpha));
  return v;
}

}  // namespace

// Releases the camera of a scanner destroyed without passing through `close`. Both pointers are
// null when `setupCamera` found no camera or could not start it.
BarCodeViewController::~BarCodeViewController() {
  if (output) output->detach();
  if (device) device->stop();
}

// Needs a `shared_ptr` that already owns the object, as after `make`, so it must not be called
// from the constructor or the destructor.
std::weak_ptr<BarCodeViewController> BarCodeViewController::weakSelf() {
  return std::static_pointer_cast<BarCodeViewController>(shared_from_this());
}

void BarCodeViewController::viewDidLoad() {
  plat::View* v = view();
  v->setBackgroundColor(plat::Color{0.5, 0.5, 0.5, 1});
  screenHeight = static_cast<float>(v->bounds().height());
  screenWidth = static_cast<float>(v->bounds().width());
  // The shorter side becomes the width, so the sums below hold even if the view loads with
  // landscape bounds.
  if (screenWidth > screenHeight) std::swap(screenWidth, screenHeight);
  interestWidth = interestHeight = screenWidth * 2 / 3;
  lineWidth = interestWidth - 10;
  lineHeight = lineWidth * 23 / 493;
  leftBgViewWidth = (screenWidth - interestWidth) * 0.5f;
  topBgViewHeight = (screenHeight - interestHeight) * 0.5f;

  leftBgView = dimmingView();
  rightBgView = dimmingView();
  topBgView = dimmingView();
  bottomBgView = dimmingView();
  for (const auto& d : {leftBgView, rightBgView, topBgView, bottomBgView}) v->addSubview(d);
  imageView = plat::View::make<plat::ImageView>(plat::Image::named("qRcode_image_pickBg.png"));
  v->addSubview(imageView);
  layoutWindow();

  upOrdown = false;
  num = 0;
  line = plat::View::make<plat::ImageView>(plat::Image::named("qRcode_image_line.png"));
  // The line is a child of the window picture, so its frame counts from the window's corner: x is
  // 5 and y is 0 at the top edge.
  line->setFrame(plat::Rect((interestWidth - lineWidth) * 0.5f, 0, lineWidth, lineHeight));
  imageView->addSubview(line);
  std::weak_ptr<BarCodeViewController> weak = weakSelf();
  timer_ = plat::Timer::scheduled(kLineInterval, true, [weak] {
    if (auto self = weak.lock()) self->animation1();
  });

  const bool tall = isTallScreen();
  // The 44-high bar items end exactly at the bar's lower edge: 44 + 44 = 88 on tall screens, 20 +
  // 44 = 64 on the others.
  const double barHeight = tall ? 88 : 64, itemY = tall ? 44 : 20;
  topBar = plat::View::make<plat::View>(plat::Rect(0, 0, screenWidth, barHeight));
  topBar->setBackgroundColor(plat::Color::black().withAlpha(0.3));
  v->addSubview(topBar);
  backButton = plat::View::make<plat::Button>(plat::Rect(0, itemY, 50, 44));
  backButton->setImage(plat::Image::named("backBtn.png"));
  backButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->backAction();
  });
  topBar->addSubview(backButton);
  titleLabel = plat::View::make<plat::Label>(plat::Rect(50, itemY, screenWidth - 100, 44));
  titleLabel->setTextColor(plat::Color::white());
  titleLabel->setFont(18, true);
  titleLabel->setTextAlignment(plat::TextAlignment::Center);
  titleLabel->setText(GetPlist::enumText("qrcode_text_title"));
  topBar->addSubview(titleLabel);
  albumButton = plat::View::make<plat::Button>(plat::Rect(screenWidth - 50, itemY, 50, 44));
  albumButton->setTitle(GetPlist::enumText("qrcode_text_album"));
  albumButton->setTitleColor(plat::Color::white());
  albumButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->photoAction();
  });
  topBar->addSubview(albumButton);

  // Read after `layoutWindow` has set the frame. On a 390 by 844 view the window ends at 552, so
  // the hint runs from 562 to 612.
  const plat::Rect window = imageView->frame();
  hintLabel = plat::View::make<plat::Label>(
      plat::Rect((screenWidth - interestWidth) * 0.5f + 50, window.maxY() + 10, interestWidth - 100, 50));
  hintLabel->setNumberOfLines(2);
  hintLabel->setTextColor(plat::Color::white());
  hintLabel->setFont(15);
  hintLabel->setTextAlignment(plat::TextAlignment::Center);
  hintLabel->setText(GetPlist::enumText("qrcode_text_hint"));
  v->addSubview(hintLabel);

  torchButton = plat::View::make<plat::Button>(plat::Rect(0, 0, 45, 60));
  const double hintBottom = hintLabel->frame().maxY();
  // Centred in the space left under the hint: between 612 and 844 the centre lies at 728.
  torchButton->setCenter(plat::Point{v->bounds().width() / 2, hintBottom + (v->bounds().height() - hintBottom) / 2});
  torchButton->setImage(plat::Image::named("switchOn.png"));
  torchButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control& c) {
    if (auto self = weak.lock()) self->flashlightAction(static_cast<plat::Button&>(c));
  });
  v->addSubview(torchButton);
}

// The side strips take the full height and the other two only the window's width, so no dimmed
// areas overlap and darken twice. The bottom strip reuses `topBgViewHeight` because the window is
// centred. Callers update the sizes first.
void BarCodeViewController::layoutWindow() {
  leftBgView->setFrame(plat::Rect(0, 0, leftBgViewWidth, screenHeight));
  rightBgView->setFrame(plat::Rect(leftBgViewWidth + interestWidth, 0, leftBgViewWidth, screenHeight));
  topBgView->setFrame(plat::Rect(leftBgViewWidth, 0, interestWidth, topBgViewHeight));
  bottomBgView->setFrame(plat::Rect(leftBgViewWidth, interestHeight + topBgViewHeight, interestWidth, topBgViewHeight));
  imageView->setFrame(plat::Rect((screenWidth - interestWidth) * 0.5f, (screenHeight - interestHeight) * 0.5f,
                                 interestWidth, interestHeight));
}

void BarCodeViewController::viewWillAppear(bool) { setupCamera(); }

// The chain is built in locals and moved into the members only after the camera has started. A
// failed start thus leaves `device` null, and the next appearance tries again.
void BarCodeViewController::setupCamera() {
  // The chain of an earlier appearance (the album picker closing) is kept.
  if (device) return;
  std::shared_ptr<plat::CameraCapture> camera = plat::CameraCapture::defaultDevice();
  if (!camera) return;
  // Delegate, scan region and code types are all set before the output is attached. On a 390 by
  // 844 screen the region is x 0.346, y 0.167, width 0.308, height 0.667: the window's vertical
  // place and size go into x and width.
  auto out = std::make_unique<plat::MetadataOutput>();
  std::weak_ptr<BarCodeViewController> weak = weakSelf();
  out->setDelegate([weak](const std::vector<plat::MetadataObject>& objects) {
    if (auto self = weak.lock()) self->captureOutput(objects);
  });
  // The window in the sensor's normalised axes (landscape: x runs down the screen).
  out->setRectOfInterest(plat::Rect((screenHeight - interestHeight) / screenHeight * 0.5f,
                                    (screenWidth - interestWidth) * 0.5f / screenWidth, interestHeight / screenHeight,
                                    interestWidth / screenWidth));
  out->setPreviewSize(view()->bounds().size);
  out->setMetadataObjectTypes(
      {plat::BarcodeType::QR, plat::BarcodeType::EAN13, plat::BarcodeType::EAN8, plat::BarcodeType::Code128});
  out->attach(*camera);
  auto layer = plat::View::make<plat::CameraPreviewView>();
  layer->setFrame(view()->bounds());
  layer->setCamera(camera);
  std::string error;
  if (!camera->start(&error)) {
    // No capture chain: the rest of the screen, the album included, still works.
    plat::log("BarCodeViewController: no camera (" + error + ")");
    // Undoes the attachment and the preview's camera; the members were not touched yet.
    out->detach();
    layer->setCamera(nullptr);
    return;
  }
  // Index 0 puts the preview beneath the strips and the controls, which `viewDidLoad` has already
  // added.
  view()->insertSubviewAt(layer, 0);
  device = std::move(camera);
  output = std::move(out);
  preview = std::move(layer);
}

// Runs twice on several ways out, for instance in `captureOutput` and again in `close`. The
// pointers stay set, so a later `setupCamera` returns early and does not restart the camera.
void BarCodeViewController::stopSession() {
  if (output) output->detach();
  if (device) device->stop();
}

// `then` runs even if the scanner has been destroyed by the time the dismissal ends, so it must
// carry what it needs and not rely on the scanner.
void BarCodeViewController::close(std::function<void()> then) {
  std::weak_ptr<BarCodeViewController> weak = weakSelf();
  dismissViewController(true, [weak, then = std::move(then)] {
    if (auto self = weak.lock()) {
      self->timer_.invalidate();
      self->stopSession();
    }
    if (then) then();
  });
}

void BarCodeViewController::captureOutput(const std::vector<plat::MetadataObject>& objects) {
  if (resultTaken_) return;
  // Set before the delegate is called, so a delivery arriving during that call is dropped. An
  // empty delivery also uses up the flag and closes the scanner without a delegate call.
  resultTaken_ = true;
  if (!objects.empty()) {
    if (auto d = delegate.lock()) d->QRCodeScanFinishiResult(objects.front().stringValue, callBackName);
  }
  stopSession();
  close();
}

void BarCodeViewController::animation1() {
  if (!upOrdown) {
    ++num;
    line->setFrame(plat::Rect((interestWidth - lineWidth) * 0.5f, 2 * num, lineWidth, lineHeight));
    if (interestHeight - lineHeight <= 2 * num) upOrdown = true;
  } else {
    --num;
    line->setFrame(plat::Rect((interestWidth - lineWidth) * 0.5f, 2 * num, lineWidth, lineHeight));
    if (num == 0) upOrdown = false;
  }
}

void BarCodeViewController::flashlightAction(plat::Button& sender) {
  if (!device || !device->hasTorch() || !device->hasFlash()) return;
  // The mode is read from the device and not from the button, so the picture is chosen from the
  // torch's real state before the tap.
  if (device->torchMode() == plat::TorchMode::On) {
    turnTorchOn(false);
    sender.setImage(plat::Image::named("switchOn.png"));
  } else {
    turnTorchOn(true);
    sender.setImage(plat::Image::named("switchOff.png"));
  }
}

// Repeats the checks of `flashlightAction` because it is public and can be called directly.
// Without the configuration lock neither mode is changed.
void BarCodeViewController::turnTorchOn(bool on) {
  if (!device || !device->hasTorch() || !device->hasFlash()) return;
  if (!device->lockForConfiguration()) return;
  const plat::TorchMode mode = on ? plat::TorchMode::On : plat::TorchMode::Off;
  device->setTorchMode(mode);
  device->setFlashMode(mode);
}

// `close` alone would stop the session only when the dismissal has ended; the extra call stops it
// at the tap.
void BarCodeViewController::backAction() {
  // The camera stops with the scanner, as on every other way out.
  stopSession();
  close();
}

void BarCodeViewController::photoAction() {
  auto picker = plat::ViewController::make<plat::ImagePickerController>();
  picker->setDelegate(std::static_pointer_cast<plat::ImagePickerControllerDelegate>(weakSelf().lock()));
  presentViewController(picker, true);
}

// The picture is read before the picker is dismissed, and each branch waits for that dismissal
// before the scanner closes or presents something itself.
void BarCodeViewController::imagePickerController(plat::ImagePickerController& picker, const plat::ImagePtr& original) {
  const std::string text = QRCodeWithImg(original);
  std::weak_ptr<BarCodeViewController> weak = weakSelf();
  if (!text.empty()) {
    // Codes carry tokens: only the fact of a read goes to the log.
    plat::log("BarCodeViewController: read a code from a picture");
    picker.dismissViewController(true, [weak, text] {
      auto self = weak.lock();
      if (!self) return;
      self->stopSession();
      // Delegate and name are copied out because the scanner may be gone when the inner block
      // runs.
      std::weak_ptr<QRCodeDelegate> d = self->delegate;
      std::optional<std::string> name = self->callBackName;
      self->close([d, text, name] {
        if (auto receiver = d.lock()) receiver->QRCodeScanFinishiResult(text, name);
      });
    });
    return;
  }
  plat::log("没有二维码");
  picker.dismissViewController(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->stopSession();
    // The scanner stays up under this alert, with its session stopped, and closes when the button
    // is tapped.
    auto alert = plat::AlertController::make("照片中未识别到二维码", "");
    alert->addAction({"确定", plat::AlertActionStyle::Default, [weak](const plat::AlertAction&) {
                        if (auto s = weak.lock()) s->close();
                      }});
    self->presentViewController(alert, true);
  });
}

// Cancelling the album leaves the scanner as well; it does not go back to scanning.
void BarCodeViewController::imagePickerControllerDidCancel(plat::ImagePickerController& picker) {
  std::weak_ptr<BarCodeViewController> weak = weakSelf();
  picker.dismissViewController(true, [weak] {
    if (auto self = weak.lock()) {
      self->stopSession();
      self->close();
    }
  });
}

// Looks for QR codes only. A missing picture, no code and a code with an empty text all give the
// empty text, which the album path treats as no code.
std::string BarCodeViewController::QRCodeWithImg(const plat::ImagePtr& image) {
  if (!image) return {};
  std::optional<plat::Barcode> code =
      plat::BarcodeReader::readFirst(*image, static_cast<unsigned>(plat::BarcodeType::QR));
  return code ? code->text : std::string();
}

// The optional keeps "no code" apart from a code whose text is empty, which `QRCodeWithImg` cannot
// do.
std::optional<plat::Barcode> BarCodeViewController::scanQRCodeImage(const plat::ImagePtr& image) {
  if (!image) return std::nullopt;
  return plat::BarcodeReader::readFirst(*image, plat::kAllBarcodeTypes);
}

// `interestWidth` is left alone, so equal height makes the window square again. The strip height
// must be recomputed before `layoutWindow` reads it.
void BarCodeViewController::qrcodeAction() {
  interestHeight = screenWidth * 2 / 3;
  topBgViewHeight = (screenHeight - interestHeight) * 0.5f;
  layoutWindow();
  view()->layoutIfNeeded();
}

// On a 390 by 844 view the window becomes 260 by 130, with strips 357 high above and below.
void BarCodeViewController::barCodeAction() {
  interestHeight = screenWidth / 3;
  topBgViewHeight = (screenHeight - interestHeight) * 0.5f;
  layoutWindow();
  view()->layoutIfNeeded();
}
