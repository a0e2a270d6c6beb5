// Points, sizes, rectangles (in points, origin top-left), colours and transforms.
#pragma once

#include <cstdint>

namespace plat {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  Rect() = default;
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  // Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not.
  // Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5), so rectangles placed side by side never
  // both claim a point, and one without width or height contains nothing.
  bool contains(Point p) const { return p.x >= origin.x && p.x < maxX() && p.y >= origin.y && p.y < maxY(); }
  bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

// RGBA, each component 0..1. The clear colour is all zero.
struct Color {
  // Not multiplied by alpha, unlike the words of an Image::Frame; Image::pixelAt divides alpha out
  // before it returns a colour.
  double r = 0, g = 0, b = 0, a = 0;
  static Color clear() { return {}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  // Takes 0xRRGGBB and ignores the bits above. 0xff8000 gives r = 1, g = 128 / 255 (about 0.5) and
  // b = 0.
  static Color rgb(std::uint32_t hex, double alpha = 1) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
  }
  // Replaces the alpha and does not multiply it with the present one.
  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

// Scale then translation, applied about the view's centre (as the phone's views do).
struct Transform {
  double scaleX = 1, scaleY = 1, tx = 0, ty = 0;
  static Transform identity() { return {}; }
  static Transform scale(double sx, double sy) { return {sx, sy, 0, 0}; }
  static Transform translation(double x, double y) { return {1, 1, x, y}; }
  // Compares exactly, so a scale that arithmetic left at 0.9999 does not count as the identity.
  bool isIdentity() const { return scaleX == 1 && scaleY == 1 && tx == 0 && ty == 0; }
  bool operator==(const Transform&) const = default;
};

enum class TextAlignment { Left, Center, Right };

// How an image fills its view.
enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

}  // namespace plat
