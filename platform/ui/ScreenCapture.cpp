/*
 * Produces one image of the whole screen, either through an installed capturer or, without one, by
 * compositing the view trees of the windows that are not hidden. capture picks the route and
 * passes the callback along or calls it at once; drawWindows does the compositing in pixels at the
 * screen's scale.
 */
#include "platform/ui/ScreenCapture.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {
ScreenCapture::Capturer& capturer() {
  // Built on first use, so a capturer can be set even during static initialisation.
  static ScreenCapture::Capturer c;
  return c;
}
}  // namespace

void ScreenCapture::setCapturer(Capturer c) { capturer() = std::move(c); }

void ScreenCapture::capture(Done done) {
  if (capturer()) {
    capturer()(std::move(done));
    return;
  }
  if (done) done(drawWindows());
}

ImagePtr ScreenCapture::drawWindows() {
  Screen& screen = Screen::main();
  const Rect b = screen.bounds();
  const double scale = screen.scale();
  const int width = static_cast<int>(b.width() * scale), height = static_cast<int>(b.height() * scale);
  Image::Frame frame;
  frame.width = width;
  frame.height = height;
  // Starts fully transparent. The cast comes before the multiplication so the product is not
  // computed in int.
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  // Each window drawn in turn, back to front, over what lies below it.
  for (const auto& w : Window::allWindows()) {
    if (w->isHidden()) continue;
    ImagePtr layer = renderViewTree(*w, scale);
    if (!layer || layer->frameCount() == 0) continue;
    const Image::Frame& f = layer->frame(0);
    const int ox = static_cast<int>(w->frame().x() * scale), oy = static_cast<int>(w->frame().y() * scale);
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const int dx = x + ox, dy = y + oy;
        // A window may lie partly off the screen; pixels outside the image are skipped.
        if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
        const std::uint32_t src = f.pixels[static_cast<std::size_t>(y) * f.width + x];
        std::uint32_t& dst = frame.pixels[static_cast<std::size_t>(dy) * width + dx];
        const std::uint32_t a = src >> 24;
        if (a == 255) {
          dst = src;
          continue;
        }
        // Premultiplied "over".
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const std::uint32_t s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
          // Alpha takes the same formula as the colours. With a = 128, s = 100 and d = 200 the
          // result is 100 + 200 * 127 / 255 = 199; the cap keeps a sum over 255 from spilling into
          // the next channel.
          result |= std::min<std::uint32_t>(255, s + d * (255 - a) / 255) << shift;
        }
        dst = result;
      }
    }
  }
  return Image::fromFrames({std::move(frame)}, scale);
}

}  // namespace plat
