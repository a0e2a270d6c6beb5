// The retained view tree. Frames are in points in the superview's coordinates.
// Backends draw the tree (headless: cairo into a PNG; desktop: a GTK window).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AnimatedProperty.h"
#include "platform/ui/Geometry.h"

namespace plat {

class GestureRecognizer;
class ViewController;
class Window;
struct Touch;

// How a view follows its superview's size changes (the flexible parts absorb it).
enum Autoresizing : unsigned {
  AutoresizeNone = 0,
  AutoresizeFlexibleLeftMargin = 1 << 0,
  AutoresizeFlexibleWidth = 1 << 1,
  AutoresizeFlexibleRightMargin = 1 << 2,
  AutoresizeFlexibleTopMargin = 1 << 3,
  AutoresizeFlexibleHeight = 1 << 4,
  AutoresizeFlexibleBottomMargin = 1 << 5,
  // Pinned to all four edges of the superview.
  AutoresizeFill = AutoresizeFlexibleWidth | AutoresizeFlexibleHeight,
};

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
  // Bounds: the view's own coordinates. Its origin is the scroll offset of a
  // scroll view (subviews are drawn shifted by it), zero for other views.
  Rect bounds() const { return Rect(boundsOrigin_.x, boundsOrigin_.y, frame_.width(), frame_.height()); }
  // Keeps the centre, as the phone's views do.
  void setBounds(Rect b);
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point c);
  unsigned autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
  Transform transform() const { return transform_; }
  void setTransform(Transform t) { assignAnimatable(AnimatedProperty::Transform, transform_, t); }

  // Appearance.
  double alpha() const { return alpha_; }
  void setAlpha(double a) { assignAnimatable(AnimatedProperty::Alpha, alpha_, a); }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h) { assign(hidden_, h); }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { assignAnimatable(AnimatedProperty::BackgroundColor, background_, c); }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { assignAnimatable(AnimatedProperty::CornerRadius, cornerRadius_, r); }
  double borderWidth() const { return borderWidth_; }
  Color borderColor() const { return borderColor_; }
  void setBorder(double width, Color color) {
    assign(borderWidth_, width);
    assign(borderColor_, color);
  }
  // Shadow: colour, opacity, offset and blur radius.
  struct Shadow {
    Color color;
    double opacity = 0;
    Size offset;
    double radius = 0;
  };
  const Shadow& shadow() const { return shadow_; }
  void setShadow(Shadow s) {
    shadow_ = s;
    setNeedsDisplay(this);
  }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool c) { assign(clips_, c); }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool e) { assign(interaction_, e); }

  // The animatable properties as drawn at this moment: the values above, or
  // where an animation runs, the values it has reached (see Animation.h).
  Presentation presentation() const;
  // Some property of this view animates.
  bool isAnimating() const { return animations_ > 0; }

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
  // The window at the root of this view's tree, or none.
  Window* window() const;
  // The controller whose root view this is (the view's next responder), or none.
  ViewController* viewController() const { return controller_; }
  // The first controller up the view chain, starting at this view.
  ViewController* enclosingViewController() const;
  void setViewController(ViewController* c) { controller_ = c; }

  // Layout: layoutSubviews runs in the next layout pass after setNeedsLayout.
  void setNeedsLayout() {
    needsLayout_ = true;
    setNeedsDisplay(this);
  }
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  // Measures the view's natural size for the given space (labels, buttons, images).
  virtual Size sizeThatFits(Size space) const { return space; }
  void sizeToFit();

  // Coordinates and hit testing (transforms, hidden views, alpha < 0.01 and
  // disabled interaction are honoured as on the phone).
  Point convertPointToView(Point p, const View* target) const;
  Point convertPointFromView(Point p, const View* source) const;
  // A point in this view to its root's coordinates as drawn at this moment
  // (through the values its animations have reached).
  Point presentedPointInRoot(Point p) const;
  virtual View* hitTest(Point pointInSelf);
  virtual bool pointInside(Point pointInSelf) const;

  // Gestures attached to this view.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> g);
  void removeGestureRecognizer(const GestureRecognizer* g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

  // Touches delivered to the hit view (see TouchRouter). The default hands them
  // on to the next responder: the superview.
  virtual void touchesBegan(const Touch& t);
  virtual void touchesMoved(const Touch& t);
  virtual void touchesEnded(const Touch& t);
  virtual void touchesCancelled(const Touch& t);

  // What the trees show changed (a property, the tree, an animation's step).
  // Every setter of a shown property calls it; a backend that draws on change
  // learns of it through the one observer and redraws in its next frame.
  // `changed` is the view whose own drawing or placement changed (what it and
  // its subviews show), or none when the change may reach anywhere (the order
  // of a tree): a backend may redraw only what shows the changed view.
  static void setNeedsDisplay(const View* changed = nullptr) {
    if (displayNotify_) displayNotify_(displayContext_, changed);
  }
  // The backend's observer, or none (nullptr). A plain function and context,
  // so that views outliving the backend at exit call nothing.
  static void setDisplayObserver(void (*notify)(void*, const View* changed), void* context) {
    displayNotify_ = notify;
    displayContext_ = context;
  }

  // A kind name for drawing and debugging ("View", "Label", "Button", "WebView"...).
  virtual const char* kind() const { return "View"; }

 protected:
  void setBoundsOrigin(Point p) { assignAnimatable(AnimatedProperty::BoundsOrigin, boundsOrigin_, p); }
  // Sets a property that shows on screen, marking the display when it changes.
  template <typename T>
  void assign(T& property, const T& value) {
    if (property == value) return;
    property = value;
    setNeedsDisplay(this);
  }
  // The same for a property that animates inside an animation block.
  template <typename T>
  void assignAnimatable(AnimatedProperty which, T& property, const T& value) {
    if (property == value) return;
    if (animator::engaged) animator::willChange(*this, which, property, value);
    property = value;
    setNeedsDisplay(this);
  }

 private:
  static inline void (*displayNotify_)(void*, const View*) = nullptr;
  static inline void* displayContext_ = nullptr;
  friend struct AnimatorAccess;
  void resizeSubviews(Size oldSize);
  // Out of the superview; `leavesTree` false when it only moves within a tree.
  void detach(bool leavesTree);
  void insertNextTo(std::shared_ptr<View> v, const View* sibling, bool after);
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
  unsigned autoresizing_ = AutoresizeNone;
  Point boundsOrigin_;
  int animations_ = 0;  // running animations of its properties, kept by the animator
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace plat
