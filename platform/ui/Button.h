// A button with a title, a title colour and an image per control state (a state
// without its own value shows the normal one). Its image and title are laid out
// by imageRectForContentRect / titleRectForContentRect, which subclasses may
// replace.
#pragma once

#include <map>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace plat {

class Button : public Control {
 public:
  using Control::Control;

  void setTitle(std::string title, unsigned state = ControlNormal) {
    titles_[state] = std::move(title);
    setNeedsDisplay(this);
  }
  void setTitleColor(Color c, unsigned state = ControlNormal) {
    colors_[state] = c;
    setNeedsDisplay(this);
  }
  void setImage(ImagePtr image, unsigned state = ControlNormal) {
    images_[state] = std::move(image);
    setNeedsDisplay(this);
  }
  std::string titleForState(unsigned state) const;
  Color titleColorForState(unsigned state) const;
  ImagePtr imageForState(unsigned state) const;
  std::string currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }

  double fontSize() const { return fontSize_; }
  bool isBold() const { return bold_; }
  void setFont(double size, bool bold = false) {
    assign(fontSize_, size);
    assign(bold_, bold);
  }
  TextAlignment titleAlignment() const { return titleAlignment_; }
  void setTitleAlignment(TextAlignment a) { assign(titleAlignment_, a); }
  ContentMode imageContentMode() const { return imageMode_; }
  void setImageContentMode(ContentMode m) { assign(imageMode_, m); }
  // The image is drawn darker while highlighted unless this is off.
  bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
  void setAdjustsImageWhenHighlighted(bool a) { assign(adjustsImage_, a); }

  virtual Rect contentRectForBounds(Rect bounds) const { return bounds; }
  // Default: image and title side by side, centred together.
  virtual Rect imageRectForContentRect(Rect content) const;
  virtual Rect titleRectForContentRect(Rect content) const;

  Size sizeThatFits(Size space) const override;
  const char* kind() const override { return "Button"; }

 private:
  Size titleSize() const;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, Color> colors_;
  std::map<unsigned, ImagePtr> images_;
  double fontSize_ = 15;
  bool bold_ = false;
  TextAlignment titleAlignment_ = TextAlignment::Center;
  ContentMode imageMode_ = ContentMode::ScaleToFill;
  bool adjustsImage_ = true;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace plat
