/*
 * Carries out the drawing calls on a cairo context that the object borrows and does not destroy.
 * The path calls build up cairo's current path, which a fill, stroke, clip or clear then uses up.
 * Fill and stroke colours live in the object and become cairo's source just before painting, so
 * save() and restore() do not affect them.
 */
#include "platform/ui/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace plat {

namespace {
void source(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
}  // namespace

void GraphicsContext::save() { cairo_save(cr_); }
void GraphicsContext::restore() { cairo_restore(cr_); }
void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, w); }
void GraphicsContext::setRoundLineCap() { cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND); }
void GraphicsContext::setRoundLineJoin() { cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND); }
void GraphicsContext::setLineDash(double on, double off, double phase) {
  if (on <= 0) {
    cairo_set_dash(cr_, nullptr, 0, 0);
    return;
  }
  const double dashes[2] = {on, off};
  // With no gap length cairo gets a single value, which it uses for drawn and skipped parts alike:
  // on = 4 draws 4 and skips 4.
  cairo_set_dash(cr_, dashes, off > 0 ? 2 : 1, phase);
}

void GraphicsContext::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
void GraphicsContext::lineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }

void GraphicsContext::addArc(Point c, double radius, double start, double end) {
  // When the path has a current point, cairo joins it to the start of the arc with a straight
  // line.
  if (radius <= 0) return;
  cairo_arc(cr_, c.x, c.y, radius, start, end);
}

void GraphicsContext::addEllipseInRect(Rect r) {
  if (r.width() <= 0 || r.height() <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width() / 2, r.height() / 2);
  // Starts a separate figure, so no line runs from the current point to the ellipse. The unit
  // circle is stretched to r by the scale above; restoring before any stroke keeps the line width
  // even all round.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * G_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::closePath() { cairo_close_path(cr_); }

void GraphicsContext::fillPath() {
  source(cr_, fill_);
  cairo_fill(cr_);
}

void GraphicsContext::strokePath() {
  source(cr_, stroke_);
  cairo_stroke(cr_);
}

void GraphicsContext::fillAndStrokePath() {
  source(cr_, fill_);
  // Keeps the path for the stroke, which is painted second and so lies over the fill's edge.
  cairo_fill_preserve(cr_);
  source(cr_, stroke_);
  cairo_stroke(cr_);
}

void GraphicsContext::clip() { cairo_clip(cr_); }

void GraphicsContext::clearPath() {
  cairo_save(cr_);
  // The operator is set inside save and restore so that later drawing blends normally again.
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

ImagePtr GraphicsContext::drawImage(int width, int height, const std::function<void(GraphicsContext&)>& paint) {
  if (width < 1 || height < 1) return nullptr;
  Image::Frame frame;
  frame.width = width;
  frame.height = height;
  // Zero words are fully transparent pixels. The surface below draws straight into this buffer, so
  // the vector must not be resized while it exists.
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  GraphicsContext context(cr);
  // The context is valid only during this call; paint must not keep a reference to it.
  paint(context);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return Image::fromFrames({std::move(frame)});
}

void GraphicsContext::drawText(const std::string& text, Point at, double fontSize, Color color) {
  if (text.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  PangoFontDescription* fd = pango_font_description_from_string("Sans");
  // An absolute size is in the context's own units, so the font resolution does not scale it.
  pango_font_description_set_absolute_size(fd, fontSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  cairo_save(cr_);
  source(cr_, color);
  cairo_move_to(cr_, at.x, at.y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  g_object_unref(layout);
}

}  // namespace plat
