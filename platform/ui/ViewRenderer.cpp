/*
 * Paints a view tree with cairo and Pango, into a context given by the caller or into an image
 * made here. drawView does the work by recursion: shadow, background, content, subviews and
 * border, in the view's own coordinates between a save and a restore. renderSurface lays the tree
 * out first and feeds both the PNG and the Image output. When a tree is painted in layers around
 * web pages, a shared count of the web views passed decides which views paint in a given run.
 * measureText builds its layout with the same makeLayout as drawing, so that sizes agree.
 */
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/AppFolders.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace plat {

namespace {

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, Rect r, double radius) {
  // Limits the radius to half the shorter side: 15 in a box of 40 by 20 becomes 10, which gives
  // round ends.
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The caller releases the layout with g_object_unref. Without a positive width the line limit has
// no effect and the text keeps its natural width. With one, 1 gives a single line with an
// ellipsis, a larger number wraps up to that many lines per paragraph, and 0 or less wraps without
// limit or ellipsis.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, double fontSize, bool bold, double width, int lines,
                        TextAlignment align) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(fd, fontSize * PANGO_SCALE);
  if (bold) pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (lines == 1) {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      pango_layout_set_height(layout, 0);
    } else if (lines > 1) {
      pango_layout_set_height(layout, -lines);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
  }
  pango_layout_set_alignment(layout, align == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                     : align == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
  return layout;
}

// Text in a box, vertically centred as labels and buttons show it.
void drawText(cairo_t* cr, const std::string& text, Rect box, double fontSize, bool bold, Color color, int lines,
              TextAlignment align) {
  if (text.empty() || box.width() <= 0 || color.a <= 0) return;
  PangoLayout* layout = makeLayout(cr, text, fontSize, bold, box.width(), lines, align);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  double th = static_cast<double>(h) / PANGO_SCALE;
  cairo_save(cr);
  cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
  cairo_clip(cr);
  setColor(cr, color);
  // A text 16 high in a box of 40 starts 12 down. Text taller than the box gets a negative offset
  // and loses as much above as below to the clip.
  cairo_move_to(cr, box.x(), box.y() + (box.height() - th) / 2);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

void drawImage(cairo_t* cr, const Image& img, std::size_t frameIndex, Rect box, ContentMode mode, double dim = 1) {
  if (box.width() <= 0 || box.height() <= 0 || frameIndex >= img.frameCount()) return;
  const Image::Frame& f = img.frame(frameIndex);
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, f.width);
  // The frame's pixels lie row against row without padding, so they can be lent to cairo only if
  // it wants exactly four bytes per pixel.
  if (stride != f.width * 4) return;
  // cairo does not copy the pixels, so the image must outlive the surface. As a source they are
  // only read, which allows the const_cast.
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(f.pixels.data())),
                                          CAIRO_FORMAT_ARGB32, f.width, f.height, stride);
  Rect r = imageRectInBox(img.size(), box, mode);
  cairo_save(cr);
  cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
  cairo_clip(cr);
  cairo_translate(cr, r.x(), r.y());
  cairo_scale(cr, r.width() / f.width, r.height() / f.height);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  // With dim 0.7, black at 0.3 goes over the image, so an opaque channel value of 200 ends at 140.
  if (dim < 1) {
    // Darken the image's own pixels only.
    cairo_set_source_rgba(cr, 0, 0, 0, 1 - dim);
    cairo_mask_surface(cr, s, 0, 0);
  }
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void drawContent(cairo_t* cr, View& v, Rect b) {
  // The first type that fits decides; a view that fits none of them has no content of its own.
  if (auto* label = dynamic_cast<Label*>(&v)) {
    drawText(cr, label->text(), b, label->fontSize(), label->isBold(), label->textColor(), label->numberOfLines(),
             label->textAlignment());
  } else if (auto* button = dynamic_cast<Button*>(&v)) {
    Rect content = button->contentRectForBounds(b);
    if (ImagePtr img = button->currentImage()) {
      double dim = button->isHighlighted() && button->adjustsImageWhenHighlighted() ? 0.7 : 1;
      drawImage(cr, *img, 0, button->imageRectForContentRect(content), button->imageContentMode(), dim);
    }
    drawText(cr, button->currentTitle(), button->titleRectForContentRect(content), button->fontSize(), button->isBold(),
             button->currentTitleColor(), 1, button->titleAlignment());
  } else if (auto* iv = dynamic_cast<ImageView*>(&v)) {
    if (iv->image()) {
      drawImage(cr, *iv->image(), iv->currentFrameIndex(), b, iv->contentMode());
      // A playing image shows its next frame in the next drawing.
      if (iv->image()->isAnimated()) View::setNeedsDisplay(iv);
    }
  } else if (auto* drawn = dynamic_cast<DrawingView*>(&v)) {
    cairo_save(cr);
    GraphicsContext context(cr);
    drawn->draw(context, b);
    cairo_restore(cr);
  } else if (auto* rich = dynamic_cast<RichTextLabel*>(&v)) {
    drawRichTextLabel(cr, *rich);
  } else if (auto* field = dynamic_cast<TextField*>(&v)) {
    Rect box(b.x() + 6, b.y(), b.width() - 12, b.height());
    bool placeholder = field->text().empty();
    drawText(cr, placeholder ? field->placeholder() : field->text(), box, field->fontSize(), false,
             placeholder ? Color{0.7, 0.7, 0.7, 1} : field->textColor(), 1, TextAlignment::Left);
  }
}

// Which part of a tree is painted: everything (no layering), or only what lies
// between the web views numbered `wanted` and `wanted + 1` in painting order.
struct Layering {
  int wanted = 0;
  int& seen;
  std::vector<const View*>* shown = nullptr;
  bool paints() const { return seen == wanted; }
};

// A window draws when asked for explicitly even while hidden (screenshots).
void drawView(cairo_t* cr, View& v, bool root = false, Layering* layer = nullptr) {
  bool windowRoot = root && std::strcmp(v.kind(), "Window") == 0;
  // What an animation shows at this moment, else the view's own values.
  const Presentation p = v.presentation();
  // Hidden or fully faded views leave with their whole subtree before any counting, so web views
  // in them take no layer number.
  if ((v.isHidden() && !windowRoot) || p.alpha <= 0.001) return;
  // Past the wanted layer nothing more of it is painted.
  if (layer && layer->seen > layer->wanted) return;
  const bool paints = !layer || layer->paints();
  // Its subtree reaches the wanted layer when the layer's painting runs
  // during it: it started inside the layer or reaches a web view that opens it.
  const int seenBefore = layer ? layer->seen : 0;
  Rect f = p.frame;
  Transform t = p.transform;
  cairo_save(cr);
  // Frame position, then the transform about the frame's centre.
  cairo_translate(cr, f.midX() + t.tx, f.midY() + t.ty);
  // A scale of zero would make the matrix singular and put the context into an error state, ending
  // all further drawing on it.
  cairo_scale(cr, t.scaleX == 0 ? 1e-6 : t.scaleX, t.scaleY == 0 ? 1e-6 : t.scaleY);
  cairo_translate(cr, -f.width() / 2, -f.height() / 2);
  bool group = p.alpha < 1;
  // The subtree is painted into a group and blended once at the end, so that overlapping subviews
  // do not show through each other.
  if (group) cairo_push_group(cr);

  Rect box(0, 0, f.width(), f.height());
  const View::Shadow& sh = v.shadow();
  if (paints && sh.opacity > 0 && sh.color.a > 0) {
    // A soft edge approximated by a few widening, fading outlines.
    int steps = std::max(1, static_cast<int>(std::ceil(sh.radius)));
    // With radius 3 there are 4 fills, grown by 3, 2, 1 and 0, each with a quarter of the opacity;
    // they overlap towards the middle and so darken there.
    for (int i = steps; i >= 0; --i) {
      double grow = sh.radius * i / steps;
      Rect r(sh.offset.width - grow, sh.offset.height - grow, f.width() + 2 * grow, f.height() + 2 * grow);
      roundedRect(cr, r, p.cornerRadius + grow);
      setColor(cr, sh.color.withAlpha(sh.color.a * sh.opacity / (steps + 1)));
      cairo_fill(cr);
    }
  }
  if (!paints || p.backgroundColor.a <= 0) {
    // nothing of its own in this layer
  } else if (std::strcmp(v.kind(), "Window") != 0) {
    roundedRect(cr, box, p.cornerRadius);
    setColor(cr, p.backgroundColor);
    cairo_fill(cr);
  } else {
    setColor(cr, p.backgroundColor);
    cairo_paint(cr);
  }

  // The clip set below ends with the inner restore, so it binds the content and subviews but not
  // the border.
  cairo_save(cr);
  if (v.clipsToBounds()) {
    roundedRect(cr, box, p.cornerRadius);
    cairo_clip(cr);
  }
  bool web = std::strcmp(v.kind(), "WebView") == 0;
  Rect b = p.bounds();
  // Shifts by the bounds origin, as scrolling needs: with b.y() at 30, a subview at 100 appears at
  // 70.
  cairo_translate(cr, -b.x(), -b.y());
  if (!web) {
    if (paints) drawContent(cr, v, b);
    // Runs over a copy, which keeps the subviews alive and the loop valid if drawing changes the
    // list.
    for (auto& sub : std::vector<ViewPtr>(v.subviews())) drawView(cr, *sub, false, layer);
  } else if (layer) {
    // The page lies here, between two layers; the web view's own subviews (a
    // progress bar) lie over the page, in the next layer.
    ++layer->seen;
    for (auto& sub : std::vector<ViewPtr>(v.subviews())) drawView(cr, *sub, false, layer);
  }
  cairo_restore(cr);

  // The layer is asked anew, because the border lies above the subviews: around a single web view,
  // the background is painted in layer 0 and the border in layer 1.
  if ((!layer || layer->paints()) && v.borderWidth() > 0 && v.borderColor().a > 0) {
    // Half the stroke falls on either side of the path, so the path moves inwards: a border of 2
    // and a corner of 8 give an inset of 1 and a radius of 7.
    double half = v.borderWidth() / 2;
    roundedRect(cr, Rect(half, half, f.width() - v.borderWidth(), f.height() - v.borderWidth()),
                std::max(0.0, p.cornerRadius - half));
    cairo_set_line_width(cr, v.borderWidth());
    setColor(cr, v.borderColor());
    cairo_stroke(cr);
  }

  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, p.alpha);
  }
  cairo_restore(cr);
  // For wanted 1, a view entered at 0 and left at 1 is listed, while one left at 0 is not.
  // Subviews come before the view that holds them.
  if (layer && layer->shown && seenBefore <= layer->wanted && layer->seen >= layer->wanted) layer->shown->push_back(&v);
}

// Returns null when a side rounds to no pixels; otherwise the caller destroys the surface. Drawing
// stays in the tree's own units: a width of 100.4 at scale 2 gives 201 pixels.
cairo_surface_t* renderSurface(View& root, double scale) {
  root.layoutIfNeeded();
  Rect f = root.frame();
  int w = static_cast<int>(std::lround(f.width() * scale)), h = static_cast<int>(std::lround(f.height() * scale));
  if (w <= 0 || h <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  drawViewTree(cr, root);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void drawImageInRect(cairo_t* cr, const Image& image, Rect rect) {
  drawImage(cr, image, 0, rect, ContentMode::ScaleToFill);
}

// Takes the presentation frame, as drawView does, so that the offset cancels out even while the
// frame is animating.
void drawViewTree(cairo_t* cr, View& root) {
  // The root sits at the origin whatever its frame says.
  Rect f = root.presentation().frame;
  cairo_save(cr);
  cairo_translate(cr, -f.x(), -f.y());
  drawView(cr, root, true);
  cairo_restore(cr);
}

// webViewsSeen is read and advanced. Once it passes the layer the rest of the tree is skipped, so
// it is no total: with two web views, a run for layer 0 that starts at 0 ends at 1.
void drawViewTreeLayer(cairo_t* cr, View& root, int layer, int& webViewsSeen, std::vector<const View*>* shown) {
  Rect f = root.presentation().frame;
  Layering layering{layer, webViewsSeen, shown};
  cairo_save(cr);
  cairo_translate(cr, -f.x(), -f.y());
  drawView(cr, root, true, &layering);
  cairo_restore(cr);
}

bool writeViewTreePng(View& root, double scale, const std::string& path) {
  cairo_surface_t* s = renderSurface(root, scale);
  if (!s) return false;
  std::string png;
  cairo_surface_write_to_png_stream(s, appendBytes, &png);
  cairo_surface_destroy(s);
  return !png.empty() && writeFileAtomically(path, png);
}

ImagePtr renderViewTree(View& root, double scale) {
  cairo_surface_t* s = renderSurface(root, scale);
  if (!s) return nullptr;
  ImagePtr image = imageFromSurface(s, scale);
  cairo_surface_destroy(s);
  return image;
}

// Copies the pixels row by row, since cairo's stride may exceed the width, and the surface may be
// destroyed afterwards. Expects an image surface with four bytes per pixel.
ImagePtr imageFromSurface(cairo_surface_t* s, double scale) {
  cairo_surface_flush(s);
  Image::Frame f;
  f.width = cairo_image_surface_get_width(s);
  f.height = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
  for (int y = 0; y < f.height; ++y)
    std::memcpy(f.pixels.data() + static_cast<std::size_t>(y) * f.width, data + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(f.width) * 4);
  return Image::fromFrames({std::move(f)}, scale);
}

Size measureText(const std::string& text, double fontSize, bool bold, double maxWidth, int lines) {
  if (text.empty()) return {};
  // Made once and kept: a layout needs a context, though nothing is painted on this one.
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = makeLayout(cr, text, fontSize, bold, maxWidth, lines, TextAlignment::Left);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  cairo_destroy(cr);
  // Rounded up, so that a text 41.2 wide gets 42 and is not cut short in a box of that size.
  return {std::ceil(static_cast<double>(w) / PANGO_SCALE), std::ceil(static_cast<double>(h) / PANGO_SCALE)};
}

}  // namespace plat
