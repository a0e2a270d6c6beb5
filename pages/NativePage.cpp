#include "pages/NativePage.h"

#include "platform/ui/NavigationController.h"

NativePage::Hooks& NativePage::hooks() {
  static Hooks h;
  return h;
}

void NativePage::viewWillAppear(bool animated) {
  plat::ViewController::viewWillAppear(animated);
  if (!tabBarController() || !hooks().tabBarHidden) return;
  plat::NavigationController* nav = navigationController();
  hooks().tabBarHidden(*this, !(nav && nav->viewControllers().size() == 1));
}

void NativePage::viewDidLoad() {
  view()->setBackgroundColor(plat::Color::white());
  summary_ = plat::View::make<plat::Label>();
  summary_->setText(param_.empty() ? pageKind_ : pageKind_ + ": " + param_);
  summary_->setFont(15);
  summary_->setTextColor(plat::Color::black());
  summary_->setTextAlignment(plat::TextAlignment::Center);
  summary_->setNumberOfLines(0);
  summary_->setFrame(view()->bounds());
  summary_->setAutoresizingMask(plat::AutoresizeFill);
  view()->addSubview(summary_);
}
