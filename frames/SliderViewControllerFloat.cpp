// The root container's floating button and the menu it opens.
#include "base/GetPlist.h"
#include "frames/SliderViewController.h"
#include "frames/SuspersionBtn.h"
#include "frames/SuspersionShowView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

// A `floatMenuList` that is not an array becomes an empty one, so btnClick's loop adds no items
// instead of indexing into another kind of value.
void SliderViewController::getBtnData() {
  const plat::Value& list = GetPlist::getObjectFormKey("floatMenuList");
  dataMuArray_ = list.isArray() ? list : plat::Value::array();
}

const std::shared_ptr<SuspersionBtn>& SliderViewController::suBtn() {
  if (suBtn_) return suBtn_;
  getBtnData();
  suBtn_ = plat::View::make<SuspersionBtn>(plat::Rect(100, 100, 50, 50));
  suBtn_->setImage(plat::Image::named("float_bt"));
  suBtn_->setAdjustsImageWhenHighlighted(false);
  suBtn_->setTarget(shared_from_this());
  suBtn_->setSuperView(viewPtr());
  suBtn_->addPanGesture();
  // The button stores this handler and the container holds the button, so a strong capture would
  // be a cycle keeping both alive.
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  suBtn_->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = std::static_pointer_cast<SliderViewController>(weak.lock())) self->btnClick();
  });
  return suBtn_;
}

void SliderViewController::addFloatingButton() {
  if (GetPlist::integerValue("isFloatMenu") == 0) return;
  const std::shared_ptr<SuspersionBtn>& button = suBtn();
  view()->addSubview(button);  // again: to the front
  // The forced pass runs SuspersionBtn::layoutSubviews, which moves a new button from its starting
  // (100, 100) to a side: on a screen 390 wide its centre, 125, is left of 195, so x becomes 5 and
  // y stays 100.
  button->setNeedsLayout();
  button->layoutIfNeeded();
}

void SliderViewController::btnClick() {
  plat::log("点击了");
  auto panel = SuspersionShowView::initWithNewWindow();
  for (std::size_t i = 0; i < dataMuArray_.size(); ++i) {
    const plat::Value& item = dataMuArray_.at(i);
    const plat::Value& title = item["floatMenuItemTitle"];
    const plat::Value& image = item["floatMenuItemImage"];
    plat::Value info = plat::Value::dictionary();
    // The item's function and script go on unchanged; a missing key stays missing.
    for (const char* key : {"floatMenuItemFunction", "floatMenuItemJs"})
      if (item.isDictionary() && item.contains(key)) info[key] = item[key];
    // A title or image that is not a string still gives an item, with an empty title or a null
    // image. `info` is captured by value because the tap comes after this loop's local is gone.
    panel->addCustomButtonTitle(title.isString() ? title.asString() : std::string(),
                                image.isString() ? plat::Image::named(image.asString()) : nullptr, [info] {
                                  plat::NotificationCenter::defaultCenter().post("SuspersionBtnClick", {}, info);
                                });
  }
  panel->setShouldDismissOnTapOutside(true);
  panel->showViewController(std::static_pointer_cast<plat::ViewController>(shared_from_this()));
}
