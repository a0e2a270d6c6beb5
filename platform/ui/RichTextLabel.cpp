/*
 * Lays out runs of text and inline images with pango, to measure and to draw them. build() joins
 * the runs into one string, with a placeholder character and a shape attribute for each image that
 * has content, and works out how many rows show. The three measuring methods and the drawing
 * function each call build() afresh, so nothing is cached and they agree on rows and positions.
 * Measuring uses a context on a one-pixel surface, as only the layout is wanted.
 */
#include "platform/ui/RichTextLabel.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <limits>

#include "platform/ui/ViewRenderer.h"

namespace plat {

namespace {
constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC
}

void RichText::appendText(std::string text) {
  if (text.empty()) return;
  Run r;
  r.text = std::move(text);
  runs_.push_back(std::move(r));
}

void RichText::appendImage(ImagePtr image) {
  Run r;
  r.isAttachment = true;
  // A missing or empty image still adds a run, but one without content and of zero size, which
  // later steps skip.
  if (image && image->pixelWidth() > 0 && image->pixelHeight() > 0) {
    r.size = image->size();
    r.image = std::move(image);
  }
  runs_.push_back(std::move(r));
}

std::string RichText::plainText() const {
  std::string out;
  for (const Run& r : runs_) {
    if (!r.isAttachment)
      out += r.text;
    else if (r.image)
      out += kObjectReplacement;
  }
  return out;
}

namespace {

void drawShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
  // With doPath set, pango asks only for an outline, and an image has none to give.
  if (doPath || !attr->data) return;
  const auto* image = static_cast<const Image*>(attr->data);
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  // The rectangle is in pango units relative to the current point on the baseline, so a negative y
  // lies above the baseline.
  const PangoRectangle& r = attr->logical_rect;
  drawImageInRect(cr, *image,
                  Rect(x + static_cast<double>(r.x) / PANGO_SCALE, y + static_cast<double>(r.y) / PANGO_SCALE,
                       static_cast<double>(r.width) / PANGO_SCALE, static_cast<double>(r.height) / PANGO_SCALE));
}

// The label's text laid out: the pango layout, the rows it shows and where the
// attachments start (byte indexes).
struct Built {
  PangoLayout* layout = nullptr;
  int rows = 0;
  std::vector<int> attachmentIndexes;
  ~Built() {
    if (layout) g_object_unref(layout);
  }
};

// Each call makes a new context that the caller must destroy; the surface behind it is shared and
// lives as long as the program.
cairo_t* measuringContext() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  return cairo_create(surface);
}

void build(Built& out, cairo_t* cr, const RichTextLabel& label) {
  const auto& tl = label.textLayout();
  out.layout = pango_cairo_create_layout(cr);
  // Without a text layout the pango layout stays empty and rows stays 0, which callers can still
  // measure.
  if (!tl) return;
  const double fontSize = std::max(1.0, label.fontSize());
  PangoFontDescription* fd = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(fd, fontSize * PANGO_SCALE);
  pango_layout_set_font_description(out.layout, fd);
  pango_font_description_free(fd);

  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const RichText::Run& r : tl->text.runs()) {
    if (!r.isAttachment) {
      text += r.text;
      continue;
    }
    if (!r.image) continue;  // an attachment without content takes no room
    const int start = static_cast<int>(text.size());
    text += kObjectReplacement;
    // Centred on the middle of the text's lower-case letters above the baseline.
    const double middle = fontSize * 0.35;
    // At font size 20 the middle is 7 above the baseline, so an image 24 high starts at -7 - 12 =
    // -19 and reaches 5 below the baseline.
    PangoRectangle rect{0, static_cast<int>((-middle - r.size.height / 2) * PANGO_SCALE),
                        static_cast<int>(r.size.width * PANGO_SCALE), static_cast<int>(r.size.height * PANGO_SCALE)};
    // The attribute holds a bare pointer with no copy or destroy function, so the label's runs
    // must keep the image alive while the layout is in use.
    PangoAttribute* shape =
        pango_attr_shape_new_with_data(&rect, &rect, const_cast<Image*>(r.image.get()), nullptr, nullptr);
    // Indexes count UTF-8 bytes, and the placeholder takes three of them.
    shape->start_index = static_cast<guint>(start);
    shape->end_index = static_cast<guint>(text.size());
    pango_attr_list_insert(attrs, shape);
    out.attachmentIndexes.push_back(start);
  }
  pango_layout_set_text(out.layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_attributes(out.layout, attrs);
  pango_attr_list_unref(attrs);
  pango_cairo_context_set_shape_renderer(pango_layout_get_context(out.layout), drawShape, nullptr, nullptr);

  const Size box = tl->container.size;
  // A container without a width wraps at the label's own width; if that is 0 too, no width is set
  // and lines break only where the text itself does.
  const double width = box.width > 0 ? box.width : label.bounds().width();
  if (width > 0) pango_layout_set_width(out.layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(out.layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(out.layout, label.textAlignment() == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                         : label.textAlignment() == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                         : PANGO_ALIGN_LEFT);
  // Pango counts one line even for empty text, so leaving here is what keeps rows at 0.
  if (text.empty()) return;

  // Rows: the container's limit, the label's, and what fits in the height.
  int limit = std::numeric_limits<int>::max();
  if (tl->container.maximumNumberOfRows > 0) limit = tl->container.maximumNumberOfRows;
  if (label.numberOfLines() > 0) limit = std::min(limit, label.numberOfLines());
  const int total = pango_layout_get_line_count(out.layout);
  int fit = total;
  if (box.height > 0) {
    fit = 0;
    PangoLayoutIter* it = pango_layout_get_iter(out.layout);
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(it, nullptr, &logical);
      // With rows 20 high and a box of 50, the bottoms are 20, 40 and 60; 60 > 50.5 stops the
      // count at two. The first row counts even when it is too tall for the box, so some text
      // shows.
      if (static_cast<double>(logical.y + logical.height) / PANGO_SCALE > box.height + 0.5 && fit > 0) break;
      ++fit;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
  }
  out.rows = std::min({total, limit, fit});
  if (out.rows < total) {
    // Pango reads a negative height as a number of lines per paragraph, so -2 allows two lines
    // before the ellipsis.
    pango_layout_set_height(out.layout, -out.rows);
    pango_layout_set_ellipsize(
        out.layout, label.lineBreakMode() == LineBreakMode::TruncateTail ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_END);
    // Ellipsizing keeps the rows within the limit.
    out.rows = std::min(out.rows, pango_layout_get_line_count(out.layout));
  }
}

// The text's top in the label: centred vertically, as labels show text.
double textTop(const Built& b, const RichTextLabel& label) {
  // A text 20 high in a label of 44 starts at 12. A text taller than the label gives a negative
  // top and overhangs equally above and below.
  int w = 0, h = 0;
  pango_layout_get_size(b.layout, &w, &h);
  return (label.bounds().height() - static_cast<double>(h) / PANGO_SCALE) / 2;
}

}  // namespace

int RichTextLabel::rowCount() const {
  cairo_t* cr = measuringContext();
  Built b;
  build(b, cr, *this);
  cairo_destroy(cr);
  return b.rows;
}

std::vector<std::string> RichTextLabel::rowTexts() const {
  cairo_t* cr = measuringContext();
  Built b;
  build(b, cr, *this);
  std::vector<std::string> out;
  const char* text = pango_layout_get_text(b.layout);
  for (int i = 0; i < b.rows; ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(b.layout, i);
    // The line's start and length are in bytes, so they cut the UTF-8 text directly.
    if (line) out.emplace_back(text + line->start_index, static_cast<std::size_t>(line->length));
  }
  cairo_destroy(cr);
  return out;
}

std::vector<Rect> RichTextLabel::attachmentFrames() const {
  cairo_t* cr = measuringContext();
  Built b;
  build(b, cr, *this);
  std::vector<Rect> out;
  const double top = textTop(b, *this);
  std::size_t k = 0;
  // The conditional yields a temporary vector, a copy of the runs or an empty one, which the
  // reference keeps alive through the loop.
  const auto& runs = layout_ ? layout_->text.runs() : std::vector<RichText::Run>{};
  for (const RichText::Run& r : runs) {
    // Must skip the same runs as build(), or k would pair an image with another one's index.
    if (!r.isAttachment || !r.image) continue;
    const int index = b.attachmentIndexes[k++];
    int lineNo = 0, x = 0;
    pango_layout_index_to_line_x(b.layout, index, FALSE, &lineNo, &x);
    // Runs are in text order, so once one image falls past the shown rows the later ones do too.
    if (lineNo >= b.rows) break;
    PangoRectangle pos;
    pango_layout_index_to_pos(b.layout, index, &pos);
    PangoLayoutIter* it = pango_layout_get_iter(b.layout);
    for (int i = 0; i < lineNo; ++i) pango_layout_iter_next_line(it);
    // The baseline is measured from the layout's top, so textTop() is added to reach the label's
    // coordinates.
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
    pango_layout_iter_free(it);
    // The same factor as in build(); the two must change together or the frames would leave the
    // drawn images.
    const double middle = fontSize_ * 0.35;
    out.emplace_back(static_cast<double>(pos.x) / PANGO_SCALE, top + baseline - middle - r.size.height / 2,
                     r.size.width, r.size.height);
  }
  cairo_destroy(cr);
  return out;
}

void drawRichTextLabel(cairo_t* cr, const RichTextLabel& label) {
  // A fully transparent text colour hides the images as well, since nothing is drawn at all.
  if (!label.textLayout() || label.textColor().a <= 0) return;
  Built b;
  build(b, cr, label);
  if (b.rows == 0) return;
  Rect box = label.bounds();
  cairo_save(cr);
  // Clips to the bounds, as text taller than the label would otherwise spill over its edges.
  cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
  cairo_clip(cr);
  Color c = label.textColor();
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_move_to(cr, box.x(), box.y() + textTop(b, label));
  pango_cairo_show_layout(cr, b.layout);
  cairo_restore(cr);
}

}  // namespace plat
