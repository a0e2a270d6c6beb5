// View controllers: a view loaded on first use (loadView, then viewDidLoad),
// appearance calls (will/did appear and disappear, forwarded to the children
// whose views are shown), child controllers, and presentation of another
// controller over the window (full screen or over it), animated or not.
//
// Transitions: the "will" calls come at once; the "did" calls and the
// completion come after kTransitionDuration on the main loop when animated,
// at once (completion on the next loop turn) when not. A new transition on the
// same controllers first completes one still in flight.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/EventLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace plat {

class NavigationController;
class TabBarController;

enum class PresentationStyle {
  FullScreen,      // covers the presenter, whose view leaves the window meanwhile
  OverFullScreen,  // lies over the presenter, which stays shown (alerts)
};

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  static constexpr double kTransitionDuration = 0.3;

  ViewController() = default;
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  template <typename T = ViewController, typename... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // The view, loaded on first use.
  View* view();
  ViewPtr viewPtr();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Sets the view without loading (viewDidLoad is not called).
  void setView(ViewPtr v);

  virtual void loadView();  // default: a plain view of the screen's bounds
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  const std::string& title() const { return title_; }
  virtual void setTitle(std::string t) { title_ = std::move(t); }
  EdgeInsets additionalSafeAreaInsets() const { return additionalInsets_; }
  void setAdditionalSafeAreaInsets(EdgeInsets i) { additionalInsets_ = i; }

  // Children. addChildViewController calls willMoveToParentViewController;
  // the caller places the child's view and then calls didMoveToParentViewController.
  void addChildViewController(std::shared_ptr<ViewController> child);
  // Calls didMoveToParentViewController(nullptr); the caller removes the view
  // (and calls willMoveToParentViewController(nullptr) first, as usual).
  void removeFromParentViewController();
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  ViewController* parentViewController() const { return parent_; }
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // Presentation. The presenter is the outermost controller of this one's
  // hierarchy; it must be in a window and present nothing yet.
  void presentViewController(std::shared_ptr<ViewController> vc, bool animated, Task completion = {});
  // On a presenter: dismisses what it presents (and anything above that); on a
  // presented controller (or one inside it): dismisses that.
  void dismissViewController(bool animated, Task completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const { return presenting_; }
  PresentationStyle modalPresentationStyle() const { return style_; }
  void setModalPresentationStyle(PresentationStyle s) { style_ = s; }
  // Alerts and action sheets: never take the presenter's view away, and leave
  // orientation to what lies under them.
  virtual bool isAlertStyle() const { return false; }
  // Whether presenting this controller takes the presenter's view off the window.
  bool coversPresenter() const { return style_ == PresentationStyle::FullScreen && !isAlertStyle(); }

  // Orientation answers, asked after full-screen presentations and dismissals.
  virtual unsigned supportedInterfaceOrientations() const { return OrientationMaskAllButUpsideDown; }
  virtual Orientation preferredInterfaceOrientationForPresentation() const { return Orientation::Unknown; }
  virtual bool shouldAutorotate() const { return true; }
  // Turns the screen when the key window's topmost controller does not support
  // the current orientation, or, when it autorotates, back to the way the
  // device is held (Screen::deviceOrientation) once it supports that.
  static void attemptRotationToSupportedOrientation();

  // Status bar: the key window's topmost controller decides when asked to update.
  virtual bool prefersStatusBarHidden() const { return Screen::main().isStatusBarHidden(); }
  void setNeedsStatusBarAppearanceUpdate();

  // Appearance, for container controllers and windows.
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  Appearance appearance() const { return appearance_; }
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // While one exists, adding and removing controllers' views calls no appearance
  // methods (the containers call them themselves).
  struct ManualAppearance {
    ManualAppearance();
    ~ManualAppearance();
  };
  // Called by View when a controller's view enters or leaves a tree.
  static void viewMoved(ViewController& vc, bool added);

 protected:
  // The children that follow this controller's appearance: by default those
  // whose views lie in this view's tree.
  virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;
  // Runs `finish` now or after the transition time; completes a pending one first.
  void runTransition(bool animated, std::function<void()> finish, Task completion);
  void finishPendingTransition();

 private:
  ViewController* outermost();
  ViewPtr view_;
  std::string title_;
  EdgeInsets additionalInsets_;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  PresentationStyle style_ = PresentationStyle::FullScreen;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  std::vector<std::weak_ptr<ViewController>> forwarded_;
  // The transition still running, owned by its timer (a controller that a
  // transition's end holds must not also hold the end: that would be a cycle).
  std::weak_ptr<std::function<void()>> pending_;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace plat
