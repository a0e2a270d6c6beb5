/*
 * Renders a ring and its progress arc with cairo into a bitmap and hands that to the image view as
 * its image. The setters for progress, colours, widths and frame store their value and then draw
 * the whole picture anew, at once, so several changes in a row cost one drawing each.
 */
#include "platform/ui/CircularProgressView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"

namespace plat {

CircularProgressView::CircularProgressView() { setContentMode(ContentMode::ScaleToFill); }

void CircularProgressView::setProgress(double p) {
  progress_ = std::clamp(p, 0.0, 1.0);
  redraw();
}
void CircularProgressView::setLineWidth(double w) {
  lineWidth_ = w;
  redraw();
}
void CircularProgressView::setRingWidth(double w) {
  ringWidth_ = w;
  redraw();
}
void CircularProgressView::setRingColor(Color c) {
  ringColor_ = c;
  redraw();
}
void CircularProgressView::setTintColor(Color c) {
  tint_ = c;
  redraw();
}
void CircularProgressView::setFrame(Rect frame) {
  // The base class goes first: redraw() takes the size from bounds().
  ImageView::setFrame(frame);
  redraw();
}

void CircularProgressView::redraw() {
  const double scale = Screen::main().scale();
  const int w = static_cast<int>(std::lround(bounds().width() * scale));
  const int h = static_cast<int>(std::lround(bounds().height() * scale));
  // Without at least one pixel each way there is nothing to draw, and the old image must not stay.
  if (w <= 0 || h <= 0) {
    setImage(nullptr);
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // From here on coordinates are in points, while the surface is counted in pixels.
  cairo_scale(cr, scale, scale);
  const double cx = bounds().width() / 2, cy = bounds().height() / 2;
  // A stroke lies half on each side of its path, so the wider one decides the inset: in 40 x 40
  // with widths 1 and 0.5 the radius is 20 - 0.5 = 19.5.
  const double radius = std::min(cx, cy) - std::max(lineWidth_, ringWidth_) / 2;
  if (radius > 0) {
    cairo_set_source_rgba(cr, ringColor_.r, ringColor_.g, ringColor_.b, ringColor_.a);
    cairo_set_line_width(cr, ringWidth_);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr);
    if (progress_ > 0) {
      cairo_set_source_rgba(cr, tint_.r, tint_.g, tint_.b, tint_.a);
      cairo_set_line_width(cr, lineWidth_);
      // With y pointing down, angles grow clockwise and -M_PI / 2 is the top; a progress of 0.25
      // ends at angle 0, on the right.
      cairo_arc(cr, cx, cy, radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * progress_);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  // Cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(s);
  Image::Frame f;
  f.width = w;
  f.height = h;
  f.pixels.resize(static_cast<std::size_t>(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because a surface row may be longer than w pixels. The surface can go only
  // after this.
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                f.pixels.data() + static_cast<std::size_t>(y) * w);
  cairo_surface_destroy(s);
  setImage(Image::fromFrames({std::move(f)}, scale));
}

}  // namespace plat
