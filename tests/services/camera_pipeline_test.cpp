// The scanner on the real camera pipeline, fed still pictures made at test time:
// what lies under the window is read, what lies outside it is not; without a
// camera, or with one that cannot start, the album still works; the preview is
// drawn; the torch works only on a device that has one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/media/MetadataOutput.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/services/ScanFixture.h"

namespace {

struct Receiver : QRCodeDelegate {
  std::vector<std::string> got;
  void QRCodeScanFinishiResult(const std::string& r, const std::optional<std::string>&) override { got.push_back(r); }
};

class CameraPipelineTest : public ScanTest {
 protected:
  // The camera shows the picture at `path` (a still, repeated).
  static void cameraShows(const std::string& path) {
    ASSERT_TRUE(plat::BuildSettings::override("camera_source", "filesrc location=" + path + " ! pngdec ! imagefreeze"));
  }
  std::shared_ptr<BarCodeViewController> present() {
    auto s = BarCodeViewController::make();
    s->delegate = receiver;
    page->navigationController()->presentViewController(s, true);
    settle();
    return s;
  }
  // Runs the main queue until `done` or `seconds` of real time.
  bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    return testsupport::runMainUntil(*loop_, done, seconds);
  }
  // An iphone8-sized frame (750 x 1334 pixels, the preview's shape) with `code` at (x, y).
  std::string frameWith(const plat::ImagePtr& code, int x, int y) {
    return picture("frame" + std::to_string(x) + "_" + std::to_string(y) + ".png", 750, 1334, code, x, y);
  }
  std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(CameraPipelineTest, CodesUnderTheWindowAreReadAndCodesOutsideItAreNot) {
  configureScan();
  show();
  // The window is 250 points square at (62.5, 208.5): pixels 125-625 across, 417-917 down.
  struct Case {
    const char* name;
    plat::ImagePtr code;
    std::string text;
  };
  const std::vector<Case> cases{
      {"QR", qrCode("https://read.example/q", 6), "https://read.example/q"},
      {"EAN-13", barcode(ZXing::BarcodeFormat::EAN13, "4006381333931", 380, 160), "4006381333931"},
      {"Code 128", barcode(ZXing::BarcodeFormat::Code128, "SCAN-128", 380, 140), "SCAN-128"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    receiver->got.clear();
    cameraShows(frameWith(k.code, 375 - k.code->pixelWidth() / 2, 667 - k.code->pixelHeight() / 2));
    auto s = present();
    // The camera started (a quick read may already have stopped it again).
    ASSERT_TRUE(s->device) << "no camera chain";
    ASSERT_TRUE(waitFor([&] { return !receiver->got.empty(); }));
    EXPECT_EQ(receiver->got, std::vector<std::string>{k.text});
    settle();
    EXPECT_EQ(scanner(), nullptr);
    EXPECT_FALSE(s->sessionRunning());
  }
  // The same QR code in the top left corner, under the dimming.
  receiver->got.clear();
  cameraShows(frameWith(cases[0].code, 10, 10));
  auto s = present();
  ASSERT_TRUE(s->sessionRunning());
  ASSERT_TRUE(waitFor([&] { return s->device->frameCount() >= 20; }));
  loop_->drain(5);
  loop_->runUntilIdle();
  EXPECT_TRUE(receiver->got.empty());
  EXPECT_NE(scanner(), nullptr);
  // The preview shows the camera's picture (white, dimmed) beside the window.
  ASSERT_TRUE(waitFor([&] { return s->preview->image() != nullptr; }));
  plat::ImagePtr drawn = plat::renderViewTree(*s->view(), 1);
  const plat::Color beside = drawn->pixelAt(20, 600);
  EXPECT_NEAR(beside.r, 0.75, 0.02);
  EXPECT_NEAR(beside.g, 0.75, 0.02);
  s->backAction();
  EXPECT_FALSE(s->sessionRunning());  // the back button stops the camera at once
  settle();
}

TEST_F(CameraPipelineTest, WithoutACameraThereIsNoChainAndTheAlbumStillWorks) {
  configureScan();
  show();
  for (const std::string& source :
       {std::string("v4l2src device=/nonexistent/video7"),
        "filesrc location=" + data_->file("missing.png") + " ! pngdec ! imagefreeze", std::string("no-such-element")}) {
    SCOPED_TRACE(source);
    receiver->got.clear();
    ASSERT_TRUE(plat::BuildSettings::override("camera_source", source));
    auto s = present();
    EXPECT_EQ(s->device, nullptr);
    EXPECT_EQ(s->preview, nullptr);
    EXPECT_TRUE(alerts->presented().empty());  // no message
    albumAnswers(codeFile("album text"));
    input->tapView(*s->albumButton);
    settle();
    settle();
    EXPECT_EQ(receiver->got, std::vector<std::string>{"album text"});
    EXPECT_EQ(scanner(), nullptr);
  }
}

TEST_F(CameraPipelineTest, TheTorchButtonActsOnlyOnADeviceWithATorch) {
  configureScan();
  show();
  cameraShows(codeFile(""));
  {
    auto s = present();
    ASSERT_TRUE(s->sessionRunning());
    const plat::ImagePtr before = s->torchButton->imageForState(plat::ControlNormal);
    input->tapView(*s->torchButton);
    EXPECT_EQ(s->device->torchMode(), plat::TorchMode::Off);
    EXPECT_EQ(s->torchButton->imageForState(plat::ControlNormal), before);
    s->backAction();
    settle();
  }
  plat::CameraCapture::setSimulatesTorch(true);
  auto s = present();
  ASSERT_TRUE(s->sessionRunning());
  input->tapView(*s->torchButton);
  EXPECT_EQ(s->device->torchMode(), plat::TorchMode::On);
  EXPECT_EQ(s->device->flashMode(), plat::TorchMode::On);
  const plat::ImagePtr on = s->torchButton->imageForState(plat::ControlNormal);
  input->tapView(*s->torchButton);
  EXPECT_EQ(s->device->torchMode(), plat::TorchMode::Off);
  EXPECT_EQ(s->device->flashMode(), plat::TorchMode::Off);
  EXPECT_NE(s->torchButton->imageForState(plat::ControlNormal), on);
  EXPECT_EQ(on->pixelAt(22, 30).r, plat::Image::named("switchOff.png")->pixelAt(22, 30).r);
  s->backAction();
  settle();
}

TEST(CameraRectOfInterest, TheWindowIsMappedOntoTheAspectFilledPreview) {
  // A 375 x 667 preview, a 250-point square window at (62.5, 208.5), in the
  // sensor's axes as the scanner sets it.
  const plat::Rect roi(208.5 / 667, 62.5 / 375, 250.0 / 667, 250.0 / 375);
  struct Case {
    plat::Size frame;
    plat::Rect expected;
  };
  for (const Case& k : {
           Case{{750, 1334}, {125, 417, 500, 500}},  // same shape: plain scaling
           // A landscape 1280 x 720 frame covers the preview by its height: 667 / 720
           // points a pixel, the sides cut off.
           Case{{1280, 720}, {640 - 125 * 720.0 / 667, 208.5 * 720 / 667, 250 * 720.0 / 667, 250 * 720.0 / 667}},
       }) {
    const plat::Rect r = plat::MetadataOutput::frameRectOfInterest(roi, {375, 667}, k.frame);
    EXPECT_NEAR(r.x(), k.expected.x(), 1e-6);
    EXPECT_NEAR(r.y(), k.expected.y(), 1e-6);
    EXPECT_NEAR(r.width(), k.expected.width(), 1e-6);
    EXPECT_NEAR(r.height(), k.expected.height(), 1e-6);
  }
}

TEST(CameraPermission, ADeviceNodeThatCannotBeOpenedIsDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens every node";
  testsupport::TempDir dir;
  const std::string node = dir.file("video0");
  testsupport::writeText(node, "");
  ::chmod(node.c_str(), 0);
  ASSERT_TRUE(plat::BuildSettings::override("camera_source", "v4l2src device=" + node));
  EXPECT_EQ(plat::CameraCapture::authorizationStatus(), plat::CameraAuthorization::Denied);
  ASSERT_TRUE(plat::BuildSettings::override("camera_source", "v4l2src device=" + dir.file("none")));
  EXPECT_EQ(plat::CameraCapture::authorizationStatus(), plat::CameraAuthorization::Authorized);
  plat::BuildSettings::reset();
}

}  // namespace
