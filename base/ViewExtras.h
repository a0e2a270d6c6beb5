// Frame, centre and layer shortcuts on a view. Each setter changes only its own
// component and keeps the others. Main thread only, as every view operation.
#pragma once

#include "platform/ui/View.h"

class ViewExtras {
 public:
  static double x(const plat::View& v) { return v.frame().x(); }
  static void setX(plat::View& v, double x);
  static double y(const plat::View& v) { return v.frame().y(); }
  static void setY(plat::View& v, double y);
  static double width(const plat::View& v) { return v.frame().width(); }
  static void setWidth(plat::View& v, double width);
  static double height(const plat::View& v) { return v.frame().height(); }
  static void setHeight(plat::View& v, double height);
  static plat::Size size(const plat::View& v) { return v.frame().size; }
  static void setSize(plat::View& v, plat::Size size);
  static double centerX(const plat::View& v) { return v.center().x; }
  static void setCenterX(plat::View& v, double x);
  static double centerY(const plat::View& v) { return v.center().y; }
  static void setCenterY(plat::View& v, double y);

  static double cornerRadius(const plat::View& v) { return v.cornerRadius(); }
  // Also clips the view to its bounds exactly when the radius is above 0.
  static void setCornerRadius(plat::View& v, double radius);
  static plat::Color borderColor(const plat::View& v) { return v.borderColor(); }
  static void setBorderColor(plat::View& v, plat::Color color) { v.setBorder(v.borderWidth(), color); }
  static double borderWidth(const plat::View& v) { return v.borderWidth(); }
  static void setBorderWidth(plat::View& v, double width) { v.setBorder(width, v.borderColor()); }
};
