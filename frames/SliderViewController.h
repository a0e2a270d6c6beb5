// The window's root for the whole run: one shared container holding the side
// menu's controller and the main controller (the tab bar, or one web page
// controller). The menu opens and closes by button, by dragging the main view
// (when the swipe mode allows it) and by a tap beside it; in style 0 the main
// view slides right and shrinks over the menu, in style 1 the menu slides in
// over the main view.
//
// It is also the holder of the page-wide state that web containers and page
// controllers read and write: the page presets, the swipe mode, the nav-bar and
// tab-bar defaults, the status-bar state, the orientation code (which decides
// the app's supported orientations) and the last network type. It presents the
// secondary ("qrcode") page for a few callers and starts the launch sequence
// when its view loads.
//
// Everything runs on the main thread, except the orientation: its code and
// answers may be read from any thread, and setScreenOrientation may be called
// from any thread (it does its work on the main queue).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frames/SliderServices.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "shell/Appenter.h"
#include "shell/LaunchSequence.h"

class LeftViewController;
class SuspersionBtn;

class SliderViewController : public plat::ViewController {
 public:
  // The launch delegate of each run, made by the part that owns the launch screens.
  struct Hooks {
    // Makes the delegate of one run's launch sequence (the launch screens: guide
    // pages, splash ad, red packet, privacy statement), which puts up the
    // floating button through `addFloatingButton`. Unset, the sequence has the
    // floating button alone.
    std::function<std::shared_ptr<LaunchSequenceDelegate>(std::function<void()> addFloatingButton)> launchDelegate;
  };
  static Hooks& hooks();

  // The work of other parts that runs from here (SliderServices.h);
  // SliderNoServices answers until start-up hands the app's down (and after
  // setServices(nullptr)).
  static SliderServices& services();
  static void setServices(std::shared_ptr<SliderServices> services);
  // Whether an implementation has been handed down.
  static bool hasServices();

  // The one container of the run, made on first use (thread-safe).
  static std::shared_ptr<SliderViewController> sharedSliderController();
  // Forgets the shared container (tests that start the app again in one process).
  static void resetShared();

  SliderViewController();
  ~SliderViewController() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The side-menu geometry worked out at start-up.
  void applyGeometry(const SideMenuGeometry& g);

  // Opening and closing.
  void showLeftViewController();  // toggles, animated
  void closeSideBar();
  void closeSideBarWithAnimate(bool animate, std::function<void(bool finished)> complete);
  // Closes the menu and attaches the main controller to the main view (the name is not used).
  void showContentControllerWithModel(const std::string& name = "");
  // Restyles the menu to fully shown or hidden, in an animation block.
  void showLeft(bool flag);
  // 1: the scale by LeftSContentScale of the open main view; others: the identity.
  plat::Transform transformWithDirection(int direction) const;
  void configureViewShadowWithDirection(int direction);
  // The machine's model identifier with every "," removed.
  static std::string deviceWithNumString();
  // Whether the main view gets a shadow on a device of that (comma-free) model.
  static bool modelDrawsShadow(const std::string& model);

  // The two pan handlers and the gesture gates.
  void moveViewWithGesture(plat::PanGestureRecognizer& pan);
  void leftMoveViewWithGesture(plat::PanGestureRecognizer& pan);
  bool gestureRecognizerShouldBegin(const plat::GestureRecognizer& recognizer) const;
  bool gestureRecognizerShouldReceiveTouch(const plat::GestureRecognizer& recognizer, const plat::Touch& touch) const;

  // Presets and page-wide defaults (run when the view loads).
  void readPreloadData();

  // Orientation. Codes: 0 all four, 1 portrait, 2 landscape right, 3 landscape
  // left, any other all but upside down.
  void setScreenOrientation(int orientation);
  static unsigned orientationMaskForCode(int code);
  static plat::Orientation preferredOrientationForCode(int code);
  unsigned supportedInterfaceOrientations() const override;
  plat::Orientation preferredInterfaceOrientationForPresentation() const override;
  bool shouldAutorotate() const override { return true; }

  // The secondary page on an address (presented full screen, animated).
  static SecondaryPagePlan secondaryPagePlan(const std::string& url);
  // The secondary page at an address, with a title, to be presented full screen
  // (none when it cannot be made).
  static plat::ViewControllerPtr makeSecondaryPage(const std::string& url, const std::optional<std::string>& title);
  void goToQRVCWithURL(const std::string& url);
  void openUseBrowserWithUrl(const std::string& url);

  // The launch sequence, then the version and style check.
  void addFunction();
  // An alert naming why no configuration could be read, when none could.
  void showConfigurationFailure();
  // A page reports that its first content is ready; `result` gets YES once the
  // start image (or splash ad) has gone.
  void hiddenLunchImageWithResult(std::function<void(bool)> result);
  // The launch sequence of this run (none before the view has loaded).
  LaunchSequence* launchSequence() const { return launch_.get(); }
  // The version and style check, its alerts on this container's window root.
  void checkVersionAndStoreVersion();

  // The floating button menu. suBtn makes the button on its first call (reading
  // `floatMenuList` once); addFloatingButton puts it on top of the container's
  // view when `isFloatMenu` is on (the launch sequence calls it first, and again
  // once the start image has gone, unless its hook says otherwise). btnClick
  // opens the menu's panel.
  const std::shared_ptr<SuspersionBtn>& suBtn();
  void getBtnData();
  void addFloatingButton();
  void btnClick();
  const plat::Value& dataMuArray() const { return dataMuArray_; }

  // Controllers and geometry.
  const std::shared_ptr<LeftViewController>& LeftVC() const { return LeftVC_; }
  void setLeftVC(std::shared_ptr<LeftViewController> vc) { LeftVC_ = std::move(vc); }
  const plat::ViewControllerPtr& MainVC() const { return MainVC_; }
  void setMainVC(plat::ViewControllerPtr vc) { MainVC_ = std::move(vc); }
  bool canShowLeft() const { return canShowLeft_; }
  void setCanShowLeft(bool v) { canShowLeft_ = v; }
  bool canPanShowLeft() const { return canPanShowLeft_; }
  void setCanPanShowLeft(bool v) { canPanShowLeft_ = v; }
  double LeftSContentOffset() const { return LeftSContentOffset_; }
  void setLeftSContentOffset(double v) { LeftSContentOffset_ = v; }
  double LeftContentViewSContentOffset() const { return LeftContentViewSContentOffset_; }
  void setLeftContentViewSContentOffset(double v) { LeftContentViewSContentOffset_ = v; }
  double LeftSContentScale() const { return LeftSContentScale_; }
  void setLeftSContentScale(double v) { LeftSContentScale_ = v; }
  double LeftSJudgeOffset() const { return LeftSJudgeOffset_; }
  void setLeftSJudgeOffset(double v) { LeftSJudgeOffset_ = v; }
  double LeftSOpenDuration() const { return LeftSOpenDuration_; }
  void setLeftSOpenDuration(double v) { LeftSOpenDuration_ = v; }
  double LeftSCloseDuration() const { return LeftSCloseDuration_; }
  void setLeftSCloseDuration(double v) { LeftSCloseDuration_ = v; }
  int style() const { return style_; }
  void setStyle(int s) { style_ = s; }
  using ChangeLeftView = std::function<void(double scale, double offset)>;
  void setChangeLeftView(ChangeLeftView f) { changeLeftView_ = std::move(f); }

  // Page-wide state.
  plat::Value& preloadArray() { return preloadArray_; }
  const plat::Value& preloadArray() const { return preloadArray_; }
  void setPreloadArray(plat::Value list) { preloadArray_ = std::move(list); }
  int swipeFun() const { return swipeFun_; }
  void setSwipeFun(int v) { swipeFun_ = v; }
  bool showNavBar() const { return showNavBar_; }
  void setShowNavBar(bool v) { showNavBar_ = v; }
  bool showTabBar() const { return showTabBar_; }
  void setShowTabBar(bool v) { showTabBar_ = v; }
  bool sBarHidden() const { return sBarHidden_; }
  void setSBarHidden(bool v) { sBarHidden_ = v; }
  bool currentSBarHidden() const { return currentSBarHidden_; }
  void setCurrentSBarHidden(bool v) { currentSBarHidden_ = v; }
  const std::optional<std::string>& foreverOrientation() const { return foreverOrientation_; }
  void setForeverOrientation(std::optional<std::string> v) { foreverOrientation_ = std::move(v); }
  int orientation() const { return orientation_.load(); }
  void setOrientation(int code) { orientation_.store(code); }
  const std::optional<std::string>& networkType() const { return networkType_; }
  void setNetworkType(std::optional<std::string> v) { networkType_ = std::move(v); }

  // Menu state and views (read by tests and the frames).
  bool showingLeft() const { return showingLeft_; }
  double mainViewX() const { return mainViewX_; }
  plat::View* mainContentView() const { return mainContentView_.get(); }
  plat::View* leftSideView() const { return leftSideView_.get(); }
  plat::View* coverView() const { return mainCView_.get(); }
  plat::TapGestureRecognizer* tapGestureRec() const { return tapGestureRec_.get(); }
  plat::PanGestureRecognizer* panGestureRec() const { return pan_.get(); }
  // The visible left edge of a view in its superview (transform included).
  static double leftEdge(const plat::View& v);
  static void setLeftEdge(plat::View& v, double x);

 private:
  void changeLeftView(double scale, double offset);
  void layCoverOverMain();
  void removeCover();
  void markOpen();    // flags, touches, cover and tap one of an open menu
  void markClosed();  // the same for a closed one
  void openPose();    // style 0: the main view at its open place
  void closedPose();

  std::shared_ptr<LeftViewController> LeftVC_;
  plat::ViewControllerPtr MainVC_;
  bool canShowLeft_ = true;
  bool canPanShowLeft_ = false;
  double LeftSContentOffset_ = 160;
  double LeftContentViewSContentOffset_ = 0;
  double LeftSContentScale_ = 0.85;
  double LeftSJudgeOffset_ = 100;
  double LeftSOpenDuration_ = 0.4;
  double LeftSCloseDuration_ = 0.3;
  int style_ = 0;
  ChangeLeftView changeLeftView_;

  plat::Value preloadArray_ = plat::Value::array();
  int swipeFun_ = 0;
  bool showNavBar_ = false;
  bool showTabBar_ = false;
  bool sBarHidden_ = false;
  bool currentSBarHidden_ = false;
  std::optional<std::string> foreverOrientation_;
  std::atomic<int> orientation_{0};
  std::optional<std::string> networkType_;

  plat::ViewPtr mainContentView_;
  plat::ViewPtr leftSideView_;
  plat::ViewPtr mainCView_;
  std::shared_ptr<plat::TapGestureRecognizer> tapGestureRec_;
  std::shared_ptr<plat::TapGestureRecognizer> tapTwo_;
  std::shared_ptr<plat::PanGestureRecognizer> pan_;
  std::shared_ptr<plat::PanGestureRecognizer> menuPan_;
  bool showingLeft_ = false;
  double mainViewX_ = 0;
  double panStart_ = 0;      // main-view pan: left edge when it began
  double menuPanStart_ = 0;  // menu pan: the main view's translation when it began
  int pViewCount_ = 0;
  std::shared_ptr<LaunchSequence> launch_;
  unsigned openings_ = 0;  // counts openings, so a close that ends late leaves a reopened menu alone
  std::shared_ptr<SuspersionBtn> suBtn_;
  plat::Value dataMuArray_ = plat::Value::array();
};
