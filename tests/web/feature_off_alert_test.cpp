// The two forms of the switched-off alert on the platform's alerts: the presented
// form by the root controller of the container's window, the standalone form in
// a window of its own that goes when its button is tapped.
#include <gtest/gtest.h>

#include "platform/headless/AlertRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/base/ConfigFixture.h"
#include "web/BridgeDispatch.h"
#include "web/FeatureOffAlert.h"

namespace {

// Bridge messages are sent with every switch off, and the alerts that result are read from a
// recorder and closed with simulated taps. The presented form needs the container to be in a
// window, because that window's root controller presents it; the standalone form brings its own
// window. Both forms animate on the simulated clock, so settle() has to follow every show and
// every tap before the state is checked.
class FeatureOffAlertTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    window = plat::Window::make();
    window->makeKeyAndVisible();
    root = plat::ViewController::make();
    window->setRootViewController(root);
    container = plat::View::make(plat::Rect(0, 64, 375, 603));
    root->view()->addSubview(container);
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    window.reset();
    ConfigTest::TearDown();
  }
  // Moves the simulated clock by one transition, after which a presentation or dismissal has
  // finished.
  void settle() { loop_->advance(plat::ViewController::kTransitionDuration); }

  plat::headless::AlertRecorder recorder;
  plat::WindowPtr window;
  std::shared_ptr<plat::ViewController> root;
  plat::ViewPtr container;
  std::unique_ptr<plat::headless::InputSimulator> input;
  // The container is looked up when an alert is shown. The presenter is built before SetUp makes
  // the container, so a pointer taken here would be null.
  PlatformFeatureOffAlertPresenter presenter{[this] { return container.get(); }};
};

TEST_F(FeatureOffAlertTest, SwitchedOffActionsShowTheirForm) {
  writeSetting(plat::Value::dictionary());  // every switch off
  BridgeState state;
  BridgeDispatch dispatch(state, presenter);
  auto post = [&](const char* name) {
    plat::Value m = plat::Value::dictionary();
    m["methodName"] = name;
    dispatch.receive(BridgeDispatch::kBridgeHandler, m, plat::FrameInfo{}, "https://site.example");
    settle();
  };

  post("pay");  // presented
  ASSERT_EQ(recorder.presented().size(), 1u);
  EXPECT_EQ(recorder.presented()[0].title, "提示");
  EXPECT_EQ(recorder.presented()[0].message, "没有开启支付功能");
  EXPECT_EQ(recorder.presented()[0].actions, std::vector<std::string>{"确定"});
  // The recorded alert must be the one root presents, which tells this form from the standalone
  // one.
  EXPECT_EQ(root->presentedViewController(), recorder.visibleAlert());
  ASSERT_TRUE(recorder.tapAction("确定", *input));
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);

  post("share");  // standalone: its own window over the app's
  ASSERT_EQ(recorder.presented().size(), 2u);
  EXPECT_EQ(recorder.presented()[1].message, "没有开启分享功能");
  EXPECT_EQ(recorder.presented()[1].actions, std::vector<std::string>{"确定"});
  // The recorder has a second alert but root presents none, so the alert must belong to the other
  // window.
  EXPECT_EQ(root->presentedViewController(), nullptr);
  ASSERT_EQ(plat::Window::allWindows().size(), 2u);
  EXPECT_EQ(plat::Window::allWindows().back()->windowLevel(), plat::Window::LevelAlert);
  ASSERT_TRUE(recorder.tapAction("确定", *input));
  settle();
  // Lets work queued by the dismissal run before the windows are counted.
  loop_->runUntilIdle();
  EXPECT_EQ(recorder.visibleAlert(), nullptr);
  EXPECT_EQ(plat::Window::allWindows().size(), 1u);  // the alert's window is gone

  post("getWifiSSID");  // silent
  // The count stays at two: this action is refused without an alert.
  EXPECT_EQ(recorder.presented().size(), 2u);
}

TEST_F(FeatureOffAlertTest, PresentedFormNeedsAWindow) {
  // Outside the view tree the container has no window, and so no root controller that could
  // present.
  container->removeFromSuperview();
  presenter.show(FeatureOffAlert::forSwitch({"is_pay", AlertForm::Presented, "没有开启支付功能"}));
  settle();
  EXPECT_TRUE(recorder.presented().empty());
  // The standalone form needs none.
  presenter.show(FeatureOffAlert::forSwitch({"is_share", AlertForm::Standalone, "没有开启分享功能"}));
  settle();
  EXPECT_EQ(recorder.presented().size(), 1u);
  // Closes the alert, so that its window does not remain after the test.
  ASSERT_TRUE(recorder.tapAction("确定", *input));
  settle();
}

}  // namespace
