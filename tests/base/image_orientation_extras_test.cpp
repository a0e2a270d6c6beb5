/*
 * Exercises the image helpers on a screen of scale 2 and the orientation helpers on temporary
 * bundles. Tinted images and thumbnails take their pixel size from the main screen, so the image
 * fixture fixes the screen profile before a test body runs. The orientation tests write an
 * Info.plist into a new folder, make that folder the main bundle and only then ask the helpers, so
 * the answers must follow the bundle installed last.
 */
#include <gtest/gtest.h>

#include "base/ImageExtras.h"
#include "base/OrientationExtras.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestSupport.h"

namespace {

using plat::Value;

// The tolerance absorbs rounding to 8 bits a channel: 0.5 is held as 127/255 or 128/255, about
// 0.498 or 0.502.
void expectColor(plat::Color a, plat::Color b) {
  EXPECT_NEAR(a.r, b.r, 0.01);
  EXPECT_NEAR(a.g, b.g, 0.01);
  EXPECT_NEAR(a.b, b.b, 0.01);
  EXPECT_NEAR(a.a, b.a, 0.01);
}

// A 4 x 2 pixel image: left half opaque white, right half clear.
plat::ImagePtr halfShape(double scale) {
  plat::Image::Frame f;
  f.width = 4;
  f.height = 2;
  f.pixels = {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
  return plat::Image::fromFrames({f}, scale);
}

class ImageExtrasTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A failed assertion in SetUp keeps the test body from running, so no test goes on with
    // another scale.
    ASSERT_TRUE(plat::Screen::main().setProfile("iphone8"));  // scale 2
  }
};

TEST_F(ImageExtrasTest, ImageOfAColour) {
  auto img = ImageExtras::imageWithColor({1, 0, 0, 0.5});
  ASSERT_TRUE(img);
  EXPECT_EQ(img->size(), (plat::Size{1, 1}));
  // One point is one pixel here, although the screen's scale is 2.
  EXPECT_EQ(img->scale(), 1);
  expectColor(img->pixelAt(0, 0), {1, 0, 0, 0.5});
}

TEST_F(ImageExtrasTest, TintKeepsTheShapeInTheColour) {
  const double scale = plat::Screen::main().scale();
  for (auto mode : {ImageExtras::BlendMode::DestinationIn, ImageExtras::BlendMode::Normal,
                    ImageExtras::BlendMode::Multiply, ImageExtras::BlendMode::SourceAtop}) {
    // The source has scale 1, so its 4 x 2 pixels are also 4 x 2 points; the result is 8 pixels
    // wide at scale 2.
    auto tinted = ImageExtras::imageWithTintColor(halfShape(1), {0, 0, 1, 1}, mode);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), scale);
    EXPECT_EQ(tinted->size(), (plat::Size{4, 2}));  // same size in points, screen's pixels
    EXPECT_EQ(tinted->pixelWidth(), static_cast<int>(4 * scale));
    // The last column, 7 at scale 2, lies in the clear right half. It must stay clear in the modes
    // that draw the image over the colour too.
    EXPECT_EQ(tinted->pixelAt(tinted->pixelWidth() - 1, 0).a, 0);  // outside the shape stays clear
    plat::Color inside = tinted->pixelAt(0, 0);
    EXPECT_NEAR(inside.a, 1, 0.01);
    // DestinationIn keeps the colour wherever the image is opaque. Multiply gives the same blue
    // only because the shape is white: (1, 1, 1) times (0, 0, 1).
    if (mode == ImageExtras::BlendMode::DestinationIn || mode == ImageExtras::BlendMode::Multiply)
      expectColor(inside, {0, 0, 1, 1});  // white multiplied by blue is blue
    else
      expectColor(inside, {1, 1, 1, 1});  // the white image drawn over the colour
  }
  EXPECT_FALSE(ImageExtras::imageWithTintColor(nullptr, {0, 0, 1, 1}));
}

TEST_F(ImageExtrasTest, ThumbnailFromData) {
  plat::Image::Frame f;
  f.width = 400;
  f.height = 200;
  f.pixels.assign(400 * 200, 0xFF00FF00);
  const std::string png = plat::Image::fromFrames({f})->pngData();

  // The size limits the longer side in points: 50 x 2 = 100 pixels, so 400 x 200 shrinks to 100 x
  // 50 with its proportions kept.
  auto thumb = ImageExtras::getThumImgOfImgIOWithData(png, 50);  // 100 pixels at scale 2
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->pixelWidth(), 100);
  EXPECT_EQ(thumb->pixelHeight(), 50);
  EXPECT_EQ(thumb->size(), (plat::Size{50, 25}));
  expectColor(thumb->pixelAt(10, 10), {0, 1, 0, 1});
  // Never enlarged; the size cut to whole pixels.
  auto big = ImageExtras::getThumImgOfImgIOWithData(png, 1000.7);
  ASSERT_TRUE(big);
  // 1000.7 points ask for about 2001 pixels, more than the source's 400, so the source width
  // stays.
  EXPECT_EQ(big->pixelWidth(), 400);

  EXPECT_FALSE(ImageExtras::getThumImgOfImgIOWithData("", 50));
  EXPECT_FALSE(ImageExtras::getThumImgOfImgIOWithData(png, 0));
  EXPECT_FALSE(ImageExtras::getThumImgOfImgIOWithData(png, -3));
  EXPECT_FALSE(ImageExtras::getThumImgOfImgIOWithData("not an image", 50));
}

class OrientationExtrasTest : public testsupport::AppTest {
 protected:
  // Without a value the plist has no orientation key at all, while an empty vector writes an empty
  // array. The two differ: the first answers as portrait, the second supports nothing.
  void declare(std::optional<std::vector<std::string>> orientations) {
    Value info = Value::dictionary();
    info["CFBundleIdentifier"] = "com.test.orientation";
    if (orientations) {
      Value list = Value::array();
      for (const auto& o : *orientations) list.push_back(o);
      info["UISupportedInterfaceOrientations"] = list;
    }
    // The new folder is made before the old one is released, so the two never share a path. The
    // member keeps the folder in place while it is the main bundle.
    bundle_ = std::make_unique<testsupport::TempDir>();
    testsupport::writeText(bundle_->file("Info.plist"), info.toXmlPlist());
    ASSERT_TRUE(plat::Bundle::setMain(bundle_->path()));
  }
  std::unique_ptr<testsupport::TempDir> bundle_;
};

TEST_F(OrientationExtrasTest, AnswersFromTheDeclaredOrientations) {
  struct Case {
    std::optional<std::vector<std::string>> declared;
    bool portrait, landscape, autorotate;
    // Bits as in UIKit's orientation mask: 2 and 4 for the portrait pair, 8 and 16 for the
    // landscape pair. One declared orientation switches on both bits of its pair, so upside down
    // with landscape right gives 2 + 4 + 8 + 16 = 30.
    unsigned mask;
  };
  const Case cases[] = {
      {std::nullopt, true, false, false, 6},
      {std::vector<std::string>{"UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}, false,
       true, false, 24},
      {std::vector<std::string>{"UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeRight"},
       true, true, true, 30},
      {std::vector<std::string>{"UIInterfaceOrientationPortrait"}, true, false, false, 6},
      {std::vector<std::string>{}, false, false, false, 0},
  };
  for (const auto& c : cases) {
    declare(c.declared);
    EXPECT_EQ(OrientationExtras::supportsPortait(), c.portrait);
    EXPECT_EQ(OrientationExtras::supportsLandscape(), c.landscape);
    EXPECT_EQ(OrientationExtras::shouldAutorotate(), c.autorotate);
    EXPECT_EQ(OrientationExtras::supportedInterfaceOrientations(), c.mask);
  }
  declare(std::nullopt);
  EXPECT_EQ(OrientationExtras::supportedOrientations(), std::vector<std::string>{"UIInterfaceOrientationPortrait"});
}

TEST_F(OrientationExtrasTest, PresentationFollowsTheStatusBarOrientation) {
  // Two different orientations in turn show that the answer is read on each call and is not a
  // constant.
  plat::Screen::main().setOrientation(plat::Orientation::LandscapeLeft);
  EXPECT_EQ(OrientationExtras::preferredInterfaceOrientationForPresentation(), plat::Orientation::LandscapeLeft);
  plat::Screen::main().setOrientation(plat::Orientation::Portrait);
  EXPECT_EQ(OrientationExtras::preferredInterfaceOrientationForPresentation(), plat::Orientation::Portrait);
}

}  // namespace
