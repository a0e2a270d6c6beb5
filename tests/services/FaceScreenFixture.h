// The face screens on the headless backend: a web page controller in a window
// (the key window's root presents the screens), the face pictures of the
// bundle, and a scripted detection library that answers each frame with the
// next status of its script.
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>

#include "services/DetectionViewController.h"
#include "services/ImageUtils.h"
#include "tests/services/ScanFixture.h"

class ScriptedFaceLibrary : public plat::FaceDetecting {
 public:
  struct Answer {
    unsigned status;
    plat::Value result = plat::Value::dictionary();
  };
  void configure(const plat::FaceDetectionConfig& c) override { config = c; }
  void startInitial() override { ++starts; }
  void reset() override { ++resets; }
  // Answers only the test's own frame; the camera's frames are counted apart.
  void detectStrategyWithImage(const plat::Image& image, const plat::Rect& preview, const plat::Rect& detect,
                               const Handler& handler) override {
    std::optional<Answer> a;
    {
      std::lock_guard lock(m);
      if (&image != ours) {
        ++cameraFrames;
        return;
      }
      ++frames;
      previewRect = preview;
      detectRect = detect;
      if (!script.empty()) {
        a = script.front();
        script.pop_front();
      }
    }
    if (a) handler(a->result, a->status);
  }
  void livenesswithList(const std::vector<int>& a, bool o, int n) override {
    actions = a;
    order = o;
    count = n;
    ++livenessConfigs;
  }
  void livenessStrategyWithImage(const plat::Image& image, const plat::Rect& preview, const plat::Rect& detect,
                                 const Handler& handler) override {
    detectStrategyWithImage(image, preview, detect, handler);
  }
  void say(unsigned status, plat::Value result = plat::Value::dictionary()) {
    std::lock_guard lock(m);
    script.push_back({status, std::move(result)});
  }

  std::mutex m;
  std::deque<Answer> script;
  plat::FaceDetectionConfig config;
  std::vector<int> actions;
  bool order = false;
  int count = -1, livenessConfigs = 0;
  const plat::Image* ours = nullptr;
  int starts = 0, resets = 0, frames = 0, cameraFrames = 0;
  plat::Rect previewRect, detectRect;
};

class FaceScreenTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    const std::string from = std::string(APPSHELL_BINARY_DIR) + "/bundle/" + std::string(ImageUtils::kResourceBundle);
    std::filesystem::copy(from, bundle_ + "/" + std::string(ImageUtils::kResourceBundle),
                          std::filesystem::copy_options::recursive);
    FaceBaseViewController::libraryFactory() = [this] { return library; };
    library->ours = testFrame.get();
    // A camera that shows one grey frame.
    plat::BuildSettings::override("camera_source",
                                  "videotestsrc num-buffers=1 pattern=black ! video/x-raw,width=16,height=16");
  }
  void TearDown() override {
    FaceBaseViewController::libraryFactory() = nullptr;
    ScanTest::TearDown();
  }
  // The capture screen presented over the page, with a completion that counts.
  std::shared_ptr<DetectionViewController> presentScreen() {
    auto s = DetectionViewController::make();
    s->completion = [this](const plat::Value& result, const plat::ImagePtr& image) {
      completions.push_back({result, image, loop_->now()});
    };
    page->navigationController()->presentViewController(s, true);
    settle();
    return s;
  }
  // One camera frame through the screen (as the capture queue hands it).
  void frame(DetectionViewController& s) {
    s.captureOutputSampleBuffer(testFrame);
    loop_->runUntilIdle();
  }
  DetectionViewController* presentedScreen() const {
    plat::ViewController* top = page->navigationController();
    while (top && top->presentedViewController()) {
      top = top->presentedViewController();
      if (auto* s = dynamic_cast<DetectionViewController*>(top)) return s;
    }
    return nullptr;
  }
  static plat::Value bestImage(const std::string& base64) {
    plat::Value r = plat::Value::dictionary();
    plat::Value best = plat::Value::array();
    best.push_back("AAAA");
    best.push_back(base64);
    r["bestImage"] = best;
    return r;
  }

  struct Completion {
    plat::Value result;
    plat::ImagePtr image;
    double at;
  };
  std::vector<Completion> completions;
  std::shared_ptr<ScriptedFaceLibrary> library = std::make_shared<ScriptedFaceLibrary>();
  plat::ImagePtr testFrame =
      plat::Image::fromFrames({plat::Image::Frame{8, 8, std::vector<std::uint32_t>(64, 0xff808080u)}});
};
