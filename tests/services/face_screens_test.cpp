// The face capture screen driven by a scripted detection library: its layout
// and brightness, the hint and circle of every status, the success sequence on
// the virtual clock, the time-out and camera alerts over the presenter, and
// leaving and returning to the app.
#include <gtest/gtest.h>

#include <pthread.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/services/FaceScreenFixture.h"

namespace {

// The tolerance absorbs rounding in scaled sizes such as 250 / 375 of the height.
void expectRect(plat::Rect got, plat::Rect want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-3);
  EXPECT_NEAR(got.y(), want.y(), 1e-3);
  EXPECT_NEAR(got.width(), want.width(), 1e-3);
  EXPECT_NEAR(got.height(), want.height(), 1e-3);
}

TEST_F(FaceScreenTest, TheScreenIsLaidOutAroundTheCoverHoleAndLightsTheScreenWhileShown) {
  configureScan();
  show();
  // A value other than full brightness, so that both the rise to 1.0 and the return to 0.3 can be
  // seen.
  plat::Screen::main().setBrightness(0.3);
  auto s = presentScreen();
  // iPhone 8: 375 x 667 points; the hole of the 750 x 1334 cover lands at (62.5, 167, 250, 250).
  expectRect(s->circleView->circleRect(), plat::Rect(62.5, 167, 250, 250));
  // Four fifths of the screen, centred: 0.8 * 375 = 300 and 0.8 * 667 = 533.6, which leaves
  // margins of 37.5 and 66.7.
  expectRect(s->detectRect, plat::Rect(37.5, 66.7, 300, 533.6));
  // The hole's side times 1.25 is 312.5. It is centred across the screen, but its middle is at y =
  // 232, 60 points above the hole's middle at 292.
  expectRect(s->previewRect, plat::Rect(31.25, 75.75, 312.5, 312.5));
  // The picture is scaled to the hole's width and centred on the screen, not on the hole: about
  // (62.5, 111.2, 250, 444.7).
  const double r = 250.0 / 375;
  expectRect(s->displayImageView->frame(), plat::Rect((1 - r) * 375 * 0.5, (1 - r) * 667 * 0.5, 250, r * 667));
  // The waves end where the hole does: 357 + 60 = 167 + 250 = 417.
  expectRect(s->waterView->frame(), plat::Rect(62.5, 357, 250, 60));
  // Centred on the top of the hole: 159 + 28.5 = 187.5 and 138.5 + 28.5 = 167.
  expectRect(s->successImage->frame(), plat::Rect(159, 138.5, 57, 57));
  expectRect(s->closeButton->frame(), plat::Rect(20, 30, 30, 30));
  expectRect(s->remindLabel->frame(), plat::Rect(0, 97, 375, 30));
  expectRect(s->remindView->frame(), plat::Rect(87.5, 97, 200, 45));
  expectRect(s->remindDetailLabel->frame(), plat::Rect(0, 437, 375, 30));
  EXPECT_EQ(s->remindDetailLabel->text(), "建议略微抬头");
  EXPECT_EQ(s->remindView->label->text(), "请正对手机");
  EXPECT_TRUE(s->successImage->isHidden());
  EXPECT_TRUE(s->remindView->isHidden());
  ASSERT_TRUE(s->coverImage);
  EXPECT_TRUE(s->successImage->image() && s->closeButton->imageForState(plat::ControlNormal) &&
              s->remindView->imageView->image());
  // Back to front: the picture, the waves, the circle, the cover, then the controls and the flash.
  const std::vector<plat::View*> order = {s->displayImageView.get(), s->waterView.get(),    s->circleView.get(),
                                          s->coverImageView.get(),   s->successImage.get(), s->closeButton.get(),
                                          s->remindLabel.get(),      s->remindView.get(),   s->remindDetailLabel.get(),
                                          s->animaView.get()};
  // Fatal on a mismatch, since the loop below indexes the subviews by the expected count.
  ASSERT_EQ(s->view()->subviews().size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(s->view()->subviews()[i].get(), order[i]) << i;
  EXPECT_EQ(s->animaView->alpha(), 0);

  EXPECT_EQ(library->config.illumination, 40);
  EXPECT_EQ(library->config.conditionTimeout, 10);
  EXPECT_EQ(library->config.maxCropImageNum, 1);
  EXPECT_EQ(library->starts, 1);
  // The rectangles are read back after a frame has gone through, and have to be the ones laid out
  // above.
  frame(*s);
  expectRect(library->previewRect, s->previewRect);
  expectRect(library->detectRect, s->detectRect);

  EXPECT_EQ(plat::Screen::main().brightness(), 1.0);
  input->tapView(*s->closeButton);
  settle();
  EXPECT_EQ(presentedScreen(), nullptr);
  EXPECT_DOUBLE_EQ(plat::Screen::main().brightness(), 0.3);
  // Closing by hand resets the library once, stops the camera and gives the presenter no result.
  EXPECT_EQ(library->resets, 1);
  EXPECT_FALSE(s->videoCapture->isRunning());
  EXPECT_TRUE(completions.empty());
}

TEST_F(FaceScreenTest, EveryStatusShowsItsHintAndShapesTheCircle) {
  configureScan();
  show();
  auto s = presentScreen();
  // Large puts the text in the large label. Box hides that label and shows the boxed hint with the
  // text below it. Covered keeps a general text in the large label and names the covered part
  // below. Unchanged leaves the large label's text as it was.
  enum Look { Large, Box, Covered, Unchanged };
  struct Case {
    unsigned status;
    Look look;
    const char* text;
    bool hidesSuccess;
  };
  // Status 29 changes no text, yet it is the one row that ends with a solid circle; the other
  // unchanged statuses still turn it back to dashes.
  std::vector<Case> cases = {
      {1, Box, "建议略微抬头", true},     {2, Box, "建议略微低头", true},      {3, Box, "建议略微向右转头", true},
      {4, Box, "建议略微向左转头", true}, {5, Large, "光线再亮些", true},      {6, Large, "把脸移入框内", true},
      {7, Unchanged, "", false},          {8, Unchanged, "", false},           {9, Large, "请保持不动", true},
      {10, Covered, "左眼有遮挡", true},  {11, Covered, "右眼有遮挡", true},   {12, Covered, "鼻子有遮挡", true},
      {13, Covered, "嘴巴有遮挡", true},  {14, Covered, "左脸颊有遮挡", true}, {15, Covered, "右脸颊有遮挡", true},
      {16, Covered, "下颚有遮挡", true},  {17, Large, "手机拿远一点", true},   {18, Large, "手机拿近一点", true},
      {19, Large, "把脸移入框内", true},  {29, Unchanged, "", false},          {30, Unchanged, "", false},
      {99, Unchanged, "", false}};
  // These eight share one text and leave the success picture showing.
  for (unsigned failed = 20; failed <= 27; ++failed) cases.push_back({failed, Large, "验证失败", false});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    // A known state first: the large text "before", the success picture shown, the circle solid.
    s->warningStatus(0, "before");
    s->singleActionSuccess(true);
    // The circle starts opposite to what the status should give: dashed for 29, solid for the
    // rest. A status that failed to set it would be noticed.
    s->circleView->setConditionStatusFit(k.status != 29);
    // Finishes the main-queue work of the preparation, so that it cannot run after the frame and
    // blur its effect.
    loop_->runUntilIdle();
    library->say(k.status);
    frame(*s);
    const bool large = k.look != Box;
    EXPECT_EQ(s->remindLabel->isHidden(), !large);
    EXPECT_EQ(s->remindLabel->text(), k.look == Large ? k.text : k.look == Covered ? "脸部有遮挡" : "before");
    EXPECT_EQ(s->remindView->isHidden(), k.look != Box);
    EXPECT_EQ(s->remindDetailLabel->isHidden(), k.look != Box && k.look != Covered);
    // The detail text is checked only where it shows; a hidden label may keep an older one.
    if (k.look == Box || k.look == Covered) {
      EXPECT_EQ(s->remindDetailLabel->text(), k.text);
    }
    EXPECT_EQ(s->successImage->isHidden(), k.hidesSuccess);
    EXPECT_EQ(s->circleView->conditionStatusFit(), k.status == 29);
  }
  // None of the statuses in the table closes the screen or completes it.
  EXPECT_TRUE(completions.empty());
  EXPECT_NE(presentedScreen(), nullptr);
}

TEST_F(FaceScreenTest, ACapturedFaceFlashesClosesAndReachesThePresenterOnceASecondLater) {
  configureScan();
  show();
  auto s = presentScreen();
  const std::string face = plat::base64::encode(std::string("jpeg bytes of a face"));
  library->say(0, bestImage(face));
  // Taken before the frame, because the one-second delay is measured from the capture.
  const double t0 = loop_->now();
  frame(*s);
  EXPECT_TRUE(s->hasFinished);
  EXPECT_EQ(s->remindLabel->text(), "非常好");
  EXPECT_FALSE(s->successImage->isHidden());
  EXPECT_TRUE(s->circleView->conditionStatusFit());
  EXPECT_FALSE(s->videoCapture->isRunning());
  EXPECT_EQ(s->animaView->alpha(), 1);
  // Frames after the capture are neither judged nor shown; a capture already in flight counts for nothing.
  const int judged = library->frames;
  library->say(0, bestImage(face));
  frame(*s);
  EXPECT_EQ(library->frames, judged);
  // Handed in directly, because `frame()` no longer reaches the library once the screen has
  // finished. The single completion counted below shows that it was ignored.
  s->handleDetection(bestImage(face), 0, testFrame);

  // The flash has faded by 0.75 s while the screen is still up. The next steps reach 0.95 s, where
  // nothing has been delivered, and 1.05 s, just past the delivery at 1.0.
  loop_->advance(0.75);
  EXPECT_EQ(s->animaView->alpha(), 0);
  EXPECT_NE(presentedScreen(), nullptr);
  loop_->advance(0.2);
  EXPECT_TRUE(completions.empty());
  loop_->advance(0.1);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_NEAR(completions[0].at - t0, 1.0, 1e-6);
  // Read at index 1, so the result has to arrive with its list whole and in order.
  EXPECT_EQ(completions[0].result["bestImage"].at(1).asString(), face);
  EXPECT_EQ(completions[0].image, testFrame);
  settle();
  // Time for a second completion, which must not come.
  loop_->advance(2);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(presentedScreen(), nullptr);
}

TEST_F(FaceScreenTest, TheTimeOutAndACameraThatCannotOpenCloseTheScreenAndAlertOverThePresenter) {
  configureScan();
  show();
  {
    // The scope drops the test's reference to this screen before the second one is presented.
    auto s = presentScreen();
    library->say(28);
    frame(*s);
    settle();
    EXPECT_EQ(presentedScreen(), nullptr);
    ASSERT_FALSE(alerts->presented().empty());
    EXPECT_EQ(alerts->presented().back().title, "remind");
    EXPECT_EQ(alerts->presented().back().message, "超时");
    EXPECT_EQ(alerts->presented().back().actions, std::vector<std::string>{"知道啦"});
    // The alert is dismissed first, so that the presenter is free for the next screen.
    ASSERT_TRUE(alerts->tapAction("知道啦", *input));
    settle();
  }
  // Must be set before the screen is presented, as the camera is opened with it; no such device
  // exists, so opening fails.
  plat::BuildSettings::override("camera_source", "v4l2src device=/nonexistent/video9");
  {
    auto s = presentScreen();
    settle();
    EXPECT_EQ(presentedScreen(), nullptr);
    // The list keeps dismissed alerts, so the time-out's one still counts and the camera's is the
    // second.
    ASSERT_EQ(alerts->presented().size(), 2u);
    EXPECT_EQ(alerts->presented().back().title, "");
    EXPECT_EQ(alerts->presented().back().message, "出现未知错误，请检查相机设置");
    EXPECT_EQ(alerts->presented().back().actions, std::vector<std::string>{"知道啦"});
  }
  // Well past the completion delay: neither way of closing may hand over a result.
  loop_->advance(3);
  EXPECT_TRUE(completions.empty());
  using A = plat::CameraAuthorization;
  // The message depends on the authorization alone, so it can be checked without a camera. Only a
  // refused or restricted camera points the user to the settings; the other two states get the
  // general message.
  for (A a : {A::Denied, A::Restricted})
    EXPECT_EQ(FaceBaseViewController::cameraErrorMessage(a), "相机权限受限,请在设置中启用");
  for (A a : {A::Authorized, A::NotDetermined})
    EXPECT_EQ(FaceBaseViewController::cameraErrorMessage(a), "出现未知错误，请检查相机设置");
}

TEST_F(FaceScreenTest, LeavingTheAppPausesJudgingAndReturningResumesItOnTheSameCamera) {
  configureScan();
  show();
  auto s = presentScreen();
  const auto camera = s->videoCapture->captureDevice();
  ASSERT_TRUE(camera);
  auto& center = plat::NotificationCenter::defaultCenter();
  center.post(std::string(plat::kApplicationWillResignActiveNotification));
  EXPECT_EQ(library->resets, 1);
  // The answer is set while judging is paused. The first frame is not judged and leaves it
  // waiting, so the frame after the return shows its hint.
  library->say(9);
  frame(*s);
  EXPECT_EQ(library->frames, 0);
  center.post(std::string(plat::kApplicationDidBecomeActiveNotification));
  frame(*s);
  EXPECT_EQ(library->frames, 1);
  EXPECT_EQ(s->remindLabel->text(), "请保持不动");
  EXPECT_EQ(s->videoCapture->captureDevice(), camera);
  // Returning resumes judging without starting the library a second time.
  EXPECT_EQ(library->starts, 1);
  s->closeAction();
  settle();
  // The test still holds the screen, so closing it alone does not remove its observers.
  EXPECT_EQ(center.observerCountForOwner(s.get()), 2u);  // until the screen is destroyed
  // The bare address serves only as the key for the count; it is not dereferenced after the screen
  // is released.
  const void* gone = s.get();
  s.reset();
  // Lets work still queued on the loop run, so that anything there holding the screen can let go
  // of it.
  loop_->advance(1);
  EXPECT_EQ(center.observerCountForOwner(gone), 0u);
}

}  // namespace

namespace {

// The camera of the face screens on a real pipeline: a still picture, left half
// red and right half blue, arrives mirrored on the capture queue.
struct FrameSink : CaptureDataOutputProtocol {
  // Guards both lists: the capture thread fills them while the test reads them on its own.
  std::mutex m;
  std::vector<plat::ImagePtr> frames;
  std::vector<std::string> threads;
  void captureOutputSampleBuffer(const plat::ImagePtr& image) override {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(m);
    frames.push_back(image);
    threads.push_back(name);
  }
};

class VideoCaptureTest : public testsupport::AppTest {};

TEST_F(VideoCaptureTest, FramesArriveMirroredOnTheCaptureQueue) {
  plat::Image::Frame f{40, 20, {}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) f.pixels.push_back(x < 20 ? 0xffff0000u : 0xff0000ffu);
  const std::string path = data_->file("halves.png");
  ASSERT_TRUE(plat::Image::fromFrames({f})->writePng(path));
  // `imagefreeze` repeats the single decoded picture as a continuous stream, so a still file can
  // act as a camera.
  plat::BuildSettings::override("camera_source", "filesrc location=" + path + " ! pngdec ! imagefreeze");
  auto device = VideoCaptureDevice::make();
  auto sink = std::make_shared<FrameSink>();
  device->setDelegate(sink);
  device->runningStatus = true;
  device->startSession();
  ASSERT_TRUE(device->isRunning());
  ASSERT_TRUE(device->captureDevice());
  // Frames come from a real thread, so the wait is for an actual arrival. The lock is held only
  // for the look at the list, leaving the sink free to add to it.
  ASSERT_TRUE(testsupport::runMainUntil(*loop_, [&] {
    std::lock_guard lock(sink->m);
    return !sink->frames.empty();
  }));
  // Called without the sink's lock, so that a frame just arriving can still be stored and its
  // callback can return.
  device->stopSession();
  EXPECT_FALSE(device->isRunning());
  std::lock_guard lock(sink->m);
  const plat::ImagePtr got = sink->frames.front();
  // Linux limits thread names to 15 characters, so only that much of the label can be compared.
  EXPECT_EQ(sink->threads.front(), std::string(VideoCaptureDevice::kQueueLabel).substr(0, 15));
  ASSERT_EQ(got->pixelWidth(), 40);
  // Both samples are well away from the border between the halves: x = 2 comes from 37 in the
  // source, and 37 from 2.
  EXPECT_GT(got->pixelAt(2, 10).b, 0.9);  // blue now on the left
  EXPECT_GT(got->pixelAt(37, 10).r, 0.9);
  // The back camera's frame is not mirrored: the very same image object is returned.
  EXPECT_EQ(VideoCaptureDevice::convertFrame(got, VideoCaptureDevice::kPositionBack), got);
}

}  // namespace
