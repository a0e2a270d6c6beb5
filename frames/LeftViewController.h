// The side menu's controller. For now it is the menu's frame only: a view of
// the screen's size holding the content view of the menu's width, which the
// root container moves and scales while the menu slides. The rows, header and
// ad strip come later.
#pragma once

#include "platform/ui/ViewController.h"

class LeftViewController : public plat::ViewController {
 public:
  void viewDidLoad() override;

  plat::View* contentView() {
    view();  // the content view is made when the view loads
    return contentView_.get();
  }
  double ContentViewX() const { return ContentViewX_; }
  void setContentViewX(double x) { ContentViewX_ = x; }
  int style() const { return style_; }
  void setStyle(int s) { style_ = s; }
  int contenViewWidth() const { return contenViewWidth_; }
  void setContenViewWidth(int w) { contenViewWidth_ = w; }

 private:
  plat::ViewPtr contentView_;
  double ContentViewX_ = 0;
  int style_ = 0;
  int contenViewWidth_ = 0;
};
