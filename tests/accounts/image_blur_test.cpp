// The blur of small generated bitmaps at the screen's scale (2): the box size,
// an impulse spread by three box passes (symmetric, no further than three
// boxes' reach, the edges kept opaque), the saturation matrix's orientation
// (red to its luminance grey), the mask and the tint, and the inputs that give
// nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "accounts/ImageBlur.h"
#include "tests/headless/UiTest.h"

namespace {

plat::ImagePtr filled(int w, int h, std::uint32_t argb, double scale = 2) {
  plat::Image::Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<std::size_t>(w) * h, argb);
  return plat::Image::fromFrames({f}, scale);
}
int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }
int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xff); }
int blue(std::uint32_t p) { return static_cast<int>(p & 0xff); }
int alpha(std::uint32_t p) { return static_cast<int>(p >> 24); }

using ImageBlurTest = UiTest;

TEST_F(ImageBlurTest, ThreeBoxPassesSpreadAnImpulseEvenlyAndKeepTheEdges) {
  EXPECT_EQ(imageblur::boxSize(0.8, 2), 3);
  EXPECT_EQ(imageblur::boxSize(1, 2), 5);
  EXPECT_EQ(imageblur::boxSize(10, 2), 39);
  EXPECT_EQ(imageblur::boxSize(10, 3), 57);

  plat::Image::Frame f;
  f.width = f.height = 15;
  f.pixels.assign(225, 0xff000000u);
  f.pixels[7 * 15 + 7] = 0xffffffffu;
  plat::ImagePtr out = y_applyBlurWithRadius(plat::Image::fromFrames({f}, 2), 0.8, std::nullopt, 1);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->pixelWidth(), 15);
  EXPECT_EQ(out->scale(), 2);
  const auto& px = out->frame(0).pixels;
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 15 + x]; };
  // 255 x (7/27)^2 at the centre: the kernel 1 3 6 7 6 3 1 (/27) on each axis.
  EXPECT_NEAR(red(at(7, 7)), 17, 2);
  EXPECT_NEAR(red(at(7, 4)), 2, 1);
  EXPECT_GT(red(at(4, 7)), 0);
  EXPECT_EQ(red(at(3, 7)), 0);
  EXPECT_EQ(red(at(7, 11)), 0);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(at(7 - d, 7), at(7 + d, 7)) << d;
    EXPECT_EQ(at(7, 7 - d), at(7 + d, 7)) << d;
  }
  long total = 0;
  for (std::uint32_t p : px) {
    total += red(p);
    EXPECT_EQ(red(p), green(p));
    EXPECT_EQ(alpha(p), 255);  // the edges repeat: nothing fades at the border
  }
  EXPECT_NEAR(total, 255, 40);
}

TEST_F(ImageBlurTest, SaturationMaskAndTint) {
  const auto matrix = imageblur::saturationMatrix(0);
  EXPECT_EQ(matrix[2 * 4 + 0], 54);  // red into blue: 0.2126 x 256
  EXPECT_EQ(matrix[0 * 4 + 2], 18);  // blue into red
  EXPECT_EQ(matrix[15], 256);

  // Saturation 0 alone turns red into its grey; the change shows.
  plat::ImagePtr grey = y_applyBlurWithRadius(filled(4, 4, 0xffff0000u), 0, std::nullopt, 0);
  ASSERT_TRUE(grey);
  for (std::uint32_t p : grey->frame(0).pixels) {
    EXPECT_EQ(red(p), 54);
    EXPECT_EQ(green(p), 54);
    EXPECT_EQ(blue(p), 54);
  }
  // Through a mask opaque on its left half only.
  plat::Image::Frame m;
  m.width = m.height = 4;
  m.pixels.assign(16, 0);
  for (int y = 0; y < 4; ++y) m.pixels[y * 4] = m.pixels[y * 4 + 1] = 0xffffffffu;
  plat::ImagePtr masked =
      y_applyBlurWithRadius(filled(4, 4, 0xffff0000u), 0, std::nullopt, 0, plat::Image::fromFrames({m}, 2));
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->frame(0).pixels[4 + 1], 0xff363636u);
  EXPECT_EQ(masked->frame(0).pixels[4 + 2], 0xffff0000u);

  // Radius 0 and saturation 1: the image with only the tint over it, at the
  // screen's scale (a 3 x 3 image at scale 1 is 6 x 6 pixels).
  plat::ImagePtr tinted = y_applyBlurWithRadius(filled(3, 3, 0xff0000ffu, 1), 0, plat::Color{1, 0, 0, 0.5}, 1);
  ASSERT_TRUE(tinted);
  EXPECT_EQ(tinted->pixelWidth(), 6);
  for (std::uint32_t p : tinted->frame(0).pixels) {
    EXPECT_NEAR(red(p), 128, 1);
    EXPECT_EQ(green(p), 0);
    EXPECT_NEAR(blue(p), 128, 1);
    EXPECT_EQ(alpha(p), 255);
  }
  EXPECT_EQ(y_applyBlurWithRadius(filled(1, 1, 0xffffffffu), 2, std::nullopt, 1), nullptr);  // half a point
  EXPECT_EQ(y_applyBlurWithRadius(nullptr, 2, std::nullopt, 1), nullptr);
}

}  // namespace
