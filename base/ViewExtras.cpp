/*
 * The frame setters read the whole frame, replace one part and write it back in a single setFrame
 * call.
 */
#include "base/ViewExtras.h"

void ViewExtras::setX(plat::View& v, double x) {
  plat::Rect f = v.frame();
  f.origin.x = x;
  v.setFrame(f);
}

void ViewExtras::setY(plat::View& v, double y) {
  plat::Rect f = v.frame();
  f.origin.y = y;
  v.setFrame(f);
}

// The origin stays, so the right edge moves: at x 10, going from width 100 to 150 takes it from
// 110 to 160.
void ViewExtras::setWidth(plat::View& v, double width) {
  plat::Rect f = v.frame();
  f.size.width = width;
  v.setFrame(f);
}

void ViewExtras::setHeight(plat::View& v, double height) {
  plat::Rect f = v.frame();
  f.size.height = height;
  v.setFrame(f);
}

void ViewExtras::setSize(plat::View& v, plat::Size size) {
  plat::Rect f = v.frame();
  f.size = size;
  v.setFrame(f);
}

void ViewExtras::setCenterX(plat::View& v, double x) { v.setCenter({x, v.center().y}); }

void ViewExtras::setCenterY(plat::View& v, double y) { v.setCenter({v.center().x, y}); }

// A radius of 0 also turns off clipping that other code had turned on.
void ViewExtras::setCornerRadius(plat::View& v, double radius) {
  v.setCornerRadius(radius);
  v.setClipsToBounds(radius > 0);
}
