// Fixture for view tests: the headless loop, a fresh portrait "iphone8" screen,
// a visible key window and an input simulator.
#pragma once

#include "platform/headless/InputSimulator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

class UiTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::Screen& s = plat::Screen::main();
    s.setProfile("iphone8");
    s.setOrientation(plat::Orientation::Portrait);
    s.setStatusBarHidden(false);
    s.setReportsMode(true);
    window_ = plat::Window::make();
    window_->makeKeyAndVisible();
    input_ = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    window_.reset();
    AppTest::TearDown();
  }
  plat::WindowPtr window_;
  std::unique_ptr<plat::headless::InputSimulator> input_;
};
