// The about page (function code "2"): under a bar coloured like the frames, with
// a back button, the app's display name and version, its icon and the build
// text from the configuration (`buildVersion`). Pushed by the web page
// controller and the native pages, presented full screen by the side menu; the
// back button pops it from a stack, else dismisses it.
#pragma once

#include <memory>

#include "frames/CustomNavBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class AboutViewController : public plat::ViewController {
 public:
  static constexpr double kButtonSize = 44;
  static std::shared_ptr<AboutViewController> make() { return std::make_shared<AboutViewController>(); }
  ~AboutViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void back();
  void did();
  void statusBarOrientationChange();

  CustomNavBar* navView() const { return navView_.get(); }
  plat::Label* titleLabel() const { return titleLabel_.get(); }
  plat::Button* backBtn() const { return backBtn_.get(); }
  plat::Label* appNameLabel() const { return appNameLabel_.get(); }
  plat::ImageView* appIcon() const { return appIcon_.get(); }
  plat::Label* buildLabel() const { return buildLabel_.get(); }
  double navBarH() const { return navBarH_; }
  double leftBtnL() const { return leftBtnL_; }

 private:
  void layoutScene();
  std::shared_ptr<CustomNavBar> navView_;
  std::shared_ptr<plat::Label> titleLabel_, appNameLabel_, buildLabel_;
  std::shared_ptr<plat::Button> backBtn_;
  std::shared_ptr<plat::ImageView> appIcon_;
  double navBarH_ = 64;
  double leftBtnL_ = 0;
};
