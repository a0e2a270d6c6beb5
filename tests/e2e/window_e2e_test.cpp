// The desktop window: web widgets follow their views, native views above a web
// view stay visible over the page, and the screenshot shows both.
#include <cairo.h>

#include <cstring>

#include "platform/gtk/GtkAppWindow.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace e2e {
namespace {

std::uint32_t pixelAt(cairo_surface_t* png, int x, int y) {
  cairo_surface_flush(png);
  const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  return argb & 0xffffff;
}

TEST_F(GtkWebTest, TheWindowPlacesWebWidgetsAndPaintsNativeViewsAboveThem) {
  ASSERT_TRUE(Screen::main().setProfile("iphone8"));
  gtk::GtkAppWindow shown(Screen::main().bounds().size, Screen::main().scale(), "test");
  auto window = Window::make();
  window->setBackgroundColor(Color::white());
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
  waitFor([] { return false; }, 0.3);
  shown.sync();
  GtkWidget* widget = web->widget();
  EXPECT_TRUE(gtk_widget_get_visible(widget));
  EXPECT_FALSE(gtk_widget_get_visible(hiddenWeb->widget()) && gtk_widget_get_parent(hiddenWeb->widget()));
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
  EXPECT_EQ(pixelAt(png, 20, 20), 0xffffffu);   // the window's own background
  EXPECT_EQ(pixelAt(png, 20, 500), 0x2d6cdfu);  // the page
  EXPECT_EQ(pixelAt(png, 20, 280), 0xcc2222u);  // the native view over the page
  cairo_surface_destroy(png);

  // Taken out of the window, the page's widget goes away.
  web->removeFromSuperview();
  shown.sync();
  EXPECT_FALSE(gtk_widget_get_visible(widget));
}

}  // namespace
}  // namespace e2e
