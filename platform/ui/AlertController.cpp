/*
 * Builds and runs a modal alert from plain views. Titles, actions and field descriptions are
 * collected first and turned into views when the view is loaded, with each button remembering the
 * index of its action. Showing and hiding move between two looks, at rest and off screen, and the
 * at-rest look is put back after each disappearance. A tap dismisses the alert first and runs the
 * action's handler from the dismissal's completion. An alert can also bring its own window, which
 * a shared list keeps alive until the alert has disappeared.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {
// One observer for the whole process, created on first use so that it doesn't depend on the order
// in which static objects are set up.
std::function<void(AlertController&)>& observer() {
  static std::function<void(AlertController&)> o;
  return o;
}
constexpr double kWidth = 270, kPad = 16, kButtonHeight = 44;
// The alert's box comes in this much larger than its size.
constexpr double kEntranceScale = 1.2;
const Color kDimming{0, 0, 0, 0.4};
}  // namespace

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

// Replaces the observer set before. An empty function turns the announcements off.
void AlertController::setPresentationObserver(std::function<void(AlertController&)> o) { observer() = std::move(o); }

void AlertController::addAction(AlertAction action) { actions_.push_back(std::move(action)); }

// Only notes the field. In the alert style loadView makes the real ones, so a field added after
// that does not show, and textFields() is empty before it.
void AlertController::addTextField(std::string placeholder, std::string text) {
  fieldSpecs_.emplace_back(std::move(placeholder), std::move(text));
}

std::vector<TextField*> AlertController::textFields() const {
  std::vector<TextField*> out;
  for (auto& f : fields_) out.push_back(f.get());
  return out;
}

Button* AlertController::buttonForAction(const std::string& title) {
  // Called for its effect: buttons_ is filled while the view loads. The search follows the order
  // of layout, so if a default and a cancel action share a title and sit side by side, the cancel
  // button is found.
  view();
  for (auto& [index, b] : buttons_)
    if (actions_[index].title == title) return b.get();
  return nullptr;
}

namespace {
// The windows of the alerts shown on their own, kept while they are up.
std::vector<std::shared_ptr<Window>>& ownWindows() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}
}  // namespace

// The shared list owns the window and the alert holds it only weakly, so the window lives until
// viewDidDisappear takes it off the list. A null alert is ignored.
void AlertController::presentInOwnWindow(const std::shared_ptr<AlertController>& alert) {
  if (!alert) return;
  auto window = Window::make();
  window->setWindowLevel(Window::LevelAlert);
  auto root = ViewController::make();
  window->setRootViewController(root);
  window->setHidden(false);
  ownWindows().push_back(window);
  alert->ownWindow_ = window;
  root->presentViewController(alert, true);
}

// An animated exit leaves the views in their off-screen look, which is undone here while nobody
// sees it. The local pointer w keeps the window alive while it is hidden and taken off the list.
void AlertController::viewDidDisappear(bool) {
  // Ready to be shown again, with or without animation.
  performWithoutAnimation([this] { showAtRest(); });
  if (auto w = ownWindow_.lock()) {
    ownWindow_.reset();
    w->setHidden(true);
    std::erase(ownWindows(), w);
  }
}

void AlertController::runAction(std::size_t index) {
  if (index >= actions_.size() || acted_) return;
  acted_ = true;  // a second tap during the dismissal does nothing
  // The completion runs later, so it takes its own copy of the action. It also holds the
  // controller, which the dismissal might otherwise release before the handler has run.
  AlertAction action = actions_[index];
  auto keep = shared_from_this();
  dismissViewController(true, [keep, action] {
    if (action.handler) action.handler(action);
  });
}

// The index is the action's place in actions_, not its place on screen, because runAction looks it
// up there. The separator is added after the button so that it lies on top of the button's upper
// edge.
std::shared_ptr<Button> AlertController::addActionButton(View& parent, std::size_t index, Rect frame) {
  const AlertAction& a = actions_[index];
  auto line = View::make(Rect(frame.x(), frame.y(), frame.width(), 0.5));
  line->setBackgroundColor(Color{0.75, 0.75, 0.75, 1});
  auto b = View::make<Button>(frame);
  b->setTitle(a.title);
  b->setTitleColor(a.style == AlertActionStyle::Destructive ? Color::rgb(0xff3b30) : Color::rgb(0x007aff));
  b->setFont(style_ == AlertControllerStyle::ActionSheet ? 20 : 17, a.style == AlertActionStyle::Cancel);
  // Captures a plain this: the controller owns the button through buttons_, so a shared pointer
  // here would make a cycle and keep both alive.
  b->addTarget(ControlEvent::TouchUpInside, [this, index](Control&) { runAction(index); });
  parent.addSubview(b);
  parent.addSubview(line);
  buttons_.emplace_back(index, b);
  return b;
}

void AlertController::loadView() {
  if (style_ == AlertControllerStyle::ActionSheet) {
    loadActionSheet();
    return;
  }
  Rect screen = Screen::main().bounds();
  auto root = View::make(screen);
  root->setBackgroundColor(kDimming);
  setView(root);

  // The height is not known yet. The running y below adds it up, and the frame is set once the
  // buttons are placed.
  auto box = View::make(Rect(0, 0, kWidth, 0));
  box->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
  box->setCornerRadius(13);
  box->setClipsToBounds(true);
  double y = kPad + 4;
  // Adds a centred label at y, measured at the inner width of 270 - 2 * 16 = 238, and moves y past
  // it. An empty text takes no space.
  auto addText = [&](const std::string& text, double size, bool bold) {
    if (text.empty()) return;
    auto l = View::make<Label>(Rect(kPad, y, kWidth - 2 * kPad, 0));
    l->setText(text);
    l->setFont(size, bold);
    l->setNumberOfLines(0);
    l->setTextAlignment(TextAlignment::Center);
    Size s = l->sizeThatFits({kWidth - 2 * kPad, 0});
    l->setFrame(Rect(kPad, y, kWidth - 2 * kPad, s.height));
    box->addSubview(l);
    y += s.height + 4;
  };
  addText(title(), 17, true);
  addText(message_, 13, false);
  for (auto& [placeholder, text] : fieldSpecs_) {
    auto f = View::make<TextField>(Rect(kPad, y + 4, kWidth - 2 * kPad, 26));
    f->setPlaceholder(placeholder);
    f->setText(text);
    f->setBackgroundColor(Color::white());
    f->setBorder(0.5, Color{0.7, 0.7, 0.7, 1});
    box->addSubview(f);
    fields_.push_back(f);
    // The 4 above the field plus its height of 26.
    y += 30;
  }
  y += kPad;

  // Order of the buttons: side by side with cancel first, else stacked with cancel last.
  std::vector<std::size_t> order(actions_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool sideBySide = actions_.size() == 2;
  auto isCancel = [&](std::size_t i) { return actions_[i].style == AlertActionStyle::Cancel; };
  // Sorts indices and leaves actions_ alone, so the indices held by the buttons stay right. The
  // partition is stable, so the other actions keep the order they were added in: OK, Cancel
  // becomes Cancel, OK side by side, while Cancel, A, B becomes A, B, Cancel stacked.
  std::stable_partition(order.begin(), order.end(),
                        [&](std::size_t i) { return sideBySide ? isCancel(i) : !isCancel(i); });
  for (std::size_t k = 0; k < order.size(); ++k) {
    Rect frame = sideBySide ? Rect(k * kWidth / 2, y, kWidth / 2, kButtonHeight)
                            : Rect(0, y + k * kButtonHeight, kWidth, kButtonHeight);
    addActionButton(*box, order[k], frame);
  }
  // Side by side, two buttons share one row. With y at 60 the box is 60 high without actions, 104
  // with two and 192 with three.
  double height = y + (actions_.empty() ? 0 : sideBySide ? kButtonHeight : kButtonHeight * actions_.size());
  box->setFrame(Rect(screen.midX() - kWidth / 2, screen.midY() - height / 2, kWidth, height));
  // With all four margins flexible the box stays centred when the screen view changes size.
  box->setAutoresizingMask(AutoresizeFlexibleLeftMargin | AutoresizeFlexibleRightMargin | AutoresizeFlexibleTopMargin |
                           AutoresizeFlexibleBottomMargin);
  root->addSubview(box);
  panels_ = {box};
}

// Must undo everything that showOffScreen and the entrance scale change. A sheet dims through its
// background colour and not its alpha, so its panels stay opaque while they slide.
void AlertController::showAtRest() {
  if (!isViewLoaded()) return;
  if (style_ == AlertControllerStyle::ActionSheet)
    view()->setBackgroundColor(kDimming);
  else
    view()->setAlpha(1);
  for (auto& p : panels_) p->setTransform(Transform::identity());
}

void AlertController::showOffScreen() {
  if (!isViewLoaded()) return;
  if (style_ == AlertControllerStyle::ActionSheet) {
    view()->setBackgroundColor(Color{0, 0, 0, 0});
    const double bottom = view()->bounds().height();
    // Moves each panel just below the view: one whose top is at 600 in a view 800 high goes down
    // by 200.
    for (auto& p : panels_) p->setTransform(Transform::translation(0, bottom - p->frame().y()));
  } else {
    view()->setAlpha(0);
  }
}

void AlertController::viewWillAppear(bool animated) {
  if (animated) {
    // The starting look is set without animation, so that the animation below has somewhere to
    // start from. The scale is applied here and not in showOffScreen because that also serves the
    // exit, where an alert only fades.
    performWithoutAnimation([this] {
      showOffScreen();
      if (style_ == AlertControllerStyle::Alert)
        for (auto& p : panels_) p->setTransform(Transform::scale(kEntranceScale, kEntranceScale));
    });
    animate(kTransitionDuration, [this] { showAtRest(); });
  } else {
    performWithoutAnimation([this] { showAtRest(); });
  }
  // Only the first appearance is announced, even if the same alert appears again.
  if (announced_) return;
  announced_ = true;
  if (observer()) observer()(*this);
}

void AlertController::viewWillDisappear(bool animated) {
  // Without animation nothing is changed here, as viewDidDisappear restores the resting look in
  // either case.
  if (animated) animate(kTransitionDuration, [this] { showOffScreen(); });
}

}  // namespace plat
