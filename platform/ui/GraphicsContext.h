// Drawing by hand: a view that paints its own content into a graphics context
// (paths, fills, strokes, clipping and text, in the view's points), as the
// renderer draws the tree. Backed by cairo and pango.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace plat {

class GraphicsContext {
 public:
  explicit GraphicsContext(cairo_t* cr) : cr_(cr) {}
  // A new bitmap of `width` x `height` pixels (clear at first) that `paint`
  // draws into, at scale 1.
  static ImagePtr drawImage(int width, int height, const std::function<void(GraphicsContext&)>& paint);
  void save();
  void restore();
  void setFillColor(Color c) { fill_ = c; }
  void setStrokeColor(Color c) { stroke_ = c; }
  void setLineWidth(double w);
  void setRoundLineCap();
  void setRoundLineJoin();
  // Dashes for later strokes: `on` points drawn, `off` points left, starting at
  // `phase`; on 0 turns dashing off.
  void setLineDash(double on, double off, double phase = 0);
  // Paths. Angles in radians, growing clockwise on screen from 3 o'clock.
  void moveTo(Point p);
  void lineTo(Point p);
  void addArc(Point centre, double radius, double startAngle, double endAngle);
  void addEllipseInRect(Rect r);
  void closePath();
  // Each ends the current path; clip() intersects the clip with it.
  void fillPath();
  void strokePath();
  void fillAndStrokePath();
  // Makes what the path covers clear, and ends it.
  void clearPath();
  void clip();
  // Text in the system font, its top-left corner at `at`.
  void drawText(const std::string& text, Point at, double fontSize, Color color);

 private:
  cairo_t* cr_;
  Color fill_ = Color::clear(), stroke_ = Color::clear();
};

// A view whose content is drawn by draw(); setNeedsDisplay asks for a redraw
// (counted, and passed on to the backend's redraw of the tree).
class DrawingView : public View {
 public:
  using View::View;
  virtual void draw(GraphicsContext& context, Rect bounds) = 0;
  void setNeedsDisplay() {
    ++displayCount_;
    View::setNeedsDisplay(this);
  }
  unsigned displayRequests() const { return displayCount_; }
  const char* kind() const override { return "DrawingView"; }

 private:
  unsigned displayCount_ = 0;
};

}  // namespace plat
