// The about page pushed by function code "2": the app's name and version on a
// plain page under the navigation controller's bar.
#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

class AboutViewController : public plat::ViewController {
 public:
  static std::shared_ptr<AboutViewController> make() { return std::make_shared<AboutViewController>(); }
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};
