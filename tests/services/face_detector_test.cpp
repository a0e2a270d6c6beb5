// The face detector on real pictures. face.jpg is the astronaut portrait of
// scikit-image's sample data (public domain), scaled to 400 pixels; noface.jpg is
// its coffee cup.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/media/FaceDetector.h"
#include "tests/support/TestSupport.h"

namespace {

plat::ImagePtr picture(const char* name) {
  return plat::Image::fromFile(testsupport::sourceDir() + "/tests/services/pictures/" + name, 1);
}

// The picture mirrored left to right, as the front camera shows it.
plat::ImagePtr mirrored(const plat::Image& image) {
  plat::Image::Frame f = image.frame(0);
  for (int y = 0; y < f.height; ++y) {
    auto row = f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.width;
    std::reverse(row, row + f.width);
  }
  return plat::Image::fromFrames({f});
}

TEST(FaceDetector, FindsTheFaceWhereItIsAndNoneInAPictureWithout) {
  plat::FaceDetector detector;
  const plat::ImagePtr face = picture("face.jpg");
  ASSERT_TRUE(face);
  const auto found = detector.detect(*face);
  ASSERT_EQ(found.size(), 1u);
  // The astronaut's head is in the upper middle of the portrait.
  const plat::Rect& box = found[0].box;
  EXPECT_GT(box.width(), 70);
  EXPECT_LT(box.width(), 160);
  EXPECT_GT(box.x() + box.width() / 2, 120);
  EXPECT_LT(box.x() + box.width() / 2, 260);
  EXPECT_LT(box.y() + box.height() / 2, 200);
  EXPECT_GT(found[0].confidence, 1);
  EXPECT_EQ(found[0].view, plat::FaceView::Front);

  const auto again = detector.detect(*mirrored(*face));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NEAR(again[0].box.x() + again[0].box.width() / 2, face->pixelWidth() - (box.x() + box.width() / 2), 12);

  const plat::ImagePtr cup = picture("noface.jpg");
  ASSERT_TRUE(cup);
  EXPECT_TRUE(detector.detect(*cup).empty());
  EXPECT_TRUE(detector.detect(*cup, true).empty());
}

TEST(FaceDetector, BrightnessIsTheMeanGreyOfTheArea) {
  plat::Image::Frame f{
      4, 2, {0xff000000, 0xff000000, 0xffffffff, 0xffffffff, 0xff000000, 0xff000000, 0xffffffff, 0xffffffff}};
  const plat::ImagePtr image = plat::Image::fromFrames({f});
  EXPECT_DOUBLE_EQ(plat::FaceDetector::brightness(*image, plat::Rect(0, 0, 2, 2)), 0);
  EXPECT_DOUBLE_EQ(plat::FaceDetector::brightness(*image, plat::Rect(2, 0, 2, 2)), 255);
  EXPECT_DOUBLE_EQ(plat::FaceDetector::brightness(*image, plat::Rect(1, 0, 2, 2)), 127.5);
  EXPECT_DOUBLE_EQ(plat::FaceDetector::brightness(*image, plat::Rect(10, 10, 2, 2)), 0);  // outside
}

}  // namespace
