/*
 * Runs the app's root container, a side menu and a main view in which the page sits. Loading the
 * view stacks the two, attaches their controllers, installs the gestures and starts the launch
 * sequence. A button call or a drag then moves the views between an open and a closed pose, while
 * markOpen and markClosed switch cover, touches and tap recognizer to match. Poses and marks are
 * separate steps and have to be applied together. The rest answers orientation questions and opens
 * secondary pages through the replaceable services.
 */
#include "frames/SliderViewController.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "base/ColorExtras.h"
#include "base/ConfigValue.h"
#include "base/GetPlist.h"
#include "frames/LeftViewController.h"
#include "frames/PagePreset.h"
#include "frames/SuspersionBtn.h"
#include "platform/foundation/EventLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SeamSlot.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "shell/VersionCheck.h"

namespace {

plat::SharedInstance<SliderViewController>& shared() {
  static plat::SharedInstance<SliderViewController> s(
      [] { return plat::ViewController::make<SliderViewController>(); });
  return s;
}

// The clear controller presented and dismissed at once so that the system asks
// the root for its orientations again. While it is up it answers as the root does.
class OrientationProbe : public plat::ViewController {
 public:
  explicit OrientationProbe(const SliderViewController& root) : root_(root) {}
  void viewDidLoad() override { view()->setBackgroundColor(plat::Color::clear()); }
  unsigned supportedInterfaceOrientations() const override { return root_.supportedInterfaceOrientations(); }
  plat::Orientation preferredInterfaceOrientationForPresentation() const override {
    return root_.preferredInterfaceOrientationForPresentation();
  }

 private:
  // A plain reference, so the probe must not outlive the root that presents it.
  const SliderViewController& root_;
};

// Starts at the touched view itself and climbs to the top, so a label deep inside a row counts as
// well. No view gives false.
bool inTableCellContent(const plat::View* v) {
  for (; v; v = v->superview())
    if (std::string_view(v->kind()) == "TableViewCellContentView") return true;
  return false;
}

}  // namespace

SliderViewController::Hooks& SliderViewController::hooks() {
  static Hooks h;
  return h;
}

namespace {
using ServicesSlot = plat::SeamSlot<SliderServices, SliderNoServices>;
}

SliderServices& SliderViewController::services() { return ServicesSlot::get(); }
void SliderViewController::setServices(std::shared_ptr<SliderServices> services) {
  ServicesSlot::set(std::move(services));
}
bool SliderViewController::hasServices() { return ServicesSlot::isSet(); }

std::shared_ptr<SliderViewController> SliderViewController::sharedSliderController() { return shared().pointer(); }

void SliderViewController::resetShared() { shared().reset(); }

SliderViewController::SliderViewController() = default;
SliderViewController::~SliderViewController() = default;

// To be called before the view loads: viewDidLoad reads canShowLeft and the style once to attach
// the menu and choose its gestures, and a later change does not repeat that.
void SliderViewController::applyGeometry(const SideMenuGeometry& g) {
  LeftSContentOffset_ = g.LeftSContentOffset;
  LeftSContentScale_ = g.LeftSContentScale;
  LeftContentViewSContentOffset_ = g.LeftContentViewSContentOffset;
  style_ = g.style;
  LeftSJudgeOffset_ = g.LeftSJudgeOffset;
  canShowLeft_ = g.canShowLeft;
}

// View loading.

void SliderViewController::viewDidLoad() {
  // The root sits in no navigation controller: its content reaches the bottom edge.
  setAdditionalSafeAreaInsets({0, 0, -34, 0});
  readPreloadData();
  pViewCount_ = 0;
  canPanShowLeft_ = true;

  plat::View* root = view();
  leftSideView_ = plat::View::make(root->bounds());
  leftSideView_->setAutoresizingMask(plat::AutoresizeFill);
  root->addSubview(leftSideView_);
  mainContentView_ = plat::View::make(root->bounds());
  mainContentView_->setAutoresizingMask(plat::AutoresizeFill);
  root->addSubview(mainContentView_);
  mainViewX_ = 0;

  // Without a permitted menu the side view stays empty, and the opening paths test the same two
  // conditions again.
  if (canShowLeft_ && LeftVC_) {
    addChildViewController(LeftVC_);
    plat::View* menu = LeftVC_->view();
    plat::Rect f = menu->frame();
    menu->setFrame(plat::Rect(0, 0, f.width(), f.height()));
    leftSideView_->addSubview(LeftVC_->viewPtr());
    LeftVC_->didMoveToParentViewController(this);
  }
  // Puts the menu in its closed pose, scaled and shifted to the left, before anything is shown.
  changeLeftView(LeftSContentScale_, -LeftContentViewSContentOffset_);
  showContentControllerWithModel();
  // In style 1 the menu slides over a main view that stays in place, so it has to lie on top;
  // otherwise the main view covers it.
  if (style_ == 1) root->bringSubviewToFront(leftSideView_.get());

  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  auto self = [weak]() { return std::static_pointer_cast<SliderViewController>(weak.lock()); };
  auto close = [self](plat::GestureRecognizer&) {
    if (auto s = self()) s->closeSideBar();
  };
  // Shared by both taps and the main pan, so that a touch on a menu row does not also close or
  // drag the menu.
  auto receive = [self](plat::GestureRecognizer& g, const plat::Touch& t) {
    auto s = self();
    return !s || s->gestureRecognizerShouldReceiveTouch(g, t);
  };
  tapGestureRec_ = plat::GestureRecognizer::make<plat::TapGestureRecognizer>(close);
  tapGestureRec_->shouldReceiveTouch = receive;
  mainContentView_->addGestureRecognizer(tapGestureRec_);
  tapTwo_ = plat::GestureRecognizer::make<plat::TapGestureRecognizer>(close);
  tapTwo_->shouldReceiveTouch = receive;
  leftSideView_->addGestureRecognizer(tapTwo_);
  // Enabled only by markOpen. While the menu is closed, taps belong to the page.
  tapGestureRec_->setEnabled(false);

  pan_ = plat::GestureRecognizer::make<plat::PanGestureRecognizer>([self](plat::GestureRecognizer& g) {
    if (auto s = self()) s->moveViewWithGesture(static_cast<plat::PanGestureRecognizer&>(g));
  });
  pan_->shouldBegin = [self](plat::GestureRecognizer& g) {
    auto s = self();
    return s && s->gestureRecognizerShouldBegin(g);
  };
  pan_->shouldReceiveTouch = receive;

  // In style 1 the open menu lies over the main view, so the menu's own view needs recognizers
  // too. isViewLoaded tests this without loading the view as a side effect.
  if (style_ == 1 && LeftVC_ && LeftVC_->isViewLoaded()) {
    LeftVC_->view()->addGestureRecognizer(tapGestureRec_);
    menuPan_ = plat::GestureRecognizer::make<plat::PanGestureRecognizer>([self](plat::GestureRecognizer& g) {
      if (auto s = self()) s->leftMoveViewWithGesture(static_cast<plat::PanGestureRecognizer&>(g));
    });
    LeftVC_->view()->addGestureRecognizer(menuPan_);
  }
  mainContentView_->addGestureRecognizer(pan_);

  addFunction();
}

// mainViewX_ remembers where the main view's left edge belongs, and resizing can move the frame
// away from it. Code that moves the main view has to update mainViewX_ too, or the next layout
// undoes the move.
void SliderViewController::viewDidLayoutSubviews() {
  // Layout never snaps an open main view back.
  if (mainContentView_) setLeftEdge(*mainContentView_, mainViewX_);
}

void SliderViewController::readPreloadData() {
  preloadArray_ = PagePreset::readPreloadSetting();
  swipeFun_ = static_cast<int>(GetPlist::integerValue("is_swipe"));
  showNavBar_ = GetPlist::integerValue("controlHidenNavBar") != 0;
  showTabBar_ = GetPlist::integerValue("controlHidenTabBar") != 0;
  sBarHidden_ = plat::Screen::main().isStatusBarHidden();
  currentSBarHidden_ = sBarHidden_;
}

void SliderViewController::addFunction() {
  // launch_ also serves as the once-only mark. A second call neither repeats the launch sequence
  // nor shows the configuration alert again, but it does run the version check again.
  if (!launch_) {
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    std::function<void()> floating = [weak] {
      if (auto s = std::static_pointer_cast<SliderViewController>(weak.lock())) s->addFloatingButton();
    };
    std::shared_ptr<LaunchSequenceDelegate> delegate =
        hooks().launchDelegate ? hooks().launchDelegate(std::move(floating))
                               : std::make_shared<DefaultLaunchDelegate>(std::move(floating));
    launch_ = LaunchSequence::make(std::move(delegate));
    launch_->addFunction(*view());
    showConfigurationFailure();
  }
  services().checkVersion(*this);
}

void SliderViewController::showConfigurationFailure() {
  // Without a configuration the page has no address and stays white: the
  // window says why, as the log does.
  std::optional<std::string> why = GetPlist::loadFailure();
  if (!why) return;
  auto alert = plat::AlertController::make("无法读取应用配置", "Setting.txt 无法使用，页面无法显示。\n" + *why);
  alert->addAction({"确定", plat::AlertActionStyle::Cancel, {}});
  // After this turn: the container's view is in its window by then.
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  // The block owns the alert until it runs, but holds the container weakly: if that is gone by
  // then, nothing is presented.
  plat::dispatchMain([weak, alert] {
    if (auto self = weak.lock()) self->presentViewController(alert, false);
  });
}

void SliderViewController::hiddenLunchImageWithResult(std::function<void(bool)> result) {
  if (launch_)
    launch_->hiddenLunchImageWithResult(std::move(result));
  else if (result)
    result(false);  // no launch sequence ran: nothing to hand over to yet
}

void SliderViewController::checkVersionAndStoreVersion() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  // The presenter is looked up when the check asks for it, not now, since the window's root may
  // have changed meanwhile. Without a container, a loaded view or a window the answer is null.
  VersionCheck::checkVersion([weak]() -> plat::ViewController* {
    auto self = weak.lock();
    plat::Window* window = self && self->isViewLoaded() ? self->view()->window() : nullptr;
    return window ? window->rootViewController() : nullptr;
  });
}

// Geometry helpers.

double SliderViewController::leftEdge(const plat::View& v) {
  plat::Rect f = v.frame();
  plat::Transform t = v.transform();
  return f.midX() + t.tx - t.scaleX * f.width() / 2;
}

// The inverse of leftEdge, using the transform in force now, so a new transform has to be set
// first. For an edge at 240 with width 320 and scale 0.8, the frame goes to 240 + 128 - 160 = 208.
void SliderViewController::setLeftEdge(plat::View& v, double x) {
  plat::Rect f = v.frame();
  plat::Transform t = v.transform();
  v.setFrame(plat::Rect(x - t.tx + t.scaleX * f.width() / 2 - f.width() / 2, f.y(), f.width(), f.height()));
}

// The menu's movement is left to a callback, and without one nothing happens. Scale 1 with offset
// 0 is the open pose; LeftSContentScale_ with the negative content offset is the closed one.
void SliderViewController::changeLeftView(double scale, double offset) {
  if (changeLeftView_) changeLeftView_(scale, offset);
}

plat::Transform SliderViewController::transformWithDirection(int direction) const {
  if (direction == 1) return plat::Transform::scale(LeftSContentScale_, LeftSContentScale_);
  return plat::Transform::identity();
}

std::string SliderViewController::deviceWithNumString() {
  struct utsname u {};
  std::string model = uname(&u) == 0 ? u.machine : "";
  // Without the comma the model's two numbers read as one: "iPhone10,3" becomes "iPhone103", while
  // strtod would stop at the comma and return 10.
  std::erase(model, ',');
  return model;
}

bool SliderViewController::modelDrawsShadow(const std::string& model) {
  // Older devices draw no shadow: the number after the family name is below its threshold.
  for (auto [family, threshold] : {std::pair{"iPhone", 40.0}, {"iPod", 40.0}, {"iPad", 25.0}}) {
    std::string_view f = family;
    if (model.compare(0, f.size(), f) != 0) continue;
    // "iPhone31" gives 31, below 40, so no shadow; "iPhone103" gives 103 and draws one. A family
    // name without a number counts as 0. Other models, and the empty text after a failed uname,
    // get the shadow.
    return std::strtod(model.c_str() + f.size(), nullptr) >= threshold;
  }
  return true;
}

void SliderViewController::configureViewShadowWithDirection(int direction) {
  if (!mainContentView_ || !modelDrawsShadow(deviceWithNumString())) return;
  plat::View::Shadow s;
  s.color = plat::Color::black();
  s.opacity = 0.2;
  // Direction 1 throws the shadow to the left, onto the menu beside the main view.
  s.offset = direction == 0 ? plat::Size{2, 1} : plat::Size{-2, 1};
  s.radius = mainContentView_->shadow().radius;
  mainContentView_->setShadow(s);
}

// Menu states.

void SliderViewController::layCoverOverMain() {
  if (!mainContentView_) return;
  // The cover is made once and then reused, so opening the menu repeatedly does not pile up views.
  if (!mainCView_) {
    mainCView_ = plat::View::make(mainContentView_->bounds());
    mainCView_->setAutoresizingMask(plat::AutoresizeFill);
  }
  mainContentView_->addSubview(mainCView_);
}

void SliderViewController::removeCover() {
  if (mainCView_) mainCView_->removeFromSuperview();
}

// Records the open state without moving anything; openPose and showLeft do the moving. The page
// stops taking touches, so a tap on the visible part of the main view closes the menu instead of
// pressing something in the page.
void SliderViewController::markOpen() {
  ++openings_;
  showingLeft_ = true;
  if (MainVC_ && MainVC_->isViewLoaded()) MainVC_->view()->setUserInteractionEnabled(false);
  layCoverOverMain();
  if (tapGestureRec_) tapGestureRec_->setEnabled(true);
}

// Undoes what markOpen switched, except the openings_ count, which only grows. Calling it on a
// closed menu changes nothing.
void SliderViewController::markClosed() {
  removeCover();
  showingLeft_ = false;
  if (MainVC_ && MainVC_->isViewLoaded()) MainVC_->view()->setUserInteractionEnabled(true);
  if (tapGestureRec_) tapGestureRec_->setEnabled(false);
}

// Only style 0 moves the main view. The transform comes before the edge because setLeftEdge
// computes with the current scale; swapped, the edge would miss LeftSContentOffset_.
void SliderViewController::openPose() {
  if (style_ != 0 || !mainContentView_) return;
  mainContentView_->setTransform(transformWithDirection(1));
  setLeftEdge(*mainContentView_, LeftSContentOffset_);
  mainViewX_ = LeftSContentOffset_;
}

void SliderViewController::closedPose() {
  if (style_ != 0 || !mainContentView_) return;
  mainContentView_->setTransform(plat::Transform::identity());
  setLeftEdge(*mainContentView_, 0);
  mainViewX_ = 0;
}

// A closed menu takes no touches. The block uses the flag by reference, which requires animate to
// run it before returning.
void SliderViewController::showLeft(bool flag) {
  if (leftSideView_) leftSideView_->setUserInteractionEnabled(flag);
  plat::animate(plat::kDefaultAnimationDuration, [&] {
    if (flag)
      changeLeftView(1, 0);
    else
      changeLeftView(LeftSContentScale_, -LeftContentViewSContentOffset_);
  });
}

void SliderViewController::showLeftViewController() {
  // The same call works as a toggle: with the menu open it closes it.
  if (showingLeft_) {
    closeSideBar();
    return;
  }
  if (!canShowLeft_ || !LeftVC_ || !isViewLoaded()) return;
  configureViewShadowWithDirection(1);
  showLeft(true);
  // Counted at the start of the opening as well as in markOpen, so that a close still in progress
  // already finds itself overtaken.
  ++openings_;
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  plat::animate(
      LeftSOpenDuration_,
      [this] {
        openPose();
        // Only brings back a cover from an earlier opening; the first one is made by markOpen once
        // the animation has ended.
        if (mainCView_) layCoverOverMain();
      },
      [weak](bool) {
        if (auto s = std::static_pointer_cast<SliderViewController>(weak.lock())) s->markOpen();
      });
}

void SliderViewController::closeSideBar() {
  // The cover goes at once, not at the end of the animation as markClosed alone would have it.
  removeCover();
  closeSideBarWithAnimate(true, [](bool) {});
  showLeft(false);
}

// `complete` may be empty. It also runs when a new opening has overtaken the close, so it does not
// prove that the menu is closed.
void SliderViewController::closeSideBarWithAnimate(bool animate, std::function<void(bool)> complete) {
  if (!animate) {
    // The main view goes back to its closed place at once as well, so that a
    // closed menu never leaves the main view shifted.
    closedPose();
    markClosed();
    if (complete) complete(true);
    return;
  }
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  // Suppose the count is 4 when the close starts. An opening during the animation makes it 5, and
  // the completion then leaves the state alone.
  const unsigned openings = openings_;
  plat::animate(
      LeftSCloseDuration_, [this] { closedPose(); },
      [weak, openings, complete = std::move(complete)](bool finished) {
        // A menu opened again while it was closing stays open.
        if (auto s = std::static_pointer_cast<SliderViewController>(weak.lock()); s && s->openings_ == openings)
          s->markClosed();
        if (complete) complete(finished);
      });
}

void SliderViewController::showContentControllerWithModel(const std::string&) {
  // Comes before the early returns, so choosing a menu row for a page already shown still closes
  // the menu.
  closeSideBar();
  if (!MainVC_ || !mainContentView_) return;
  // Already attached (a menu row): the page is neither moved nor shown again.
  if (MainVC_->parentViewController() == this && MainVC_->isViewLoaded() &&
      MainVC_->view()->superview() == mainContentView_.get())
    return;
  addChildViewController(MainVC_);
  plat::View* v = MainVC_->view();
  // Bounds, not frame: the page fills the main view in that view's own coordinates, even when it
  // is shifted or scaled.
  v->setFrame(mainContentView_->bounds());
  v->setAutoresizingMask(plat::AutoresizeFill);
  // Inserted at the bottom so that a cover already lying there stays above the page.
  mainContentView_->insertSubviewAt(MainVC_->viewPtr(), 0);
  MainVC_->didMoveToParentViewController(this);
}

// Gestures.

bool SliderViewController::gestureRecognizerShouldBegin(const plat::GestureRecognizer& recognizer) const {
  if (&recognizer != pan_.get()) return true;
  // With the menu open a drag must be able to close it, even where opening by drag is switched
  // off. Both need the swipe setting 2.
  return (canPanShowLeft_ || showingLeft_) && swipeFun_ == 2;
}

bool SliderViewController::gestureRecognizerShouldReceiveTouch(const plat::GestureRecognizer&,
                                                               const plat::Touch& touch) const {
  // A touch on a menu row belongs to the row.
  return !inTableCellContent(touch.view);
}

void SliderViewController::moveViewWithGesture(plat::PanGestureRecognizer& pan) {
  if (!mainContentView_) return;
  plat::View& main = *mainContentView_;
  const double off = LeftSContentOffset_, scale = LeftSContentScale_, travel = LeftContentViewSContentOffset_;
  const plat::GestureState state = pan.state();
  // The drag is measured from where the main view stood, so one that starts with the menu open
  // begins at the open edge and not at 0.
  if (state == plat::GestureState::Began) panStart_ = leftEdge(main);

  if (state == plat::GestureState::Changed) {
    const double x = panStart_ + pan.translationInView(view()).x;
    if (x <= 0 || !canShowLeft_ || !LeftVC_) return;  // the right side holds nothing
    configureViewShadowWithDirection(1);
    const double c = leftEdge(main);
    // The menu's shift runs from -travel at the closed edge to 0 at the open one: with off 240 and
    // travel 100, x 120 gives -50. LeftSContentOffset_ is a divisor here and must not be 0.
    const double g = (x - off) / off * travel;
    if (c > off || g >= 0) {
      changeLeftView(1, 0);  // at or past the open position: nothing moves
      return;
    }
    // The main view shrinks as its edge moves right. With scale 0.8, off 240 and an edge at 120, s
    // is 1 - 0.5 * 0.2 = 0.9.
    const double s = 1 - (c / off) * (1 - scale);
    if (style_ == 0) {
      main.setTransform(plat::Transform::scale(s, s));
      setLeftEdge(main, x);
      mainViewX_ = x;
    }
    // The menu grows by as much as the main view shrinks: an s of 1 gives it 0.8, and an s of 0.8
    // gives it 1.
    changeLeftView(1 - s + scale, g);
    return;
  }

  // Release (and the start, which re-applies the current pose). There is no
  // right-side menu, so a long drag to the left closes like a short one.
  const double x = panStart_ + (state == plat::GestureState::Began ? 0 : pan.translationInView(&main).x);
  // Past the threshold the menu opens, exactly on it the menu closes. With LeftSJudgeOffset_ 160,
  // a release at 161 opens and one at 160 goes back.
  if (x > LeftSJudgeOffset_) {
    if (!canShowLeft_ || !LeftVC_) return;
    plat::animate(plat::kDefaultAnimationDuration, [this] { openPose(); });
    // Marked at once, not after the animation as in showLeftViewController. This also raises the
    // count, so a close still running cannot mark the menu closed afterwards.
    markOpen();
    showLeft(true);
    return;
  }
  plat::animate(plat::kDefaultAnimationDuration, [this] { closedPose(); });
  showLeft(false);
  markClosed();
}

void SliderViewController::leftMoveViewWithGesture(plat::PanGestureRecognizer& pan) {
  if (!mainContentView_ || !leftSideView_) return;
  const double off = LeftSContentOffset_, scale = LeftSContentScale_;
  const plat::GestureState state = pan.state();
  // Style 1 never transforms the main view, so this start is 0 and x below is simply the finger's
  // travel, negative to the left.
  if (state == plat::GestureState::Began) menuPanStart_ = mainContentView_->transform().tx;

  if (state == plat::GestureState::Changed) {
    const double x = menuPanStart_ + pan.translationInView(leftSideView_.get()).x;
    // A menu that is already open cannot go further right, so only leftward movement counts.
    if (x >= 0 || !canShowLeft_ || !LeftVC_) return;
    configureViewShadowWithDirection(1);
    if (leftEdge(*leftSideView_) <= -off) {
      changeLeftView(1, 0);
      return;
    }
    const double m = leftEdge(*mainContentView_);
    // In style 1 the main view's edge stays at 0, which leaves LeftSContentScale_ as the scale;
    // only the shift follows the finger.
    changeLeftView((m / off) * (1 - scale) + scale, x);
    return;
  }

  // The sign is turned so that d is the distance dragged to the left. With LeftSJudgeOffset_ 160,
  // a drag of 100 leaves the menu open and one of 160 closes it. The start of a drag counts as 0
  // and, with a positive threshold, confirms the open state.
  const double d =
      -(menuPanStart_ + (state == plat::GestureState::Began ? 0 : pan.translationInView(mainContentView_.get()).x));
  if (d < LeftSJudgeOffset_) {
    markOpen();
    showLeft(true);
  } else {
    showLeft(false);
    markClosed();
  }
}

// Orientation.

unsigned SliderViewController::orientationMaskForCode(int code) {
  switch (code) {
    case 0:
      return plat::OrientationMaskAll;
    case 1:
      return plat::OrientationMaskPortrait;
    case 2:
      return plat::OrientationMaskLandscapeRight;
    case 3:
      return plat::OrientationMaskLandscapeLeft;
    default:
      return plat::OrientationMaskAllButUpsideDown;
  }
}

// Has to agree with orientationMaskForCode: each orientation named here is in the mask for the
// same code. Code 0 allows all but starts upright, and unlisted codes state no preference.
plat::Orientation SliderViewController::preferredOrientationForCode(int code) {
  switch (code) {
    case 0:
    case 1:
      return plat::Orientation::Portrait;
    case 2:
      return plat::Orientation::LandscapeRight;
    case 3:
      return plat::Orientation::LandscapeLeft;
    default:
      return plat::Orientation::Unknown;
  }
}

unsigned SliderViewController::supportedInterfaceOrientations() const {
  return orientationMaskForCode(orientation_.load());
}

plat::Orientation SliderViewController::preferredInterfaceOrientationForPresentation() const {
  return preferredOrientationForCode(orientation_.load());
}

void SliderViewController::setScreenOrientation(int orientation) {
  std::weak_ptr<plat::ViewController> weak = weak_from_this();
  // The code is stored in a later turn of the main queue, so a caller asking for the mask right
  // after this call still gets the old answer.
  plat::dispatchMain([weak, orientation] {
    auto s = std::static_pointer_cast<SliderViewController>(weak.lock());
    if (!s) return;
    // Stored before the system is asked, since both the root and the probe answer from this value.
    s->orientation_.store(orientation);
    // Presenting and dismissing a clear controller makes the system ask the
    // root again. When the root already presents a page (or is in no window),
    // the system is asked directly.
    if (s->isViewLoaded() && s->view()->window() && !s->presentedViewController()) {
      auto probe = plat::ViewController::make<OrientationProbe>(*s);
      probe->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
      s->presentViewController(probe, false);
      s->dismissViewController(false);
    } else {
      plat::ViewController::attemptRotationToSupportedOrientation();
    }
  });
}

// The secondary page and the outside browser.

SecondaryPagePlan SliderViewController::secondaryPagePlan(const std::string& url) {
  SecondaryPagePlan p;
  p.beginUrl = url;
  const double alpha = GetPlist::floatValue("NavBarAlpha");
  if (GetPlist::isOn("is_nav_menu")) {
    if (GetPlist::isEqual("navBackgroundType", "1")) {
      p.navBackgroundImage = GetPlist::enumText("navBackgroundImageiOS");
      p.navBackgroundImageAlpha = alpha;
    } else if (GetPlist::isEqual("navBackgroundType", "0")) {
      p.navBgColor = ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("NavBarBgColor"), alpha);
    }
  } else {
    p.navBgColor = ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("StatusBarColor"), alpha);
  }
  // Alpha is fixed at 1, so the title stays fully opaque over a translucent bar.
  p.titleColor = ColorExtras::colorWithHexColourText(GetPlist::getObjectFormKey("NavBarTitleColor"), 1);
  p.showNavView = true;
  return p;
}

void SliderViewController::goToQRVCWithURL(const std::string& url) {
  // If the services make no page, nothing is presented and the caller is not told.
  if (plat::ViewControllerPtr page = makeSecondaryPage(url, std::nullopt)) presentViewController(page, true);
}

plat::ViewControllerPtr SliderViewController::makeSecondaryPage(const std::string& url,
                                                                const std::optional<std::string>& title) {
  plat::ViewControllerPtr page = services().makeSecondaryPage(secondaryPagePlan(url));
  if (!page) return nullptr;
  // Set before the view loads, because the page copies its title into the label then. Without one,
  // QRCodeResultController shows the document's own title.
  if (title) page->setTitle(*title);
  page->setModalPresentationStyle(plat::PresentationStyle::FullScreen);
  return page;
}

void SliderViewController::openUseBrowserWithUrl(const std::string& url) { services().openExternalUrl(url); }
