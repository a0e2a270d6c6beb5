/*
 * Checks the view renderer by drawing small trees into memory or a PNG and reading single pixels
 * back. The first two tests draw a whole tree at once and cover fills, borders, alpha, clipping,
 * transforms, images, text and button states. The last one draws the same tree three times, once
 * for each layer around its two visible web views, and checks both the pixels and the list of
 * views reported for that layer. Probe points are given in the root view's coordinates, so a
 * nested view's position must have its parents' origins added first.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace {

// A plain view that differs from its base just in the kind it reports, which is enough for the
// renderer to treat it as a web view. No page or web backend is needed.
struct WebStandIn : View {
  using View::View;
  const char* kind() const override { return "WebView"; }
};

// Packs one colour into 32-bit ARGB with premultiplied channels, rounding to the nearest step.
// Opaque {1, 0, 1, 1} becomes 0xFFFF00FF; red at alpha 0.5 would give 128 for both alpha and red,
// since 0.5 * 255 + 0.5 is cut to 128.
ImagePtr solidImage(int w, int h, Color c) {
  Image::Frame f;
  f.width = w;
  f.height = h;
  auto ch = [&](double v) { return static_cast<std::uint32_t>(v * c.a * 255 + 0.5); };
  std::uint32_t px = (static_cast<std::uint32_t>(c.a * 255 + 0.5) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
  f.pixels.assign(static_cast<std::size_t>(w) * h, px);
  return Image::fromFrames({f});
}

// Takes the probe in view points and multiplies by the scale to find the pixel, cutting off the
// fraction: x 10.5 at scale 2 reads pixel 21. The tolerance of 0.03 allows about 7 of 255 steps
// for rounding and blending.
void expectColor(const Image& img, double x, double y, Color want, double scale, const char* what) {
  Color got = img.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
  EXPECT_NEAR(got.r, want.r, 0.03) << what;
  EXPECT_NEAR(got.g, want.g, 0.03) << what;
  EXPECT_NEAR(got.b, want.b, 0.03) << what;
  EXPECT_NEAR(got.a, want.a, 0.03) << what;
}

}  // namespace

TEST(ViewRenderer, DrawsASmallTreeIntoAPng) {
  testsupport::TempDir dir;
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white = Color::white(), yellow{1, 1, 0, 1};
  auto root = View::make(Rect(0, 0, 120, 100));
  root->setBackgroundColor(white);
  auto box = View::make(Rect(10, 10, 30, 30));
  box->setBackgroundColor(red);
  // The border covers the outer 2 points of the box, so the probe at x 10.5 meets blue and the one
  // at the centre meets red.
  box->setBorder(2, blue);
  auto half = View::make(Rect(50, 10, 30, 30));
  half->setBackgroundColor(blue);
  half->setAlpha(0.5);
  auto round = View::make(Rect(90, 10, 30, 30));
  round->setBackgroundColor(red);
  // Half of the 30-point side, which turns the square into a circle around (105, 25). The probe at
  // (90.5, 10.5) is about 20.5 points from that centre, outside the radius, and shows the root's
  // white.
  round->setCornerRadius(15);
  auto hidden = View::make(Rect(10, 50, 20, 20));
  hidden->setBackgroundColor(red);
  hidden->setHidden(true);
  auto web = View::make<WebStandIn>(Rect(40, 50, 20, 20));
  web->setBackgroundColor(yellow);
  auto inWeb = View::make(Rect(0, 0, 20, 20));
  // Fills the whole web view in red, so the yellow expected at (50, 60) proves that subviews of a
  // web view are left out of this drawing.
  inWeb->setBackgroundColor(red);
  web->addSubview(inWeb);
  auto image = View::make<ImageView>(Rect(70, 50, 20, 20));
  // The image goes through PNG encoding and decoding on its way in, so this covers both directions
  // as well as the stretching from 2 x 2 to 20 x 20.
  image->setImage(Image::fromData(solidImage(2, 2, {1, 0, 1, 1})->pngData()));
  // Scaled by 2 about its centre (100, 80): covers 95..105 x 75..85.
  auto scaled = View::make(Rect(97.5, 77.5, 5, 5));
  scaled->setBackgroundColor(blue);
  scaled->setTransform(Transform::scale(2, 2));
  // Clipping: the child sticks out of its parent and is cut at the edge.
  auto clip = View::make(Rect(10, 75, 20, 20));
  clip->setClipsToBounds(true);
  // In root coordinates the child spans x 20 to 60 and its parent ends at 30, hence blue at 25 and
  // white at 35.
  auto sticking = View::make(Rect(10, 0, 40, 20));
  sticking->setBackgroundColor(blue);
  clip->addSubview(sticking);
  // The ViewPtr conversions give the braced list one element type; without them the loop could not
  // deduce it.
  for (auto& v : {box, half, round, hidden, ViewPtr(web), ViewPtr(image), scaled, clip}) root->addSubview(v);

  const double scale = 2;
  std::string path = dir.file("tree.png");
  ASSERT_TRUE(writeViewTreePng(*root, scale, path));
  ImagePtr png = Image::fromFile(path, 1);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixelWidth(), 240);
  EXPECT_EQ(png->pixelHeight(), 200);

  expectColor(*png, 25, 25, red, scale, "box fill");
  expectColor(*png, 10.5, 25, blue, scale, "box border");
  expectColor(*png, 65, 25, {0.5, 0.5, 1, 1}, scale, "half-transparent blue over white");
  expectColor(*png, 105, 25, red, scale, "round centre");
  expectColor(*png, 90.5, 10.5, white, scale, "round corner left out");
  expectColor(*png, 20, 60, white, scale, "hidden view not drawn");
  expectColor(*png, 50, 60, yellow, scale, "web view: background only");
  expectColor(*png, 80, 60, {1, 0, 1, 1}, scale, "image stretched over its view");
  // The point (96, 76) is outside the untransformed frame, which starts at (97.5, 77.5), but
  // inside the scaled area.
  expectColor(*png, 96, 76, blue, scale, "scaled view reaches past its frame");
  expectColor(*png, 25, 80, blue, scale, "child inside the clip");
  expectColor(*png, 35, 80, white, scale, "child cut at the clip");
}

TEST(ViewRenderer, DrawsLabelTextAndButtonStates) {
  auto root = View::make(Rect(0, 0, 200, 100));
  root->setBackgroundColor(Color::white());
  auto label = View::make<Label>(Rect(0, 0, 200, 50));
  label->setText("MMMMMMMM");
  label->setFont(30, true);
  label->setTextColor(Color::black());
  label->setTextAlignment(TextAlignment::Center);
  auto button = View::make<Button>(Rect(0, 50, 200, 50));
  // Green for the normal state and blue for the selected one, so the pixel at the button's centre,
  // (100, 75), tells which image was drawn.
  button->setImage(solidImage(20, 20, {0, 1, 0, 1}));
  button->setImage(solidImage(20, 20, {0, 0, 1, 1}), ControlSelected);
  root->addSubview(label);
  root->addSubview(button);

  // Counts pixels with little red in rows y0 up to but not including y1. Green and blue count as
  // dark too, so the range must stop at 50, where the button begins.
  auto darkPixels = [](const Image& img, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.pixelWidth(); ++x)
        if (img.pixelAt(x, y).r < 0.5) ++n;
    return n;
  };
  ImagePtr shot = renderViewTree(*root, 1);
  ASSERT_TRUE(shot);
  EXPECT_GT(darkPixels(*shot, 0, 50), 200);  // the text is drawn
  Color normal = shot->pixelAt(100, 75);
  EXPECT_GT(normal.g, 0.9);
  button->setSelected(true);
  // A shot is a finished bitmap and does not follow the view, so the new state needs a new
  // drawing.
  shot = renderViewTree(*root, 1);
  Color selected = shot->pixelAt(100, 75);
  EXPECT_GT(selected.b, 0.9);
  EXPECT_LT(selected.g, 0.1);
}

// The tree cut into layers at its web views, as the desktop window stacks them:
// each layer holds exactly what is painted between two pages, and names the
// views that show in it (a frame redraws only the layers showing a changed view).
TEST(ViewRenderer, CutsTheTreeIntoLayersAtItsWebViews) {
  const Color white = Color::white(), red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, clear = Color::clear();
  auto root = View::make(Rect(0, 0, 100, 40));
  root->setBackgroundColor(white);
  auto below = View::make(Rect(0, 0, 10, 10));  // before the first page
  below->setBackgroundColor(red);
  root->addSubview(below);
  auto holder = View::make(Rect(20, 0, 80, 40));  // holds both pages and a bar between them
  holder->setBorder(1, blue);                     // its border is painted after its subviews
  root->addSubview(holder);
  auto first = View::make<WebStandIn>(Rect(0, 0, 20, 20));
  first->setBackgroundColor(green);
  holder->addSubview(first);
  auto hiddenPage = View::make<WebStandIn>(Rect(0, 0, 20, 20));  // not reached: no cut
  hiddenPage->setHidden(true);
  holder->addSubview(hiddenPage);
  // Nested positions shift by the holder's x of 20: the bar lies at x 50 to 60 of the root, the
  // first page at 20 to 40 and the second at 70 to 90.
  auto bar = View::make(Rect(30, 10, 10, 10));  // between the two pages
  bar->setBackgroundColor(red);
  holder->addSubview(bar);
  auto second = View::make<WebStandIn>(Rect(50, 0, 20, 20));
  holder->addSubview(second);
  auto progress = View::make(Rect(0, 0, 20, 2));  // inside the page's web view: over the page
  progress->setBackgroundColor(blue);
  second->addSubview(progress);
  auto top = View::make(Rect(0, 30, 10, 10));  // above everything
  top->setBackgroundColor(blue);
  root->addSubview(top);

  // Clear means the layer paints nothing at that point, so each probe also checks that a view does
  // not leak into a neighbouring layer.
  struct Probe {
    double x, y;
    Color layers[3];  // what each layer shows there
    const char* what;
  };
  const Probe probes[] = {
      {50, 35, {white, clear, clear}, "the root's background, under everything"},
      {5, 5, {red, clear, clear}, "a view before the first page"},
      {25, 5, {green, clear, clear}, "the first page's own background, under its page"},
      {55, 15, {white, red, clear}, "a view between the pages"},
      {20.5, 39.5, {white, clear, blue}, "the holder's border, after its pages"},
      {5, 35, {white, clear, blue}, "a view after the last page"},
      {75, 1, {white, clear, blue}, "a view inside the last page's web view"},
  };
  // The views whose change each layer shows: the ancestors of what it paints
  // too, and a web view in the layers on both sides of its page.
  struct Shows {
    const View* view;
    bool in[3];
    const char* what;
  };
  const Shows shows[] = {
      {root.get(), {true, true, true}, "the root"},
      {below.get(), {true, false, false}, "a view before the first page"},
      {holder.get(), {true, true, true}, "the pages' holder"},
      {first.get(), {true, true, false}, "the first page"},
      {hiddenPage.get(), {false, false, false}, "a hidden page"},
      {bar.get(), {false, true, false}, "a view between the pages"},
      {second.get(), {false, true, true}, "the last page"},
      {progress.get(), {false, false, true}, "a view inside the last page's web view"},
      {top.get(), {false, false, true}, "a view after the last page"},
  };
  for (int layer = 0; layer < 3; ++layer) {
    // A new cairo image surface starts fully transparent, so whatever is found in it was painted
    // by this layer alone.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40);
    cairo_t* cr = cairo_create(s);
    // Counts pages during one drawing and must start at 0 for each layer. With two visible pages
    // the counts are 1, 2 and 2: layer 0 ends at the first page, layer 1 at the second, and the
    // last finds no third.
    int seen = 0;
    std::vector<const View*> shown;
    drawViewTreeLayer(cr, *root, layer, seen, &shown);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; it has to be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(s);
    EXPECT_EQ(seen, std::min(layer + 1, 2)) << "pages reached while drawing layer " << layer;
    for (const Shows& v : shows) {
      const bool listed = std::find(shown.begin(), shown.end(), v.view) != shown.end();
      EXPECT_EQ(listed, v.in[layer]) << v.what << " listed in layer " << layer;
    }
    for (const Probe& p : probes) {
      // The stride is in bytes, so the row offset is added to the byte pointer before the cast and
      // the column is indexed afterwards in 32-bit pixels. The point (20.5, 39.5) reads row 39,
      // column 20.
      const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(
          cairo_image_surface_get_data(s) +
          static_cast<int>(p.y) * cairo_image_surface_get_stride(s))[static_cast<int>(p.x)];
      const Color want = p.layers[layer];
      const auto channel = [&](int shift) { return ((px >> shift) & 0xff) / 255.0; };
      EXPECT_NEAR(channel(24), want.a, 0.02) << p.what << ", layer " << layer;
      // ARGB32 stores colours already multiplied by alpha, so the wanted value is multiplied as
      // well; a clear pixel is then 0 throughout.
      EXPECT_NEAR(channel(16), want.r * want.a, 0.02) << p.what << ", layer " << layer;
      EXPECT_NEAR(channel(0), want.b * want.a, 0.02) << p.what << ", layer " << layer;
    }
    // The pixels read above belong to the surface, so it is released after the last probe.
    cairo_surface_destroy(s);
  }
}
