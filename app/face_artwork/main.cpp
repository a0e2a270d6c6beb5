// Draws the face screens' pictures into a folder of the bundle (build step):
// "facecover" (a white cover over the whole screen with a round hole for the
// camera picture at (125, 334, 500, 500) of its 750 x 1334 pixels), "success"
// (a tick in an orange disc), "close" (a cross) and "warning" (an exclamation
// mark in an orange triangle).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kOrange[3] = {246 / 255.0, 166 / 255.0, 35 / 255.0};

bool draw(const std::string& path, int width, int height, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "face artwork: cannot write %s\n", path.c_str());
  return ok;
}

void orange(cairo_t* cr) { cairo_set_source_rgb(cr, kOrange[0], kOrange[1], kOrange[2]); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = draw(dir + "/facecover.png", 750, 1334, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The hole: everything inside the circle of the viewfinder rectangle is clear.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 125 + 250, 334 + 250, 250, 0, 2 * M_PI);
    cairo_fill(cr);
  });
  ok = draw(dir + "/success.png", 57, 57, [](cairo_t* cr) {
    orange(cr);
    cairo_arc(cr, 28.5, 28.5, 27, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 16, 29);
    cairo_line_to(cr, 25, 38);
    cairo_line_to(cr, 42, 20);
    cairo_stroke(cr);
  }) && ok;
  ok = draw(dir + "/close.png", 30, 30, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 7, 7);
    cairo_line_to(cr, 23, 23);
    cairo_move_to(cr, 23, 7);
    cairo_line_to(cr, 7, 23);
    cairo_stroke(cr);
  }) && ok;
  ok = draw(dir + "/warning.png", 27, 27, [](cairo_t* cr) {
    orange(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 13.5, 2);
    cairo_line_to(cr, 26, 25);
    cairo_line_to(cr, 1, 25);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 13.5, 9);
    cairo_line_to(cr, 13.5, 17);
    cairo_stroke(cr);
    cairo_arc(cr, 13.5, 21.5, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
  }) && ok;
  return ok ? 0 : 1;
}
