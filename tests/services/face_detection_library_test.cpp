// The face detection library on real pictures (see face_detector_test.cpp for
// their origin): the statuses of a sequence of frames and the captured face.
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/media/FaceDetectionLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::FaceDetectionLibrary;

plat::ImagePtr picture(const char* name) {
  return plat::Image::fromFile(testsupport::sourceDir() + "/tests/services/pictures/" + name, 1);
}

// The portrait's part around the face: the face is a third of its width.
plat::ImagePtr framed(int shiftX = 0, double light = 1) {
  const plat::ImagePtr p = picture("face.jpg");
  const plat::Image::Frame& f = p->frame(0);
  plat::Image::Frame out{220, 220, {}};
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 220; ++x) {
      const std::uint32_t px = f.pixels[static_cast<std::size_t>(y) * f.width + x + 68 + shiftX];
      auto ch = [&](int s) { return static_cast<std::uint32_t>(((px >> s) & 0xff) * light) << s; };
      out.pixels.push_back(0xff000000u | ch(16) | ch(8) | ch(0));
    }
  return plat::Image::fromFrames({out});
}

class FaceDetectionLibraryTest : public ::testing::Test {
 protected:
  unsigned judge(const plat::ImagePtr& frame) {
    std::vector<unsigned> got;
    library.detectStrategyWithImage(*frame, {}, {}, [&](const plat::Value& r, unsigned status) {
      got.push_back(status);
      result = r;
    });
    EXPECT_LE(got.size(), 1u);
    return got.empty() ? 999 : got[0];
  }
  double clock = 0;
  FaceDetectionLibrary library{[this] { return clock; }};
  plat::Value result;
};

TEST_F(FaceDetectionLibraryTest, GoodFramesInARowCaptureTheFace) {
  library.startInitial();
  EXPECT_EQ(judge(picture("noface.jpg")), 19u);
  EXPECT_EQ(judge(picture("face.jpg")), 18u);  // the whole portrait: the face is small in it
  EXPECT_EQ(judge(framed(0, 0.12)), 5u);       // too dark
  EXPECT_EQ(judge(framed()), 29u);
  EXPECT_EQ(judge(framed(40)), 9u);  // moved
  EXPECT_EQ(judge(framed(40)), 29u);
  EXPECT_EQ(judge(framed(40)), 29u);
  ASSERT_EQ(judge(framed(40)), 0u);
  ASSERT_EQ(result["bestImage"].size(), 1u);
  const auto jpeg = plat::base64::decode(result["bestImage"].at(0).asString());
  ASSERT_TRUE(jpeg);
  const plat::ImagePtr face = plat::Image::fromData(std::string(jpeg->begin(), jpeg->end()));
  ASSERT_TRUE(face);
  EXPECT_GT(face->pixelWidth(), 70);
  EXPECT_LT(face->pixelWidth(), 160);
  EXPECT_TRUE(result["cropImage"].isData());
  EXPECT_FALSE(result.contains("landMarks"));
  // Captured: the time-out no longer runs.
  clock = 100;
  EXPECT_EQ(judge(framed(40)), 29u);
}

TEST_F(FaceDetectionLibraryTest, TheConditionTimeOutIsAnsweredOnce) {
  library.startInitial();
  clock = 10;
  EXPECT_EQ(judge(framed()), 29u);
  clock = 10.01;
  EXPECT_EQ(judge(framed()), 28u);
  EXPECT_EQ(judge(framed()), 999u);  // nothing after it
  library.reset();
  EXPECT_EQ(judge(framed()), 29u);  // no time-out without a start
  clock = 1000;
  EXPECT_EQ(judge(framed()), 29u);
}

}  // namespace

namespace {

using plat::FaceView;

// The liveness check: the conditions on the real portrait, then the actions
// judged from the detector's views (the views of turned faces are set on the
// portrait's own detection, which has none of its own).
class LivenessLibraryTest : public FaceDetectionLibraryTest {
 protected:
  unsigned live(FaceView view) {
    std::vector<plat::DetectedFace> faces = detector.detect(*frame);
    EXPECT_FALSE(faces.empty());
    for (auto& f : faces) f.view = view;
    std::vector<unsigned> got;
    library.livenessWithFaces(*frame, faces, [&](const plat::Value& r, unsigned status) {
      got.push_back(status);
      result = r;
    });
    return got.empty() ? 999 : got.at(0);
  }
  void meetConditions(unsigned then) {
    EXPECT_EQ(live(FaceView::Front), 37u);
    EXPECT_EQ(live(FaceView::Front), 37u);
    EXPECT_EQ(live(FaceView::Front), then);
  }
  plat::FaceDetector detector;
  plat::ImagePtr frame = framed();
};

TEST_F(LivenessLibraryTest, WithoutActionsTheCheckPassesOnceTheConditionsHold) {
  library.livenesswithList({}, false, 0);
  library.startInitial();
  std::vector<unsigned> got;
  auto judgeLive = [&](const plat::ImagePtr& p) {
    got.clear();
    library.livenessStrategyWithImage(*p, {}, {}, [&](const plat::Value& r, unsigned s) {
      got.push_back(s);
      result = r;
    });
    return got.empty() ? 999u : got[0];
  };
  EXPECT_EQ(judgeLive(picture("noface.jpg")), 19u);
  EXPECT_EQ(judgeLive(framed(0, 0.12)), 5u);
  EXPECT_EQ(judgeLive(framed()), 37u);
  EXPECT_EQ(judgeLive(framed()), 37u);
  EXPECT_EQ(judgeLive(framed()), 0u);
  ASSERT_EQ(result["bestImage"].size(), 1u);
  EXPECT_TRUE(plat::base64::decode(result["bestImage"].at(0).asString()));
}

TEST_F(LivenessLibraryTest, TurnsAreJudgedInOrderOrInAnyOrderAndTheCountLimitsTheList) {
  // In order, two of three: left first, then right (the frames are mirrored).
  library.livenesswithList({3, 2, 0}, true, 2);
  library.startInitial();
  meetConditions(23);
  EXPECT_EQ(live(FaceView::TurnedLeft), 23u);   // the user's right turn: not the current action
  EXPECT_EQ(live(FaceView::TurnedRight), 27u);  // the user's left turn
  EXPECT_EQ(library.remainingActions(), std::vector<int>{2});
  EXPECT_EQ(live(FaceView::Front), 22u);
  ASSERT_EQ(live(FaceView::TurnedLeft), 0u);
  EXPECT_EQ(result["bestImage"].size(), 1u);
  EXPECT_TRUE(result["yawLeft"].isString());
  EXPECT_TRUE(result["yawRight"].isString());

  // In any order: the right turn counts although the left one is prompted.
  library.livenesswithList({3, 2}, false, 0);
  library.startInitial();
  meetConditions(23);
  EXPECT_EQ(live(FaceView::TurnedLeft), 27u);
  EXPECT_EQ(library.remainingActions(), std::vector<int>{3});

  // Shaking: turned both ways.
  library.livenesswithList({6}, false, 0);
  library.startInitial();
  meetConditions(26);
  EXPECT_EQ(live(FaceView::TurnedLeft), 26u);
  EXPECT_EQ(live(FaceView::TurnedRight), 0u);
}

TEST_F(LivenessLibraryTest, AnActionItCannotSeeStaysPromptedUntilTheTimeOut) {
  library.livenesswithList({0}, false, 0);
  library.startInitial();
  meetConditions(20);
  for (FaceView v : {FaceView::Front, FaceView::TurnedLeft, FaceView::TurnedRight, FaceView::Tilted})
    EXPECT_EQ(live(v), 20u);
  clock = 10.5;
  EXPECT_EQ(live(FaceView::Front), 36u);
  EXPECT_EQ(live(FaceView::Front), 999u);
}

}  // namespace
