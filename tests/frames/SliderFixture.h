// A started root: a temporary bundle with an encrypted configuration, the
// frames' start-up hooks installed and the window and root built through the
// application delegate, on a fresh portrait "iphone8" screen, with an input
// simulator on the headless clock.
#pragma once

#include <memory>

#include "frames/FramesStartup.h"
#include "frames/LeftViewController.h"
#include "frames/PrimitiveTool.h"
#include "frames/SliderViewController.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/Screen.h"
#include "shell/Appenter.h"
#include "tests/base/ConfigFixture.h"
#include "web/PWKWebView.h"

class SliderTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    plat::Screen& s = plat::Screen::main();
    s.setProfile("iphone8");
    s.setOrientation(plat::Orientation::Portrait);
    s.setStatusBarHidden(false);
    s.setReportsMode(true);
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    SliderViewController::hooks() = {};
    SliderViewController::setServices(nullptr);
    input_ = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    loop_->advance(1);
    FramesStartup::reset();
    SliderViewController::resetShared();
    PrimitiveTool::shareInstance().reset();
    Appenter::hooks() = {};
    Appenter::setFrames(nullptr);
    SliderViewController::hooks() = {};
    SliderViewController::setServices(nullptr);
    PWKWebView::resetDelegates();  // the frames' start-up installs the containers' root and load handling
    app_.reset();
    plat::Screen::main().setOrientation(plat::Orientation::Portrait);
    ConfigTest::TearDown();
  }
  // Starts the frames with these settings: the delegate's window-and-root step.
  std::shared_ptr<SliderViewController> start(const plat::Value& settings) {
    writeSetting(settings);
    app_ = std::make_unique<Appenter>();
    FramesStartup::install();
    app_->setLeftView();
    loop_->runUntilIdle();
    return SliderViewController::sharedSliderController();
  }
  static plat::Value leftMenuSettings(const char* sliderType, const char* swipe = "2") {
    plat::Value d = plat::Value::dictionary();
    d["is_left_menu"] = "1";
    d["is_swipe"] = swipe;
    d["Slidertype"] = sliderType;
    return d;
  }

  std::unique_ptr<Appenter> app_;
  std::unique_ptr<plat::headless::InputSimulator> input_;
};
