/*
 * Checks how view controllers load, appear, cover each other and turn the screen. Logging
 * controllers write their callbacks to one shared list, and the tests compare that list with the
 * expected order after each step. Animated transitions make their "will" calls at once and their
 * "did" calls when the test clock reaches the end of the transition, so the tests move the loop
 * between checks. The same approach covers modal presentation, navigation, tabs, child controllers
 * and alerts, while the paging test checks view order and taps instead.
 */
#include <gtest/gtest.h>

#include "UiTest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/TabBarController.h"

using namespace plat;

namespace {

// Shared by all logging controllers, so calls on different controllers keep their relative order.
// Tests clear it to leave out the setup calls.
std::vector<std::string> gLog;

// Records each callback as "name.call". The orientation overrides read public fields, so a test
// can change what a controller supports while it is already in use.
class Logged : public ViewController {
 public:
  explicit Logged(std::string name) : name_(std::move(name)) {}
  void viewDidLoad() override { gLog.push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { gLog.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { gLog.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { gLog.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { gLog.push_back(name_ + ".didDisappear"); }
  unsigned supportedInterfaceOrientations() const override { return mask; }
  Orientation preferredInterfaceOrientationForPresentation() const override { return preferred; }
  unsigned mask = OrientationMaskAllButUpsideDown;
  Orientation preferred = Orientation::Unknown;

 private:
  std::string name_;
};

std::shared_ptr<Logged> logged(std::string name) { return std::make_shared<Logged>(std::move(name)); }

using Log = std::vector<std::string>;

class ControllerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The list is global and outlives a test, so entries left by an earlier one would otherwise
    // spoil the first comparison.
    gLog.clear();
  }
};

}  // namespace

TEST_F(ControllerTest, RootLoadsOnceAndAppearsWithTheWindow) {
  auto hidden = Window::make();
  auto a = logged("A");
  hidden->setRootViewController(a);
  // Setting the root loads its view at once, but the appearance calls wait until the window is
  // shown.
  EXPECT_EQ(gLog, (Log{"A.load"}));  // placed, but the window is not shown yet
  hidden->makeKeyAndVisible();
  EXPECT_EQ(gLog, (Log{"A.load", "A.willAppear", "A.didAppear"}));
  EXPECT_EQ(a->view()->frame(), Screen::main().bounds());
  EXPECT_EQ(a->view()->window(), hidden.get());
  EXPECT_EQ(a->view()->enclosingViewController(), a.get());
  // Takes the controller off this extra window before both go out of scope.
  hidden->setRootViewController(nullptr);
}

TEST_F(ControllerTest, PresentAndDismissInOrderOnTheLoopClock) {
  auto a = logged("A"), b = logged("B");
  window_->setRootViewController(a);
  gLog.clear();
  bool presented = false, dismissed = false;
  a->presentViewController(b, true, [&] { presented = true; });
  // Only the first half of the calls comes synchronously, and the presenter's comes before the
  // presented controller's.
  EXPECT_EQ(gLog, (Log{"B.load", "A.willDisappear", "B.willAppear"}));
  EXPECT_EQ(a->presentedViewController(), b.get());
  EXPECT_EQ(b->presentingViewController(), a.get());
  loop_->advance(ViewController::kTransitionDuration - 0.01);
  EXPECT_FALSE(presented);
  // Together with the advance above this ends 0.01 s past the transition, so the two checks
  // enclose the moment of completion.
  loop_->advance(0.02);
  EXPECT_TRUE(presented);
  EXPECT_EQ(gLog, (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(a->view()->superview(), nullptr);  // covered: out of the window

  gLog.clear();
  b->dismissViewController(true, [&] { dismissed = true; });
  EXPECT_EQ(gLog, (Log{"B.willDisappear", "A.willAppear"}));
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(gLog, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  // The presenter's view left the window when it was covered, so the dismissal has to put it back.
  EXPECT_EQ(a->view()->superview(), window_.get());
}

TEST_F(ControllerTest, UnanimatedPresentAndImmediateDismissStayConsistent) {
  auto a = logged("A"), b = logged("B");
  window_->setRootViewController(a);
  gLog.clear();
  int completions = 0;
  b->setModalPresentationStyle(PresentationStyle::OverFullScreen);
  a->presentViewController(b, false, [&] { ++completions; });
  // Called on the presenter, this dismisses the controller it presents. No loop turn lies between
  // the two calls, so neither completion has run yet.
  a->dismissViewController(false, [&] { ++completions; });
  // Over full screen: the presenter stays shown, so it gets no calls.
  EXPECT_EQ(gLog, (Log{"B.load", "B.willAppear", "B.didAppear", "B.willDisappear", "B.didDisappear"}));
  EXPECT_EQ(completions, 0);  // completions run on the next loop turn
  loop_->runUntilIdle();
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(a->presentedViewController(), nullptr);

  // A second presentation while one is shown is refused.
  auto c = logged("C"), d = logged("D");
  a->presentViewController(c, false);
  // The refusal comes before the view is touched: d stays unloaded, which is why D.load appears
  // only in the later log.
  a->presentViewController(d, false);
  EXPECT_EQ(a->presentedViewController(), c.get());
  EXPECT_FALSE(d->isViewLoaded());
  // Dismissing an animated presentation still in flight completes it first.
  a->dismissViewController(false);
  gLog.clear();
  // Unlike b, d keeps the default style, which covers the presenter, so A gets its own appearance
  // calls here.
  a->presentViewController(d, true);
  a->dismissViewController(false);
  // The "did" calls of the presentation come before the first "will" call of the dismissal, so
  // each controller sees its calls in matching pairs.
  EXPECT_EQ(gLog, (Log{"D.load", "A.willDisappear", "D.willAppear", "A.didDisappear", "D.didAppear", "D.willDisappear",
                       "A.willAppear", "D.didDisappear", "A.didAppear"}));
}

TEST_F(ControllerTest, PushAndPopRunTheAppearanceCalls) {
  auto root = logged("R"), b = logged("B"), c = logged("C");
  root->setTitle("Home");
  auto nav = std::make_shared<NavigationController>(root);
  window_->setRootViewController(nav);
  EXPECT_EQ(gLog, (Log{"R.load", "R.willAppear", "R.didAppear"}));
  EXPECT_EQ(root->navigationController(), nav.get());
  EXPECT_EQ(nav->navigationBarTitleLabel()->text(), "Home");
  // With only the root on the stack there is nothing to go back to.
  EXPECT_TRUE(nav->backButton()->isHidden());
  gLog.clear();

  nav->pushViewController(b, true);
  EXPECT_EQ(gLog, (Log{"B.load", "R.willDisappear", "B.willAppear"}));
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_EQ(gLog, (Log{"B.load", "R.willDisappear", "B.willAppear", "R.didDisappear", "B.didAppear"}));
  EXPECT_FALSE(nav->backButton()->isHidden());
  nav->pushViewController(c, false);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  gLog.clear();

  auto popped = nav->popToRootViewController(true);
  ASSERT_EQ(popped.size(), 2u);
  // The popped controllers come in stack order, from the lowest to the former top: b, then c.
  EXPECT_EQ(popped[1], c);
  EXPECT_EQ(nav->topViewController(), root.get());
  loop_->advance(ViewController::kTransitionDuration);
  // B is popped too but gets no calls, since c already covered it and it was not on screen.
  EXPECT_EQ(gLog, (Log{"C.willDisappear", "R.willAppear", "C.didDisappear", "R.didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);
  EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays

  // The back button pops; the bar can be hidden and the content takes its place.
  nav->pushViewController(b, false);
  input_->tapView(*nav->backButton());
  loop_->advance(ViewController::kTransitionDuration);
  EXPECT_EQ(nav->topViewController(), root.get());
  nav->setNavigationBarHidden(true, false);
  // With the bar hidden the content starts at the top edge; with the bar shown it starts at 20 +
  // kBarHeight.
  EXPECT_EQ(root->view()->frame().y(), 0);
  nav->setNavigationBarHidden(false, false);
  EXPECT_EQ(root->view()->frame().y(), 20 + NavigationController::kBarHeight);
}

TEST_F(ControllerTest, TabBarShowsTheSelectedControllerOnly) {
  auto a = logged("A"), b = logged("B");
  a->setTitle("One");
  b->setTitle("Two");
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({a, b});
  window_->setRootViewController(tabs);
  // B isn't loaded until its tab is selected for the first time.
  EXPECT_EQ(gLog, (Log{"A.load", "A.willAppear", "A.didAppear"}));
  EXPECT_EQ(a->tabBarController(), tabs.get());
  gLog.clear();
  tabs->setSelectedIndex(1);
  EXPECT_EQ(gLog, (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  // An index beyond the two tabs is ignored and the selection stays where it was.
  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  // A tap on the bar selects.
  ASSERT_EQ(tabs->tabBar()->subviews().size(), 2u);
  // The bar holds one subview for each tab in the order of the controllers, so the first one
  // selects A.
  input_->tapView(*tabs->tabBar()->subviews()[0]);
  EXPECT_EQ(tabs->selectedViewController(), a.get());
  tabs->setTabBarHidden(true);
  EXPECT_TRUE(tabs->tabBar()->isHidden());
}

TEST_F(ControllerTest, ChildViewAddedToAShownParentAppears) {
  auto parent = logged("P"), child = logged("C");
  window_->setRootViewController(parent);
  gLog.clear();
  // The order for adding a child is: join the parent, add the view, then report the move. As the
  // parent is on screen, the child gets its appearance calls.
  parent->addChildViewController(child);
  parent->view()->addSubview(child->viewPtr());
  child->didMoveToParentViewController(parent.get());
  EXPECT_EQ(gLog, (Log{"C.load", "C.willAppear", "C.didAppear"}));
  gLog.clear();
  // Removal runs the other way round: announce it, take the view out, then leave the parent. The
  // disappearance calls come once each.
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(gLog, (Log{"C.willDisappear", "C.didDisappear"}));
  EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ControllerTest, PresentingAsksTheTopControllerForItsOrientations) {
  auto a = logged("A"), b = logged("B");
  window_->setRootViewController(a);
  int rotations = 0;
  // The callback captures a local counter by reference, so the observer has to be removed before
  // the test returns.
  NotificationCenter::defaultCenter().addObserver(this, Screen::kOrientationDidChangeNotification,
                                                  [&](const Notification&) { ++rotations; });
  b->mask = OrientationMaskLandscapeRight;
  b->preferred = Orientation::LandscapeRight;
  a->presentViewController(b, false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::LandscapeRight);
  // The window turns with the screen: 375 by 667 becomes 667 by 375, and the presented view is
  // given the new size.
  EXPECT_EQ(window_->frame(), Rect(0, 0, 667, 375));
  EXPECT_EQ(b->view()->frame().size, (Size{667, 375}));
  // Changed while a is covered, so the dismissal must ask for the mask again to turn the screen
  // back.
  a->mask = OrientationMaskPortrait;
  a->dismissViewController(false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::Portrait);
  // One turn on presenting and one on dismissing; a repeated notification would raise the count.
  EXPECT_EQ(rotations, 2);
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ControllerTest, AnAlertLiesOverItsPresenterWhateverStyleItIsGiven) {
  auto a = logged("A");
  a->mask = OrientationMaskLandscape;  // an alert-style controller leaves orientation alone
  window_->setRootViewController(a);
  // Goes through all four combinations of alert style and presentation style, reusing the same
  // presenter, so each round must leave it as it found it.
  for (auto style : {AlertControllerStyle::Alert, AlertControllerStyle::ActionSheet})
    for (auto presentation : {PresentationStyle::FullScreen, PresentationStyle::OverFullScreen}) {
      gLog.clear();
      auto alert = AlertController::make("t", "m", style);
      alert->addAction({"OK", AlertActionStyle::Default, {}});
      alert->setModalPresentationStyle(presentation);
      a->presentViewController(alert, true);
      loop_->advance(ViewController::kTransitionDuration);
      EXPECT_EQ(a->view()->superview(), window_.get()) << "the presenter left the window";
      // The last subview lies on top, so the alert covers its presenter.
      EXPECT_EQ(window_->subviews().back().get(), alert->view());
      EXPECT_EQ(Screen::main().orientation(), Orientation::Portrait);
      alert->dismissViewController(true);
      loop_->advance(ViewController::kTransitionDuration);
      EXPECT_EQ(gLog, Log{}) << "the presenter stayed shown: no appearance calls";
      EXPECT_EQ(a->presentedViewController(), nullptr);
      EXPECT_EQ(alert->view()->superview(), nullptr);
    }
}

TEST_F(ControllerTest, ClosingALandscapeOnlyScreenTurnsBackToTheWayTheDeviceIsHeld) {
  auto a = logged("A"), b = logged("B");
  window_->setRootViewController(a);
  a->mask = OrientationMaskAll;
  b->mask = OrientationMaskLandscape;
  b->preferred = Orientation::LandscapeRight;
  // The device is held upright.
  a->presentViewController(b, false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::LandscapeRight);
  a->dismissViewController(false);
  // The presenter supports landscape right as well, so its mask alone would not call for a turn;
  // the orientation in which the device is held decides.
  EXPECT_EQ(Screen::main().orientation(), Orientation::Portrait);
  EXPECT_EQ(window_->frame(), Rect(0, 0, 375, 667));
  EXPECT_EQ(a->view()->frame().size, (Size{375, 667}));
  // A presenter that does not turn by itself keeps what it supports.
  struct Fixed : Logged {
    using Logged::Logged;
    // Together with a mask that allows everything, this leaves no reason to turn, so the screen
    // stays as the dismissed controller left it.
    bool shouldAutorotate() const override { return false; }
  };
  auto fixed = std::make_shared<Fixed>("F");
  fixed->mask = OrientationMaskAll;
  window_->setRootViewController(fixed);
  fixed->presentViewController(b, false);
  fixed->dismissViewController(false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::LandscapeRight);

  // A device held in landscape left (the launch of an app that has no portrait)
  // is turned back there after a portrait-only screen.
  Screen::main().setOrientation(Orientation::LandscapeLeft);
  window_->setRootViewController(a);
  b->mask = OrientationMaskPortrait;
  b->preferred = Orientation::Portrait;
  a->presentViewController(b, false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::Portrait);
  a->dismissViewController(false);
  EXPECT_EQ(Screen::main().orientation(), Orientation::LandscapeLeft);
  EXPECT_EQ(Screen::main().deviceOrientation(), Orientation::LandscapeLeft);
}

// A paging controller whose own view holds a bar over the pages, as the photo
// browser's does.
TEST_F(ControllerTest, TheBarOfAPagingControllerStaysOverEveryPageAfterSwipes) {
  auto pages = std::make_shared<PageViewController>(10);
  std::vector<ViewControllerPtr> list;
  for (int i = 0; i < 4; ++i) list.push_back(ViewController::make());
  // The result is a signed distance, so the callbacks below can step to -1 without wrapping round.
  auto indexOf = [&](ViewController& p) {
    return std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &p; }) - list.begin();
  };
  pages->viewControllerAfter = [&](PageViewController&, ViewController& p) -> ViewControllerPtr {
    auto i = indexOf(p) + 1;
    // Null tells the paging controller that no page follows. The cast keeps the comparison between
    // signed numbers.
    return i < static_cast<long>(list.size()) ? list[i] : nullptr;
  };
  pages->viewControllerBefore = [&](PageViewController&, ViewController& p) -> ViewControllerPtr {
    auto i = indexOf(p) - 1;
    // For the first page i is -1, and null marks the beginning of the list.
    return i >= 0 ? list[i] : nullptr;
  };
  pages->setViewController(list[0], PageViewController::Direction::Forward, false);
  window_->setRootViewController(pages);
  auto bar = View::make(Rect(0, 20, 375, 44));
  // Added after the first page, so the bar starts on top; pages brought in by later swipes must go
  // below it.
  pages->view()->addSubview(bar);
  int taps = 0;
  auto back = View::make<Button>(Rect(0, 0, 50, 44));
  back->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
  bar->addSubview(back);

  for (int swipe = 0; swipe < 3; ++swipe) {
    // Dragging to the left brings in the next page; the second given to the loop afterwards lets
    // the page settle before the checks.
    input_->drag({300, 400}, {40, 400});
    loop_->advance(1);
    ASSERT_EQ(pages->currentViewController(), list[swipe + 1]);
    EXPECT_EQ(pages->view()->subviews().back(), bar) << "after swipe " << swipe + 1;
    // This is the middle of the button: it is 50 wide, and the bar runs from y 20 to 64. A page
    // lying over the bar would take the tap instead.
    input_->tap({25, 42});
    EXPECT_EQ(taps, swipe + 1) << "the back button took no tap after swipe " << swipe + 1;
  }
  // Back the other way, too.
  input_->drag({40, 400}, {300, 400});
  loop_->advance(1);
  EXPECT_EQ(pages->currentViewController(), list[2]);
  input_->tap({25, 42});
  EXPECT_EQ(taps, 4);
}
