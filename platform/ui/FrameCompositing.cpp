/*
 * Wraps the pixel vectors of bitmap frames in short-lived cairo surfaces and lets cairo's default
 * operator, source-over, blend into them. The result lands directly in the target frame, with no
 * copy back, and nothing is kept between calls.
 */
#include "platform/ui/FrameCompositing.h"

#include <cairo.h>

namespace plat {

namespace {

// A cairo surface over the frame's pixels (cairo's own layout); the frame
// outlives it.
cairo_surface_t* surfaceOf(const Image::Frame& f) {
  // Cairo takes a writable pointer even for a surface that is only read, as the source and the
  // mask are here.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(f.pixels.data()));
  // The stride of width * 4 holds because rows are packed without padding, one 32-bit word per
  // pixel.
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, f.width, f.height, f.width * 4);
}

bool sameSize(const Image::Frame& a, const Image::Frame& b) { return a.width == b.width && a.height == b.height; }

}  // namespace

void compositeOver(Image::Frame& target, const Image::Frame& source, const Image::Frame* mask) {
  if (!sameSize(target, source) || (mask && !sameSize(target, *mask))) return;
  cairo_surface_t* out = surfaceOf(target);
  cairo_surface_t* in = surfaceOf(source);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, in, 0, 0);
  if (mask) {
    cairo_surface_t* m = surfaceOf(*mask);
    cairo_mask_surface(cr, m, 0, 0);
    cairo_surface_destroy(m);
  } else {
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(in);
  // Finishes pending drawing, so the frame's words are complete once the function returns.
  cairo_surface_flush(out);
  cairo_surface_destroy(out);
}

void fillOver(Image::Frame& target, const Color& colour) {
  cairo_surface_t* out = surfaceOf(target);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  cairo_surface_destroy(out);
}

}  // namespace plat
