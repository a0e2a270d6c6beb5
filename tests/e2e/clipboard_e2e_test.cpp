// The desktop clipboard's image: what the shell puts there is offered to other
// applications as PNG, reads back with its pixels, and a text set after it
// replaces it.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/gtk/GtkDevice.h"
#include "tests/e2e/SystemClipboard.h"

namespace {

TEST(ClipboardEndToEnd, AnImageGoesOutAsPngAndReadsBackWithItsPixels) {
  ASSERT_TRUE(gtk_init_check());
  plat::Image::Frame f;
  f.width = 5;
  f.height = 3;
  f.pixels.assign(15, 0xff2050a0u);
  f.pixels[7] = 0xffffffffu;
  plat::gtk::GtkClipboard clipboard;
  clipboard.setImage(plat::Image::fromFrames({f}));
  GdkContentFormats* formats = gdk_clipboard_get_formats(gdk_display_get_clipboard(gdk_display_get_default()));
  EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, "image/png"));

  bool done = false;
  plat::ImagePtr read;
  clipboard.readImage([&](plat::ImagePtr image) {
    read = std::move(image);
    done = true;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->pixelWidth(), 5);
  ASSERT_EQ(read->pixelHeight(), 3);
  EXPECT_EQ(read->frame(0).pixels[0], 0xff2050a0u);
  EXPECT_EQ(read->frame(0).pixels[7], 0xffffffffu);

  clipboard.setText("after");
  EXPECT_EQ(e2e::systemClipboardText().value_or("<none>"), "after");
}

}  // namespace
