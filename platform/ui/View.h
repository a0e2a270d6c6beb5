// The retained view tree. Frames are in points in the superview's coordinates.
// Backends draw the tree (headless: cairo into a PNG; desktop: a GTK window).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat {

class GestureRecognizer;

class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame) {}
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  template <typename T = View, typename... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(Rect frame);
  Rect bounds() const { return Rect(0, 0, frame_.width(), frame_.height()); }
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point c);
  Transform transform() const { return transform_; }
  void setTransform(Transform t) { transform_ = t; }

  // Appearance.
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h) { hidden_ = h; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { background_ = c; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  double borderWidth() const { return borderWidth_; }
  Color borderColor() const { return borderColor_; }
  void setBorder(double width, Color color) {
    borderWidth_ = width;
    borderColor_ = color;
  }
  // Shadow: colour, opacity, offset and blur radius.
  struct Shadow {
    Color color;
    double opacity = 0;
    Size offset;
    double radius = 0;
  };
  const Shadow& shadow() const { return shadow_; }
  void setShadow(Shadow s) { shadow_ = s; }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool c) { clips_ = c; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool e) { interaction_ = e; }

  // Tree.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> v);
  void insertSubviewAt(std::shared_ptr<View> v, std::size_t index);
  void insertSubviewBelow(std::shared_ptr<View> v, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> v, const View* sibling);
  void bringSubviewToFront(const View* v);
  void sendSubviewToBack(const View* v);
  void removeFromSuperview();
  View* viewWithTag(int tag);  // this view or a descendant
  bool isDescendantOf(const View* other) const;

  // Layout: layoutSubviews runs in the next layout pass after setNeedsLayout.
  void setNeedsLayout() { needsLayout_ = true; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}

  // Coordinates and hit testing (transforms, hidden views, alpha < 0.01 and
  // disabled interaction are honoured as on the phone).
  Point convertPointToView(Point p, const View* target) const;
  Point convertPointFromView(Point p, const View* source) const;
  virtual View* hitTest(Point pointInSelf);
  virtual bool pointInside(Point pointInSelf) const;

  // Gestures attached to this view.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> g);
  void removeGestureRecognizer(const GestureRecognizer* g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

  // A kind name for drawing and debugging ("View", "Label", "Button", "WebView"...).
  virtual const char* kind() const { return "View"; }

 private:
  Rect frame_;
  Transform transform_;
  double alpha_ = 1;
  bool hidden_ = false;
  Color background_ = Color::clear();
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_;
  Shadow shadow_;
  bool clips_ = false;
  int tag_ = 0;
  bool interaction_ = true;
  bool needsLayout_ = true;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace plat
