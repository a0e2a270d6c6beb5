// Scanning on the headless backend: a web page controller in a window (its
// container is the scanner's presenter), pictures with codes made at test time
// (qrencode; zxing-cpp's writer for the barcodes), and an album that answers
// with a test's file or a cancel.
#pragma once

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/BuildSettings.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/media/CameraCapture.h"
#include "platform/ui/ImagePickerController.h"
#include "services/BarCodeViewController.h"
#include "services/ImageCache.h"
#include "tests/frames/ContainerHostFixture.h"
#include "web/BridgeActions.h"
#include "web/JSSDKManager.h"

// The bridge with the camera permission as a test sets it (granted at first).
struct CameraPermissionBridge : BridgeActions {
  bool authorized = true;
  bool cameraAuthorized() override { return authorized; }
};

class ScanTest : public ContainerHostTest {
 protected:
  void SetUp() override {
    ContainerHostTest::SetUp();
    for (const char* image :
         {"qRcode_image_pickBg.png", "qRcode_image_line.png", "backBtn.png", "switchOn.png", "switchOff.png"})
      std::filesystem::copy_file(testsupport::sourceDir() + "/resources/" + image, bundle_ + "/" + image);
    PWKWebView::setBridge(bridge);
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
    alerts = std::make_unique<plat::headless::AlertRecorder>();
    // No camera unless a test names a picture to show as one.
    plat::BuildSettings::override("camera_source", "v4l2src device=/nonexistent/video9");
    ImageCache::shared().clearMemory();
  }
  void TearDown() override {
    plat::ImagePickerController::setChooser({});
    plat::CameraCapture::setSimulatesTorch(false);
    plat::BuildSettings::reset();
    alerts.reset();
    ContainerHostTest::TearDown();
  }

  // The configuration with scanning on, plus `extra`.
  void configureScan(std::initializer_list<std::pair<const char*, const char*>> extra = {}) {
    plat::Value s = plat::Value::dictionary();
    s["is_qcode"] = "1";
    for (auto& [k, v] : extra) s[k] = v;
    configure(s);
  }

  // A white picture of `w` x `h` with the code picture `code` pasted at (x, y); none: no code.
  std::string picture(const std::string& name, int w, int h, const plat::ImagePtr& code = nullptr, int x = 0,
                      int y = 0) {
    plat::Image::Frame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<std::size_t>(w) * h, 0xffffffffu);
    if (code) {
      for (int cy = 0; cy < code->pixelHeight(); ++cy)
        for (int cx = 0; cx < code->pixelWidth(); ++cx)
          if (x + cx < w && y + cy < h)
            f.pixels[static_cast<std::size_t>(y + cy) * w + x + cx] =
                code->frame(0).pixels[static_cast<std::size_t>(cy) * code->pixelWidth() + cx] | 0xff000000u;
    }
    std::vector<plat::Image::Frame> frames;
    frames.push_back(std::move(f));
    const std::string path = data_->file(name);
    EXPECT_TRUE(plat::Image::fromFrames(std::move(frames))->writePng(path));
    return path;
  }
  // A QR code of `text` made by qrencode (module size `px` pixels, quiet zone included).
  plat::ImagePtr qrCode(const std::string& text, int px = 6) {
    const std::string path = data_->file("qr" + std::to_string(counter_++) + ".png");
    const std::string quoted = "'" + replaceQuotes(text) + "'";
    const std::string cmd = "qrencode -s " + std::to_string(px) + " -m 2 -o " + path + " -- " + quoted;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return plat::Image::fromFile(path, 1);
  }
  // A barcode of `text` made by zxing-cpp's writer.
  static plat::ImagePtr barcode(ZXing::BarcodeFormat format, const std::string& text, int w, int h) {
    ZXing::BitMatrix m = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, w, h);
    plat::Image::Frame f;
    f.width = m.width();
    f.height = m.height();
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) f.pixels.push_back(m.get(x, y) ? 0xff000000u : 0xffffffffu);
    std::vector<plat::Image::Frame> frames;
    frames.push_back(std::move(f));
    return plat::Image::fromFrames(std::move(frames));
  }
  // A picture file holding only a QR code of `text`; no text: no code.
  std::string codeFile(const std::string& text) {
    const std::string name = "pic" + std::to_string(counter_++) + ".png";
    if (text.empty()) return picture(name, 300, 300);
    plat::ImagePtr code = qrCode(text);
    return picture(name, code->pixelWidth() + 40, code->pixelHeight() + 40, code, 20, 20);
  }

  // The album answers with this file (none: the user cancels).
  static void albumAnswers(std::optional<std::string> path) {
    plat::ImagePickerController::setChooser([path](auto done) { plat::dispatchMain([done, path] { done(path); }); });
  }

  void post(plat::Value message) {
    web(*page).postScriptMessage(std::string(BridgeDispatch::kBridgeHandler), message, "https://site.example");
    loop_->runUntilIdle();
  }
  static plat::Value msg(const char* name, std::initializer_list<std::pair<const char*, plat::Value>> params = {}) {
    return testsupport::bridgeMessage(name, params);
  }
  // Lets the running transitions end.
  void settle() { loop_->advance(plat::ViewController::kTransitionDuration * 3); }
  // Waits in real time for background work (downloads, reads) and its results.
  void drain() { loop_->drain(20); }

  BarCodeViewController* scanner() const {
    plat::ViewController* top = page->navigationController();
    while (top && top->presentedViewController()) {
      top = top->presentedViewController();
      if (auto* s = dynamic_cast<BarCodeViewController*>(top)) return s;
    }
    return nullptr;
  }
  std::vector<std::string> scripts() const { return web(*page).evaluatedScripts(); }
  static std::string callScript(const std::string& name, const std::string& text) {
    return *JSSDKManager::pageCallbackScript(name, text);
  }

  std::shared_ptr<CameraPermissionBridge> bridge = std::make_shared<CameraPermissionBridge>();
  std::unique_ptr<plat::headless::InputSimulator> input;
  std::unique_ptr<plat::headless::AlertRecorder> alerts;

 private:
  static std::string replaceQuotes(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
  int counter_ = 0;
};
