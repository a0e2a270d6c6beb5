// The desktop window: web widgets follow their views, native views above a web
// view stay visible over the page, and the screenshot shows both.
#include <cairo.h>

#include <cstring>

#include "platform/gtk/GtkAppWindow.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace e2e {
namespace {

// Reads one pixel as 0xRRGGBB. The surface must hold four bytes per pixel, and x and y count image
// pixels, not points. Rows are found through the stride because cairo may pad them. Copying into a
// native 32-bit word gives the colour in the same order on any byte order, and the mask drops the
// top byte, which is alpha or unused.
std::uint32_t pixelAt(cairo_surface_t* png, int x, int y) {
  cairo_surface_flush(png);
  const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  return argb & 0xffffff;
}

TEST_F(GtkWebTest, TheWindowPlacesWebWidgetsAndPaintsNativeViewsAboveThem) {
  // The profile comes first because the window takes its size and scale from the screen.
  ASSERT_TRUE(Screen::main().setProfile("iphone8"));
  gtk::GtkAppWindow shown(Screen::main().bounds().size, Screen::main().scale(), "test");
  auto window = Window::make();
  window->setBackgroundColor(Color::white());
  // The content starts 20 points down, which leaves a strip of bare window background above it.
  // Everything inside it is shifted by the same 20 points in window coordinates.
  auto content = View::make(Rect(0, 20, 375, 647));
  window->addSubview(content);
  auto web = std::static_pointer_cast<gtk::GtkWebView>(WebView::create(Rect(0, 0, 375, 600)));
  web->setNavigationDelegate(recorder_);
  content->addSubview(web);
  auto banner = View::make(Rect(0, 100, 375, 50));  // above the page in the tree
  banner->setBackgroundColor(Color::rgb(0xcc2222));
  content->addSubview(banner);
  auto hiddenWeb = std::static_pointer_cast<gtk::GtkWebView>(WebView::create(Rect(0, 0, 100, 100)));
  hiddenWeb->setHidden(true);
  content->addSubview(hiddenWeb);
  window->makeKeyAndVisible();
  shown.present();

  web->loadHTMLString("<!DOCTYPE html><html style='background:#2d6cdf'></html>", "http://127.0.0.1/");
  ASSERT_TRUE(waitFor([&] { return recorder_->finished >= 1; }));
  // A condition that is never true makes this a plain wait of 0.3 seconds. A finished load does
  // not yet mean the page has been painted.
  waitFor([] { return false; }, 0.3);
  shown.sync();
  GtkWidget* widget = web->widget();
  EXPECT_TRUE(gtk_widget_get_visible(widget));
  // Either state will do for a hidden web view: a widget that is not visible, or one that has no
  // parent.
  EXPECT_FALSE(gtk_widget_get_visible(hiddenWeb->widget()) && gtk_widget_get_parent(hiddenWeb->widget()));
  // The widget's own origin is translated into the window's coordinates. It lands at y 20, the
  // content's offset plus the web view's 0.
  graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
  ASSERT_TRUE(gtk_widget_compute_point(widget, GTK_WIDGET(shown.window()), &origin, &at));
  EXPECT_EQ(at.y, 20);
  EXPECT_EQ(gtk_widget_get_width(widget), 375);

  testsupport::TempDir tmp;
  bool written = false;
  shown.saveScreenshot(tmp.file("w.png"), [&](bool ok, std::string) { written = ok; });
  ASSERT_TRUE(waitFor([&] { return written; }));
  cairo_surface_t* png = cairo_image_surface_create_from_png(tmp.file("w.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 750);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1334);
  // The picture has two pixels to a point. Pixel (20, 20) is point (10, 10), above the content.
  // Pixel (20, 500) is point (10, 250), below the banner, which covers 120 to 170 in the window.
  // Pixel (20, 280) is point (10, 140), inside the banner.
  EXPECT_EQ(pixelAt(png, 20, 20), 0xffffffu);   // the window's own background
  EXPECT_EQ(pixelAt(png, 20, 500), 0x2d6cdfu);  // the page
  EXPECT_EQ(pixelAt(png, 20, 280), 0xcc2222u);  // the native view over the page
  cairo_surface_destroy(png);

  // Taken out of the window, the page's widget goes away.
  web->removeFromSuperview();
  shown.sync();
  EXPECT_FALSE(gtk_widget_get_visible(widget));
}

// Frames the window's frame clock ran its update phase for: one per tick of
// the window's frame callback.
struct TickCounter {
  // The window must have been presented, since an unrealized widget has no frame clock. The
  // handler is given the address of ticks, so the counter must stay in place while it is
  // connected.
  explicit TickCounter(gtk::GtkAppWindow& w) : clock(gtk_widget_get_frame_clock(GTK_WIDGET(w.window()))) {
    if (clock) id = g_signal_connect_swapped(clock, "update", G_CALLBACK(+[](int* n) { ++*n; }), &ticks);
  }
  // Declared after the window in the test, the counter is destroyed first and disconnects while
  // the window still exists.
  ~TickCounter() {
    if (clock && id) g_signal_handler_disconnect(clock, id);
  }
  GdkFrameClock* clock;
  gulong id = 0;
  int ticks = 0;
};

TEST_F(GtkWebTest, AnAnimationNoOneCanSeeTakesNoFramesUntilItsViewCanBeSeen) {
  ASSERT_TRUE(Screen::main().setProfile("iphone8"));
  gtk::GtkAppWindow shown(Screen::main().bounds().size, Screen::main().scale(), "test");
  auto window = Window::make();
  window->setBackgroundColor(Color::white());
  window->makeKeyAndVisible();
  shown.present();
  // Lets the frames of the first presentation pass, so that they are not counted below.
  waitFor([] { return false; }, 0.3);
  TickCounter counter(shown);
  ASSERT_TRUE(counter.clock);

  struct Case {
    const char* name;
    std::function<void(View&, View&)> hide, show;  // the holder and the box
  };
  // Each pair takes the box out of sight in another way and undoes it: on the box itself, through
  // its parent's alpha, or by detaching the parent. The local holder pointer keeps the detached
  // view alive until it is added again.
  const Case cases[] = {
      {"hidden", [](View&, View& box) { box.setHidden(true); }, [](View&, View& box) { box.setHidden(false); }},
      {"inside a transparent view", [](View& holder, View&) { holder.setAlpha(0); },
       [](View& holder, View&) { holder.setAlpha(1); }},
      {"out of the window", [](View& holder, View&) { holder.removeFromSuperview(); },
       [&](View& holder, View&) { window->addSubview(holder.shared_from_this()); }},
  };
  for (const Case& c : cases) {
    auto holder = View::make(Rect(0, 0, 375, 667));
    auto box = View::make(Rect(0, 100, 50, 50));
    box->setBackgroundColor(Color::rgb(0xcc2222));
    holder->addSubview(box);
    window->addSubview(holder);
    c.hide(*holder, *box);
    waitFor([] { return false; }, 0.1);
    AnimationOptions linear;
    linear.curve = AnimationCurve::Linear;
    bool finished = false;
    // The 1.2 seconds outlast the 0.4 hidden and the 0.3 shown, so the box should still be moving
    // when the second count is taken.
    animate(
        1.2, linear, [&] { box->setFrame(Rect(300, 100, 50, 50)); }, [&](bool f) { finished = f; });
    counter.ticks = 0;
    waitFor([] { return false; }, 0.4);
    // The change itself asks for a frame; the frames of the move do not come.
    EXPECT_LE(counter.ticks, 2) << c.name;
    c.show(*holder, *box);
    counter.ticks = 0;
    waitFor([] { return false; }, 0.3);
    // At 60 frames a second 0.3 seconds hold about 18 frames, so 8 leaves room for a slow machine
    // yet is far above the 2 allowed while hidden.
    EXPECT_GE(counter.ticks, 8) << c.name << ": in view it moves frame by frame";
    // The completion writes to a local of this round by reference, so the round waits for it
    // before going on.
    ASSERT_TRUE(waitFor([&] { return finished; }, 3)) << c.name;
    holder->removeFromSuperview();
  }
}

}  // namespace
}  // namespace e2e
