// The face screens' overlay views and pictures: the wave outlines and their
// animation on the virtual clock, the circle's two looks and its redraw from
// any thread, and the cover picture's hole.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/ui/ViewRenderer.h"
#include "services/AIPWaterView.h"
#include "services/CircleView.h"
#include "services/ImageUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// Supplies `loop_`, the virtual main loop: timers fire and main-queue work runs only when a test
// advances it or lets it run.
class FaceOverlayTest : public testsupport::AppTest {};

TEST_F(FaceOverlayTest, TheWavesFollowTheirSinesAndRollOnEveryRefresh) {
  auto water = plat::View::make<AIPWaterView>(plat::Rect(10, 200, 100, 60));
  EXPECT_EQ(water->waveWidth, 100);
  EXPECT_EQ(water->shapeLayer.frame, plat::Rect(0, 0, 100, 60));
  // One step taken by hand, with no timer running, moves the offset from 0 to 3; the sines below
  // are worked out for that value.
  water->doAnimation();
  EXPECT_EQ(water->offset, 3);
  const float pi = static_cast<float>(M_PI);
  const auto& one = water->shapeLayer.path;
  const auto& two = water->shapeLayer2.path;
  // The start point takes index 0, so x is found at index x + 1: `one[51]` is x = 50, and 101 and
  // 102 are the bottom corners.
  ASSERT_EQ(one.size(), 1u + 100u + 2u);  // start, x = 0..99, the two bottom corners
  ASSERT_EQ(two.size(), one.size());
  // The start point lacks the 20 points of height that the later ones carry: about 0.94 here,
  // against 20 plus the sine from index 1 on.
  EXPECT_FLOAT_EQ(static_cast<float>(one[0].y), 10 * std::sin(3 * pi / 100));
  EXPECT_FLOAT_EQ(static_cast<float>(two[0].y), 10 * std::sin(3 * pi / 100 + pi / 4));
  EXPECT_EQ(one[51].x, 50);
  EXPECT_FLOAT_EQ(static_cast<float>(one[51].y), 20 + 10 * std::sin(2.5f * pi / 100 * 50 + 3 * pi / 100));
  // The second wave shifts three times as fast: an offset of 3 enters as 9 * pi / 100, on top of
  // its fixed lead of pi / 4.
  EXPECT_FLOAT_EQ(static_cast<float>(two[51].y), 20 + 10 * std::sin(2.5f * pi / 100 * 50 + 9 * pi / 100 + pi / 4));
  EXPECT_EQ(one[101], (plat::Point{100, 60}));
  EXPECT_EQ(one[102], (plat::Point{0, 60}));
  EXPECT_DOUBLE_EQ(water->shapeLayer.fillColor.a, 0.5);
  EXPECT_DOUBLE_EQ(water->shapeLayer2.fillColor.a, 0.6);

  water->startAnimation();
  // Ten refreshes of 3 on top of the first step give 33. The extra half interval keeps the check
  // clear of the moment a refresh falls due.
  loop_->advance(AIPWaterView::kRefreshInterval * 10.5);
  EXPECT_EQ(water->offset, 33);
  water->stopAnimation();
  EXPECT_FALSE(water->isAnimating());
  loop_->advance(1);
  EXPECT_EQ(water->offset, 33);
}

TEST_F(FaceOverlayTest, TheCircleIsDashedUntilTheConditionsAreMetAndRedrawsOncePerChange) {
  auto circle = plat::View::make<CircleView>(plat::Rect(0, 0, 100, 100));
  circle->setCircleRect(plat::Rect(10, 10, 80, 80));
  // Renders the view anew on every call, so it shows the current state. The circle has its centre
  // at (50, 50) and a radius of 40; sampling at 39 stays just inside its edge.
  auto pixel = [&](double angleRad) {
    const plat::ImagePtr drawn = plat::renderViewTree(*circle, 1);
    const int x = static_cast<int>(std::lround(50 + 39 * std::cos(angleRad)));
    const int y = static_cast<int>(std::lround(50 + 39 * std::sin(angleRad)));
    return drawn->pixelAt(x, y);
  };
  auto isOrange = [](plat::Color c) { return c.r > 0.9 && c.g > 0.55 && c.g < 0.75 && c.b < 0.25; };
  auto isWhite = [](plat::Color c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9; };
  // Dashes start at 3 o'clock: 12 points drawn, then 10 of the white circle.
  EXPECT_TRUE(isOrange(pixel(6.0 / 39)));
  // Arc length over radius gives the angle: 17 points along lies in the gap from 12 to 22, as 6
  // lay in the middle of the first dash.
  EXPECT_TRUE(isWhite(pixel(17.0 / 39)));

  // Read before the thread starts, so that the difference counts only the redraws its two calls
  // cause.
  const unsigned before = circle->displayRequests();
  std::thread other([&] {
    circle->setConditionStatusFit(true);
    circle->setConditionStatusFit(true);
  });
  other.join();
  EXPECT_TRUE(circle->conditionStatusFit());
  EXPECT_EQ(circle->displayRequests(), before);  // the redraw waits for the main queue
  loop_->runUntilIdle();
  // Two calls with the same value add one redraw, not two.
  EXPECT_EQ(circle->displayRequests(), before + 1);
  EXPECT_TRUE(isOrange(pixel(17.0 / 39)));
}

TEST(FacePictures, TheCoverHasItsHoleWhereTheViewfinderIs) {
  const std::string dir =
      std::string(APPSHELL_BINARY_DIR) + "/bundle/" + std::string(ImageUtils::kResourceBundle) + "/";
  const plat::ImagePtr cover = plat::Image::fromFile(dir + "facecover.png", 1);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->size(), (plat::Size{750, 1334}));
  // The hole is a circle of radius 250 around (375, 584); the last three points lie 245 from its
  // centre, just inside the edge.
  for (plat::Point inside :
       {plat::Point{375, 584}, plat::Point{130, 584}, plat::Point{375, 339}, plat::Point{620, 584}})
    EXPECT_LT(cover->pixelAt(static_cast<int>(inside.x), static_cast<int>(inside.y)).a, 0.05)
        << inside.x << "," << inside.y;
  // (140, 350) is within the hole's bounding square but about 332 from its centre, so it is opaque
  // only if the hole is round.
  for (plat::Point outside : {plat::Point{10, 10}, plat::Point{375, 320}, plat::Point{375, 850}, plat::Point{140, 350}})
    EXPECT_GT(cover->pixelAt(static_cast<int>(outside.x), static_cast<int>(outside.y)).a, 0.95)
        << outside.x << "," << outside.y;
  for (const char* name : {"success", "close", "warning"}) {
    const plat::ImagePtr picture = plat::Image::fromFile(dir + name + ".png", 1);
    ASSERT_TRUE(picture) << name;
  }
}

}  // namespace
