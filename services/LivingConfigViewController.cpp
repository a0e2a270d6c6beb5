/*
 * Builds the liveness settings screen in code and writes each choice straight into the shared
 * LivingConfigModel. Every action button leads through its own small method to toggleAction(),
 * which keeps the button's selected state and the model's list in step. The count is copied from
 * the text field when editing ends and again when the screen is about to go. viewDidLoad() has to
 * run first, since it creates the controls the other methods use.
 */
#include "services/LivingConfigViewController.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/GestureRecognizer.h"
#include "services/LivingConfigModel.h"

namespace {

// A toggle: a bordered button whose selected state shows in orange.
std::shared_ptr<plat::Button> toggle(const char* title, plat::Rect frame) {
  auto b = plat::View::make<plat::Button>(frame);
  b->setTitle(title);
  b->setTitleColor(plat::Color::black());
  b->setTitleColor(plat::Color::rgb(0xf6a623), plat::ControlSelected);
  b->setBorder(1, plat::Color::rgb(0xcccccc));
  b->setCornerRadius(6);
  return b;
}

}  // namespace

void LivingConfigViewController::viewDidLoad() {
  // The new buttons all start unselected, so the list must start empty too; otherwise selecting an
  // action already listed would add it a second time.
  LivingConfigModel::sharedInstance().resetState();
  plat::View* v = view();
  v->setBackgroundColor(plat::Color::white());
  const double W = v->bounds().width();
  auto title = plat::View::make<plat::Label>(plat::Rect(0, 30, W, 30));
  title->setText("活体动作设置");
  title->setFont(18, true);
  title->setTextAlignment(plat::TextAlignment::Center);
  v->addSubview(title);

  using Action = void (LivingConfigViewController::*)(plat::Button&);
  struct Row {
    const char* title;
    Action action;
  };
  // The order of the rows is the order of actionButtons and matches the numbers 0 to 6 that the
  // action methods pass on.
  static constexpr Row kRows[] = {{"眨眼", &LivingConfigViewController::liveEyeAction},
                                  {"张嘴", &LivingConfigViewController::liveMouthAction},
                                  {"向右转头", &LivingConfigViewController::liveHeadRightAction},
                                  {"向左转头", &LivingConfigViewController::liveHeadLeftAction},
                                  {"抬头", &LivingConfigViewController::liveHeadUpAction},
                                  {"低头", &LivingConfigViewController::liveHeadDownAction},
                                  {"摇头", &LivingConfigViewController::liveYawAction}};
  std::weak_ptr<LivingConfigViewController> weak =
      std::static_pointer_cast<LivingConfigViewController>(shared_from_this());
  // Two columns with 20 points at each side and between them: a width of 320 leaves 130 for each
  // button.
  const double width = (W - 60) / 2;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // i % 2 picks the column and the integer division i / 2 the row. At width 320, button 3 lands
    // at x 170, y 134, and button 6 alone in the fourth row at x 20, y 242.
    const double x = 20 + static_cast<double>(i % 2) * (width + 20), y = 80 + static_cast<double>(i / 2) * 54;
    auto b = toggle(kRows[i].title, plat::Rect(x, y, width, 44));
    // The screen keeps the buttons and the buttons keep this closure, so a strong pointer here
    // would keep all of them alive.
    b->addTarget(plat::ControlEvent::TouchUpInside, [weak, action = kRows[i].action](plat::Control& c) {
      if (auto self = weak.lock()) (self.get()->*action)(static_cast<plat::Button&>(c));
    });
    v->addSubview(b);
    actionButtons.push_back(b);
  }
  // Seven toggles in two columns fill four rows of 54, so the lower controls begin at 80 + 216 +
  // 10 = 306. Adding a fifth row means changing the 4.
  const double below = 80 + 4 * 54 + 10;
  orderButton = toggle("按顺序", plat::Rect(20, below, width, 44));
  orderButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control& c) {
    if (auto self = weak.lock()) self->isByOrderAction(static_cast<plat::Button&>(c));
  });
  v->addSubview(orderButton);
  auto countLabel = plat::View::make<plat::Label>(plat::Rect(20, below + 60, 100, 40));
  countLabel->setText("动作数量");
  v->addSubview(countLabel);
  numTextField = plat::View::make<plat::TextField>(plat::Rect(130, below + 60, W - 150, 40));
  numTextField->setPlaceholder("0 到 6");
  numTextField->setBorder(1, plat::Color::rgb(0xcccccc));
  v->addSubview(numTextField);
  closeButton = plat::View::make<plat::Button>(plat::Rect(20, below + 120, W - 40, 44));
  closeButton->setTitle("关闭");
  closeButton->setTitleColor(plat::Color::white());
  closeButton->setBackgroundColor(plat::Color::rgb(0xf6a623));
  closeButton->addTarget(plat::ControlEvent::TouchUpInside, [weak](plat::Control&) {
    if (auto self = weak.lock()) self->closeAction();
  });
  v->addSubview(closeButton);
  // A touch that ends on the screen itself ends the editing of the count.
  v->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer&) {
    if (auto self = weak.lock()) self->textFieldDidEndEditing();
  }));
}

// The list keeps the order in which actions were switched on, not their numeric order: 3 and then
// 0 gives {3, 0}, and switching 3 off leaves {0}.
void LivingConfigViewController::toggleAction(plat::Button& sender, int action) {
  sender.setSelected(!sender.isSelected());
  std::vector<int>& list = LivingConfigModel::sharedInstance().liveActionArray;
  if (sender.isSelected())
    list.push_back(action);
  else
    list.erase(std::remove(list.begin(), list.end(), action), list.end());
}

// The number passed here is what ends up in liveActionArray, so it must stay the one the detection
// library expects for the action.
void LivingConfigViewController::liveEyeAction(plat::Button& sender) { toggleAction(sender, 0); }
void LivingConfigViewController::liveMouthAction(plat::Button& sender) { toggleAction(sender, 1); }
void LivingConfigViewController::liveHeadRightAction(plat::Button& sender) { toggleAction(sender, 2); }
void LivingConfigViewController::liveHeadLeftAction(plat::Button& sender) { toggleAction(sender, 3); }
void LivingConfigViewController::liveHeadUpAction(plat::Button& sender) { toggleAction(sender, 4); }
void LivingConfigViewController::liveHeadDownAction(plat::Button& sender) { toggleAction(sender, 5); }
void LivingConfigViewController::liveYawAction(plat::Button& sender) { toggleAction(sender, 6); }

void LivingConfigViewController::isByOrderAction(plat::Button& sender) {
  sender.setSelected(!sender.isSelected());
  LivingConfigModel::sharedInstance().isByOrder = sender.isSelected();
}

// A count above 6 is replaced in the field by 3, so "9" is shown and stored as 3. Text that is not
// a number reads as 0, while an empty field leaves the model as it was.
void LivingConfigViewController::textFieldDidEndEditing() {
  if (std::atoi(numTextField->text().c_str()) > 6) numTextField->setText("3");
  if (!numTextField->text().empty())
    LivingConfigModel::sharedInstance().numOfLiveness = std::atoi(numTextField->text().c_str());
}

// Catches a count that was typed without a tap on the screen to end the editing.
void LivingConfigViewController::viewWillDisappear(bool) {
  if (!numTextField->text().empty())
    LivingConfigModel::sharedInstance().numOfLiveness = std::atoi(numTextField->text().c_str());
}

void LivingConfigViewController::closeAction() { dismissViewController(true); }
