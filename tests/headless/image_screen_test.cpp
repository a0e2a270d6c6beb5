/*
 * Checks decoding, lookup and timing of images, and how the screen behaves under different device
 * profiles. Pictures are built in memory, decoded and then judged by size and by sampled pixels,
 * with wide tolerances where the format loses detail. Bundle lookups depend on the main bundle and
 * on the scale of the current screen. The screen test works on the shared screen and the shared
 * notification centre, so its steps build on each other and it removes its observer at the end.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"

using namespace plat;

namespace {

// Two 1x1 frames: red for 0.1 s, then blue for 0.2 s, looping.
std::string twoFrameGif() {
  const unsigned char bytes[] = {
      'G',  'I',  'F',  '8', '9', 'a',  1,   0,   1,   0,   0x80, 0,   0,  // screen, 2-colour table
      0xff, 0,    0,    0,   0,   0xff,                                    // red, blue
      0x21, 0xff, 0x0b, 'N', 'E', 'T',  'S', 'C', 'A', 'P', 'E',  '2', '.',  '0',  3, 1, 0, 0, 0,  // loop
      0x21, 0xf9, 4,    0,   10,  0,    0,   0,                                                    // 0.1 s
      0x2c, 0,    0,    0,   0,   1,    0,   1,   0,   0,   2,    2,   0x44, 0x01, 0,              // index 0
      0x21, 0xf9, 4,    0,   20,  0,    0,   0,                                                    // 0.2 s
      0x2c, 0,    0,    0,   0,   1,    0,   1,   0,   0,   2,    2,   0x4c, 0x01, 0,              // index 1
      0x3b};
  // The length is given because the data contains zero bytes; a plain C string conversion would
  // stop at the first one.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The colour is laid out as 0xRRGGBBAA, so 0x00ff00ff is opaque green and 0x0000ffff opaque blue.
std::string encoded(const char* type, int w, int h, guint32 rgba) {
  return testsupport::encodedImage(type, w, h, rgba);
}

using ImageTest = UiTest;
using ScreenTest = UiTest;

}  // namespace

TEST_F(ImageTest, DecodesPngJpegAndGifFrames) {
  ImagePtr png = Image::fromData(encoded("png", 4, 3, 0x00ff00ff), 2);
  ASSERT_TRUE(png);
  // Size is in points: 4 x 3 pixels at scale 2 give 2 x 1.5, with the half point kept.
  EXPECT_EQ(png->size(), (Size{2, 1.5}));
  EXPECT_NEAR(png->pixelAt(1, 1).g, 1, 0.01);
  ImagePtr jpeg = Image::fromData(encoded("jpeg", 8, 8, 0xff0000ff));
  ASSERT_TRUE(jpeg);
  // JPEG is lossy, so the red is only checked to be strong, not exact.
  EXPECT_GT(jpeg->pixelAt(4, 4).r, 0.9);

  ImagePtr gif = Image::fromData(twoFrameGif());
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->frameCount(), 2u);
  EXPECT_NEAR(gif->frame(0).duration, 0.1, 1e-9);
  EXPECT_NEAR(gif->duration(), 0.3, 1e-9);
  EXPECT_GT(gif->pixelAt(0, 0, 0).r, 0.9);
  EXPECT_GT(gif->pixelAt(0, 0, 1).b, 0.9);
  // The first frame covers 0 to 0.1 s and the second 0.1 to 0.3 s. Later times wrap by the total,
  // so 0.35 becomes 0.05 and lands on the first frame again.
  EXPECT_EQ(gif->frameIndexAt(0.05), 0u);
  EXPECT_EQ(gif->frameIndexAt(0.15), 1u);
  EXPECT_EQ(gif->frameIndexAt(0.35), 0u);  // looped
  // An image view plays it on the loop clock.
  auto view = View::make<ImageView>(Rect(0, 0, 10, 10));
  view->setImage(gif);
  EXPECT_EQ(view->currentFrameIndex(), 0u);
  // The test moves the loop clock itself, past the first frame's 0.1 s, so no real time has to
  // pass.
  loop_->advance(0.15);
  EXPECT_EQ(view->currentFrameIndex(), 1u);

  EXPECT_EQ(Image::fromData("not an image"), nullptr);
  EXPECT_EQ(Image::fromData(""), nullptr);
  ImagePtr faded = png->withAlpha(0.5);
  EXPECT_NEAR(faded->pixelAt(0, 0).a, 0.5, 0.01);
  // The green stays near 1 at half alpha, so pixelAt() gives colour that is not multiplied by
  // alpha.
  EXPECT_NEAR(faded->pixelAt(0, 0).g, 1, 0.02);
}

TEST_F(ImageTest, NamedImagesComeFromTheBundleAtTheScreenScale) {
  std::string dir = data_->path() + "/bundle";
  testsupport::writeText(dir + "/Info.plist",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                         "<string>test.app</string></dict></plist>");
  // The two variants differ in colour, so a sampled pixel tells which file was loaded: red for the
  // plain one, blue for @2x.
  testsupport::writeText(dir + "/home.png", encoded("png", 10, 10, 0xff0000ff));
  testsupport::writeText(dir + "/home@2x.png", encoded("png", 20, 20, 0x0000ffff));
  testsupport::writeText(dir + "/photo.jpg", encoded("jpeg", 6, 6, 0x00ff00ff));
  ASSERT_TRUE(Bundle::setMain(dir));
  ImagePtr home = Image::named("home");  // iphone8: scale 2
  ASSERT_TRUE(home);
  EXPECT_EQ(home->scale(), 2);
  // 20 pixels at scale 2 are 10 points, the same size as the plain file, so layout does not depend
  // on the variant chosen.
  EXPECT_EQ(home->size(), (Size{10, 10}));
  EXPECT_GT(home->pixelAt(5, 5).b, 0.9);
  // Found without its extension although it is a JPEG; the next line shows that a full file name
  // works as well.
  EXPECT_TRUE(Image::named("photo"));
  EXPECT_TRUE(Image::named("home.png"));
  EXPECT_EQ(Image::named("missing"), nullptr);
  EXPECT_EQ(Image::named("../outside"), nullptr);
}

TEST_F(ScreenTest, ProfilesModesAndRotation) {
  Screen& s = Screen::main();
  struct Case {
    const char* name;
    Size points;
    double scale;
    Size pixels;
    double statusBar;
  };
  // The mode size is the point size times the scale: 375 x 667 at 2 is 750 x 1334, and 375 x 812
  // at 3 is 1125 x 2436. The second profile stays active for the rest of the test.
  for (const Case& c :
       {Case{"iphone8", {375, 667}, 2, {750, 1334}, 20}, Case{"iphonex", {375, 812}, 3, {1125, 2436}, 44}}) {
    ASSERT_TRUE(s.setProfile(c.name));
    EXPECT_EQ(s.bounds().size, c.points) << c.name;
    EXPECT_EQ(s.scale(), c.scale) << c.name;
    EXPECT_EQ(s.currentModePixelSize(), c.pixels) << c.name;
    EXPECT_EQ(s.statusBarFrame().height(), c.statusBar) << c.name;
    EXPECT_EQ(window_->frame().size, c.points) << c.name;  // windows follow the profile
  }
  EXPECT_FALSE(s.setProfile("nokia"));
  // A refused name leaves the previous profile in place.
  EXPECT_EQ(s.profile().name, "iphonex");
  s.setReportsMode(false);
  // With reporting off the optional is empty rather than a zero size. It is switched on again
  // because the rotation check below reads the mode.
  EXPECT_FALSE(s.currentModePixelSize());
  s.setReportsMode(true);

  std::vector<std::int64_t> posted;
  NotificationCenter::defaultCenter().addObserver(
      this, Screen::kOrientationDidChangeNotification,
      [&](const Notification& n) { posted.push_back(n.object.asInteger()); });
  s.setOrientation(Orientation::LandscapeLeft);
  s.setOrientation(Orientation::LandscapeLeft);  // no change, no notice
  EXPECT_EQ(s.bounds().size, (Size{812, 375}));
  EXPECT_EQ(window_->frame().size, (Size{812, 375}));
  EXPECT_EQ(s.currentModePixelSize(), (Size{1125, 2436}));  // the mode does not turn
  EXPECT_EQ(s.safeAreaInsets().bottom, 20);
  EXPECT_EQ(s.statusBarFrame().height(), 0);
  s.setOrientation(Orientation::Portrait);
  EXPECT_EQ(s.safeAreaInsets().bottom, 34);
  // The notice carries the orientation as a number: 4 for landscape left, then 1 for portrait. The
  // repeated call adds nothing.
  EXPECT_EQ(posted, (std::vector<std::int64_t>{4, 1}));
  // The centre is shared and outlives this test, so a handler left behind would write to a list
  // that no longer exists.
  NotificationCenter::defaultCenter().removeObserver(this);
}
