// The viewfinder's placement and the face screens' image operations.
#include <gtest/gtest.h>

#include "services/FaceImageExtras.h"
#include "services/ImageUtils.h"

namespace {

plat::ImagePtr blank(int w, int h, std::uint32_t colour = 0xff204060) {
  return plat::Image::fromFrames(
      {plat::Image::Frame{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)}});
}

TEST(ImageUtils, TheCoverHoleLandsOnTheScreenAspectFilled) {
  EXPECT_EQ(ImageUtils::convertRectFrom(plat::Rect(125, 334, 500, 500), {750, 1334}, plat::Rect(0, 0, 375, 667)),
            plat::Rect(62.5, 167, 250, 250));
  // A wider screen cuts the picture's top and bottom.
  const plat::Rect r =
      ImageUtils::convertRectFrom(plat::Rect(0, 0, 750, 1334), {750, 1334}, plat::Rect(0, 0, 750, 1000));
  EXPECT_EQ(r.x(), 0);
  EXPECT_DOUBLE_EQ(r.y(), -167);
}

TEST(FaceImageExtras, ResizingCuttingAndEncoding) {
  struct Case {
    int w, h, fw, fh;
  } cases[] = {{1000, 1279, 1000, 1279}, {2560, 1440, 1280, 720}, {1440, 2560, 720, 1280}, {1280, 10, 1280, 10}};
  for (const Case& c : cases) {
    const plat::ImagePtr fixed = FaceImageExtras::resizedFix(blank(c.w, c.h));
    EXPECT_EQ(fixed->pixelWidth(), c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(fixed->pixelHeight(), c.fh) << c.w << "x" << c.h;
  }
  const plat::ImagePtr image = blank(100, 200);
  const plat::ImagePtr part = FaceImageExtras::subImageAtRect(image, plat::Rect(90, -10, 50, 30));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->pixelWidth(), 10);
  EXPECT_EQ(part->pixelHeight(), 20);
  EXPECT_FALSE(FaceImageExtras::subImageAtRect(image, plat::Rect(200, 0, 5, 5)));
  const plat::ImagePtr small = FaceImageExtras::resizedToSize(image, {20, 20});
  EXPECT_EQ(small->pixelAt(10, 10), image->pixelAt(10, 10));

  // A face near the bottom of a tall picture: the square crop keeps the full
  // width and stays inside the picture.
  const plat::ImagePtr crop = FaceImageExtras::cropImageWithFaceLocation(image, plat::Rect(40, 170, 20, 20), {1, 1});
  EXPECT_EQ(crop->pixelWidth(), 100);
  EXPECT_EQ(crop->pixelHeight(), 100);

  const std::string jpeg = FaceImageExtras::dataWithCompress(image, 0.8);
  EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
}

}  // namespace
