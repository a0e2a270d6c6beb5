/*
 * Runs the camera screen that the face capture screens build on. viewDidLoad lays out the views
 * and makes the capture device, viewWillAppear starts the frames and viewDidDisappear stops them.
 * Frames enter through captureOutputSampleBuffer, which posts the picture to the main queue and
 * passes the same image straight to faceProcesss. hasFinished gates that path: closing,
 * disappearing and resigning active raise it, while appearing and becoming active clear it. The
 * hint methods and closeThen post to the main queue with weak references, so work that arrives
 * after the screen is gone does nothing.
 */
#include "services/FaceBaseViewController.h"

#include <cctype>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"

#include "platform/foundation/EventLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "services/ImageUtils.h"

namespace {

// The Base64 text without the characters outside its alphabet.
std::string alphabetOnly(const std::string& text) {
  std::string out;
  // The cast is needed because std::isalnum is undefined for negative char values. A line break
  // inside the text is dropped, so the parts around it join up.
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') out += c;
  return out;
}

}  // namespace

FaceBaseViewController::FaceBaseViewController() = default;

FaceBaseViewController::~FaceBaseViewController() {
  plat::NotificationCenter::defaultCenter().removeObserver(this);
  // Still null when the view never loaded.
  if (videoCapture) {
    videoCapture->runningStatus = false;
    videoCapture->stopSession();
  }
}

FaceBaseViewController::LibraryFactory& FaceBaseViewController::libraryFactory() {
  static LibraryFactory factory;
  return factory;
}

// Needs a shared_ptr that already owns the controller, so it cannot be called from the constructor
// or the destructor.
std::weak_ptr<FaceBaseViewController> FaceBaseViewController::weakBase() {
  return std::static_pointer_cast<FaceBaseViewController>(shared_from_this());
}

void FaceBaseViewController::viewDidLoad() {
  plat::View* v = view();
  v->setBackgroundColor(plat::Color::white());
  const plat::Rect screen = v->bounds();
  const double W = screen.width(), H = screen.height();

  videoCapture = VideoCaptureDevice::make();
  videoCapture->setDelegate(std::static_pointer_cast<CaptureDataOutputProtocol>(weakBase().lock()));

  // The middle 80% of the screen: 375 by 667 gives a rect at (37.5, 66.7) of 300 by 533.6.
  detectRect = plat::Rect((1 - 0.8) * W * 0.5, (1 - 0.8) * H * 0.5, 0.8 * W, 0.8 * H);
  displayImageView = plat::View::make<plat::ImageView>(detectRect);
  displayImageView->setContentMode(plat::ContentMode::AspectFill);
  displayImageView->setClipsToBounds(true);
  v->addSubview(displayImageView);

  coverImage = ImageUtils::getImageResourceForName("facecover");
  // The cover fills the screen aspect-filled; the circle sits at its hole.
  const plat::Size coverSize = coverImage ? coverImage->size() : plat::Size{750, 1334};
  // Without a cover picture the fallback size of 750 by 1334 still gives coverCircle a pixel space
  // to be converted from.
  const plat::Rect C = ImageUtils::convertRectFrom(coverCircle(), coverSize, screen);
  const double cx = C.x(), cy = C.y(), cw = C.width(), ch = C.height();
  // 1.25 times the circle's size, an eighth of it added on each side, and the whole moved up by
  // 60: a circle 200 wide gives a rect 250 wide that starts 25 to its left.
  previewRect = plat::Rect(cx - cw * 0.25 * 0.5, cy - ch * 0.25 * 0.5 - 60, cw / 0.8, ch / 0.8);
  // The picture keeps the screen's proportions but is only as wide as the circle, centred on the
  // screen: a circle 250 wide on 375 by 667 gives r = 2/3 and a frame of about 250 by 445.
  const double r = cw / W;
  displayImageView->setFrame(plat::Rect((1 - r) * W * 0.5, (1 - r) * H * 0.5, r * W, r * H));

  waterView = plat::View::make<AIPWaterView>(plat::Rect(cx, cy + ch - 60, cw, 60));
  v->addSubview(waterView);
  circleView = plat::View::make<CircleView>(screen);
  circleView->setCircleRect(C);
  v->addSubview(circleView);
  // Views stack in the order they are added: the cover lies over the picture, water and circle
  // views, and the success picture, button and hints added after it stay on top.
  coverImageView = plat::View::make<plat::ImageView>(screen);
  coverImageView->setImage(coverImage);
  coverImageView->setContentMode(plat::ContentMode::AspectFill);
  v->addSubview(coverImageView);
  successImage = plat::View::make<plat::ImageView>(plat::Rect(cx + cw / 2 - 28.5, cy - 28.5, 57, 57));
  successImage->setImage(ImageUtils::getImageResourceForName("success"));
  successImage->setHidden(true);
  v->addSubview(successImage);
  closeButton = plat::View::make<plat::Button>(plat::Rect(20, 30, 30, 30));
  closeButton->setImage(ImageUtils::getImageResourceForName("close"));
  // The button and the notification centre keep these handlers; a strong reference would keep the
  // screen alive, and the destructor that removes the observer would not run.
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  closeButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->closeAction();
  });
  v->addSubview(closeButton);
  remindLabel = plat::View::make<plat::Label>(plat::Rect(0, cy - 70, W, 30));
  remindLabel->setTextAlignment(plat::TextAlignment::Center);
  remindLabel->setTextColor(CircleView::orange());
  remindLabel->setFont(22, true);
  v->addSubview(remindLabel);
  remindView = plat::View::make<RemindView>(plat::Rect((W - 200) / 2, remindLabel->frame().y(), 200, 45));
  remindView->setHidden(true);
  v->addSubview(remindView);
  remindDetailLabel = plat::View::make<plat::Label>(plat::Rect(0, cy + ch + 20, W, 30));
  remindDetailLabel->setFont(20);
  remindDetailLabel->setTextColor(plat::Color{1, 0, 0, 1});
  remindDetailLabel->setTextAlignment(plat::TextAlignment::Center);
  remindDetailLabel->setText("建议略微抬头");
  v->addSubview(remindDetailLabel);

  auto& center = plat::NotificationCenter::defaultCenter();
  center.addObserver(this, std::string(plat::kApplicationWillResignActiveNotification),
                     [weak](const plat::Notification&) {
                       if (auto self = weak.lock()) self->onAppWillResignAction();
                     });
  center.addObserver(this, std::string(plat::kApplicationDidBecomeActiveNotification),
                     [weak](const plat::Notification&) {
                       if (auto self = weak.lock()) self->onAppBecomeActive();
                     });

  plat::FaceDetectionConfig config;
  config.illumination = 40;
  config.conditionTimeout = 10;
  config.maxCropImageNum = 1;
  faceLibrary().configure(config);
}

plat::FaceDetecting& FaceBaseViewController::faceLibrary() {
  // A library set beforehand wins, then the factory's, then the real one. It is kept, so the
  // object configured in viewDidLoad is the one that later judges frames.
  if (!library) library = libraryFactory() ? libraryFactory()() : std::make_shared<plat::FaceDetectionLibrary>();
  return *library;
}

void FaceBaseViewController::viewWillAppear(bool) {
  // Cleared before the session starts, so that the first frames are not dropped. videoCapture must
  // exist by now, which viewDidLoad sees to.
  hasFinished = false;
  videoCapture->runningStatus = true;
  startCapture();
  plat::Screen& screen = plat::Screen::main();
  // Read before the change, as viewDidDisappear puts this value back.
  brightness = screen.brightness();
  screen.setBrightness(1.0);
}

void FaceBaseViewController::viewDidDisappear(bool) {
  // Raised first, so a frame that arrives while the session is stopping is ignored.
  hasFinished = true;
  stopCapture();
  videoCapture->runningStatus = false;
  plat::Screen::main().setBrightness(brightness);
}

void FaceBaseViewController::warningStatus(unsigned status, const std::string& warning) {
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  plat::dispatchMain([weak, status, warning] {
    auto self = weak.lock();
    if (!self) return;
    // Each known status sets the visibility of all three hint views, since the previous hint may
    // have left them in another state. Other statuses leave the current hint alone.
    switch (status) {
      case 0:
        self->remindLabel->setHidden(false);
        self->remindView->setHidden(true);
        self->remindDetailLabel->setHidden(true);
        self->remindLabel->setText(warning);
        break;
      case 1:
        self->remindLabel->setHidden(true);
        self->remindView->setHidden(false);
        self->remindDetailLabel->setHidden(false);
        self->remindDetailLabel->setText(warning);
        break;
      case 2:
        self->remindLabel->setHidden(false);
        self->remindView->setHidden(true);
        self->remindDetailLabel->setHidden(false);
        self->remindLabel->setText("脸部有遮挡");
        self->remindDetailLabel->setText(warning);
        break;
      default:
        break;
    }
  });
}

void FaceBaseViewController::singleActionSuccess(bool success) {
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  plat::dispatchMain([weak, success] {
    if (auto self = weak.lock()) self->successImage->setHidden(!success);
  });
}

void FaceBaseViewController::startAnimation() {
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  plat::dispatchMain([weak] {
    if (auto self = weak.lock()) {
      self->waterView->setHidden(false);
      self->waterView->startAnimation();
    }
  });
}

void FaceBaseViewController::stopAnimation() {
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  plat::dispatchMain([weak] {
    if (auto self = weak.lock()) {
      self->waterView->setHidden(true);
      self->waterView->stopAnimation();
    }
  });
}

void FaceBaseViewController::faceProcesss(const plat::ImagePtr&) {}

void FaceBaseViewController::startCapture() {
  // Set on each start because stopCapture clears it.
  videoCapture->setDelegate(std::static_pointer_cast<CaptureDataOutputProtocol>(weakBase().lock()));
  videoCapture->startSession();
}

void FaceBaseViewController::stopCapture() {
  videoCapture->stopSession();
  videoCapture->setDelegate({});
}

// Frames are ignored from here on, while the session itself is left for viewDidDisappear to stop.
void FaceBaseViewController::closeAction() {
  hasFinished = true;
  videoCapture->runningStatus = false;
  dismissViewController(true);
}

void FaceBaseViewController::onAppWillResignAction() { hasFinished = true; }

void FaceBaseViewController::onAppBecomeActive() { hasFinished = false; }

void FaceBaseViewController::captureOutputSampleBuffer(const plat::ImagePtr& image) {
  if (hasFinished) return;
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  // Only the picture goes through the main queue; faceProcesss runs on the calling thread, so
  // detection there does not hold up the interface.
  plat::dispatchMain([weak, image] {
    if (auto self = weak.lock()) self->displayImageView->setImage(image);
  });
  faceProcesss(image);
}

std::string FaceBaseViewController::cameraErrorMessage(plat::CameraAuthorization status) {
  if (status == plat::CameraAuthorization::Denied || status == plat::CameraAuthorization::Restricted)
    return "相机权限受限,请在设置中启用";
  return "出现未知错误，请检查相机设置";
}

void FaceBaseViewController::captureError() {
  closeThenAlert("", cameraErrorMessage(plat::CameraCapture::authorizationStatus()));
}

void FaceBaseViewController::closeThenAlert(const std::string& title, const std::string& message) {
  closeThen([title, message](std::shared_ptr<plat::ViewController> presenter) {
    // Null when nothing presented the screen or the presenter has gone by then; the message is
    // dropped.
    if (!presenter) return;
    auto alert = plat::AlertController::make(title, message);
    alert->addAction({kAlertButton, plat::AlertActionStyle::Cancel, {}});
    presenter->presentViewController(alert, true);
  });
}

void FaceBaseViewController::closeThen(std::function<void(std::shared_ptr<plat::ViewController>)> then) {
  std::weak_ptr<FaceBaseViewController> weak = weakBase();
  plat::dispatchMain([weak, then = std::move(then)] {
    auto self = weak.lock();
    if (!self) return;
    // The screen may sit in a navigation controller: its presenter is the outer one's.
    plat::ViewController* outer = self.get();
    while (outer->parentViewController()) outer = outer->parentViewController();
    // Looked up before the dismissal and held weakly, so closing does not keep the presenter alive
    // and `then` must accept null.
    plat::ViewController* presenting = outer->presentingViewController();
    std::weak_ptr<plat::ViewController> presenter =
        presenting ? presenting->shared_from_this() : std::shared_ptr<plat::ViewController>();
    self->hasFinished = true;
    self->dismissViewController(true, [presenter, then] { then(presenter.lock()); });
  });
}

void FaceBaseViewController::logResultImages(const plat::Value& result, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const plat::Value& v = result[key];
    // Of a list only the last entry counts, the same one faceText takes from "bestImage". A key
    // without text is skipped, and text that cannot be decoded is logged as 0 bytes.
    const std::string text = v.isArray() && v.size() > 0 ? v.at(v.size() - 1).asString() : v.asString();
    if (text.empty()) continue;
    const std::optional<plat::Bytes> image = plat::base64::decode(alphabetOnly(text));
    plat::log(std::string(key) + " = <face image, " + std::to_string(image ? image->size() : 0) + " bytes>");
  }
}
