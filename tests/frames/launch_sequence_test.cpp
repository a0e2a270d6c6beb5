// The launch sequence over the real root container on the headless clock: the
// order of its steps with each switch, the start image's time, countdown, skip
// and exit animation, the page's ready report, and exactly one network
// broadcast ("999") and one privacy request in every path.
#include <gtest/gtest.h>

#include <filesystem>

#include "frames/SuspersionBtn.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "tests/frames/SliderFixture.h"

namespace {

class LaunchTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    std::filesystem::copy_file(testsupport::sourceDir() + "/resources/MyNewlauchImg.png",
                               bundle_ + "/MyNewlauchImg.png");
    plat::NotificationCenter::defaultCenter().addObserver(this, "functionPWKWebview",
                                                          [this](const plat::Notification& n) {
                                                            if (n.object.isString() && n.object.asString() == "999")
                                                              ++broadcasts;
                                                          });
    useParts<Parts>();
  }
  void TearDown() override {
    plat::NotificationCenter::defaultCenter().removeObserver(this);
    SliderTest::TearDown();
  }
  static plat::Value settings(std::initializer_list<std::pair<const char*, const char*>> kv) {
    plat::Value d = plat::Value::dictionary();
    d["MainUrl"] = "http://127.0.0.1:9/";
    for (auto& [k, v] : kv) d[k] = v;
    return d;
  }

 public:
  // The launch's other parts: the frames' floating button and a counted privacy
  // statement; no guide pages, no splash request.
  struct Parts : DefaultLaunchDelegate {
    Parts(std::function<void()> floating, LaunchTest& t) : DefaultLaunchDelegate(std::move(floating)), test(t) {}
    void alertPrivacyView() override { ++test.privacy; }
    LaunchTest& test;
  };

 protected:
  // Each run of the root container gets a new `P`.
  template <class P>
  void useParts() {
    SliderViewController::hooks().launchDelegate = [this](std::function<void()> floating) {
      return std::make_shared<P>(std::move(floating), *this);
    };
  }
  LaunchSequence& launch() { return *SliderViewController::sharedSliderController()->launchSequence(); }
  // The start image lies on the screen.
  bool imageUp() {
    plat::ImageView* v = launch().imageView();
    return v && v->window() && v->alpha() > 0;
  }
  int broadcasts = 0;
  int privacy = 0;
};

// Splash requests that show nothing: the ad paths wait for a test's ad.
struct SilentSplash : LaunchTest::Parts {
  using Parts::Parts;
  bool hasSplashAdvertising() const override { return true; }
};

// Every step is recorded; the guide pages show when `guides`, the floating
// button is a plain view.
struct Steps {
  std::vector<std::string> calls;
  bool guides = false;
  std::shared_ptr<plat::View> floating;
};
struct RecordingParts : LaunchTest::Parts {
  RecordingParts(std::function<void()> floating, LaunchTest& t, Steps& s) : Parts(std::move(floating), t), steps(s) {}
  void addFloatingButton() override {
    steps.calls.push_back("suBtn");
    SliderViewController::sharedSliderController()->view()->addSubview(steps.floating);
  }
  bool setIntroductionView(LaunchSequence&) override {
    steps.calls.push_back("guides");
    return steps.guides;
  }
  bool hasSplashAdvertising() const override { return true; }
  void getAD(LaunchSequence&) override { steps.calls.push_back("getAD"); }
  void getHongBao(LaunchSequence&) override { steps.calls.push_back("hongbao"); }
  Steps& steps;
};

TEST_F(LaunchTest, StartImageCoversTheWholeWindowForItsTimeThenFades) {
  struct Case {
    const char* startPageTime;
    double seconds;
  } cases[] = {{"3", 3}, {"0", 5}, {nullptr, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startPageTime ? c.startPageTime : "absent");
    plat::Value s = settings({{"isRemoveLaunchImg", "1"}});
    if (c.startPageTime) s["startPageTime"] = c.startPageTime;
    auto slider = start(s);
    ASSERT_TRUE(imageUp());
    plat::ImageView* image = launch().imageView();
    EXPECT_EQ(image->frame(), slider->view()->bounds());
    EXPECT_EQ(image->frame(), plat::Screen::main().bounds());
    ASSERT_TRUE(image->image());
    EXPECT_TRUE(image->isUserInteractionEnabled());
    loop_->advance(c.seconds - 0.1);
    EXPECT_TRUE(imageUp());
    EXPECT_EQ(broadcasts, 0);
    loop_->advance(0.1 + 0.5);  // the exit animation takes 0.4 s
    EXPECT_FALSE(launch().imageView());
    EXPECT_TRUE(launch().splashEnded());
    loop_->advance(2);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(privacy, 1);
    broadcasts = privacy = 0;
    TearDown();
    SetUp();
  }
}

TEST_F(LaunchTest, WithoutRemovalTimeTheImageGoesAtOnceAndTheBroadcastFollows) {
  start(settings({{"isRemoveLaunchImg", "0"}, {"HiddeLunchImgProsess", "0.5"}}));
  ASSERT_TRUE(launch().imageView());  // the field stays set
  EXPECT_FALSE(launch().imageView()->superview());
  EXPECT_EQ(launch().imageView()->image(), nullptr);  // never drawn, so never decoded
  EXPECT_EQ(privacy, 1);
  // Without any report from a page the pages still start watching the network.
  EXPECT_EQ(broadcasts, 1);
  int yes = 0;
  SliderViewController::sharedSliderController()->hiddenLunchImageWithResult([&](bool r) { yes += r; });
  loop_->advance(3);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(privacy, 1);
}

TEST_F(LaunchTest, AReportBeforeTheTimeStillGivesOneBroadcastAndCallsItsCompletion) {
  // Waiting for the page: an early report leaves the start image up for its time.
  start(settings({{"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}, {"HiddeLunchImgProsess", "0.5"}}));
  std::vector<bool> first, second;
  auto slider = SliderViewController::sharedSliderController();
  slider->hiddenLunchImageWithResult([&](bool r) { first.push_back(r); });
  slider->hiddenLunchImageWithResult([&](bool r) { second.push_back(r); });
  ASSERT_TRUE(launch().imageView());
  EXPECT_NE(launch().imageView()->image(), nullptr);  // the bundle's start image
  loop_->advance(1);
  EXPECT_TRUE(imageUp());
  EXPECT_TRUE(second.empty());
  loop_->advance(3);
  EXPECT_FALSE(launch().imageView());
  EXPECT_TRUE(first.empty());  // replaced by the later report
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(privacy, 1);
}

TEST_F(LaunchTest, SkipCountdownCountsDownAndEndsThePhase) {
  start(
      settings({{"isRemoveLaunchImg", "1"}, {"startPageTime", "3"}, {"isShowSkip", "1"}, {"jumpCanRedeploy", "跳过"}}));
  plat::Button* button = launch().existingTimeButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->superview(), launch().imageView());
  EXPECT_EQ(button->frame(), plat::Rect(375 - 70, 60, 60, 30));
  EXPECT_EQ(button->currentTitle(), "跳过3");
  bool yes = false;
  SliderViewController::sharedSliderController()->hiddenLunchImageWithResult([&](bool r) { yes = r; });
  loop_->advance(1);
  EXPECT_EQ(button->currentTitle(), "跳过2");
  loop_->advance(2);
  EXPECT_EQ(button->currentTitle(), "跳过0");
  EXPECT_FALSE(launch().countdownRunning());
  loop_->advance(1);
  EXPECT_FALSE(launch().imageView());
  EXPECT_TRUE(yes);
  loop_->advance(2);
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(privacy, 1);
}

TEST_F(LaunchTest, ASkipTapTakesTheImageAwayAndStillBroadcastsOnce) {
  start(
      settings({{"isRemoveLaunchImg", "1"}, {"startPageTime", "5"}, {"isShowSkip", "1"}, {"jumpCanRedeploy", "跳过"}}));
  bool yes = false;
  SliderViewController::sharedSliderController()->hiddenLunchImageWithResult([&](bool r) { yes = r; });
  loop_->advance(1.5);
  input_->tapView(*launch().existingTimeButton());
  loop_->advance(0.6);
  EXPECT_FALSE(launch().imageView());
  EXPECT_FALSE(launch().countdownRunning());
  EXPECT_EQ(launch().count(), 4);  // the count stays where the tap left it
  EXPECT_TRUE(yes);
  EXPECT_EQ(broadcasts, 1);
  loop_->advance(10);  // the timed removal finds nothing left to do
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(privacy, 1);
}

TEST_F(LaunchTest, NoCountdownWithACachedSplashReply) {
  plat::Value cached = plat::Value::dictionary();
  cached["ad_type"] = "1";
  plat::UserDefaults::standard().setObject("advdata", cached);
  start(settings({{"isRemoveLaunchImg", "1"}, {"isShowSkip", "1"}}));
  EXPECT_FALSE(launch().existingTimeButton());
  EXPECT_FALSE(launch().countdownRunning());
}

TEST_F(LaunchTest, ExitAnimationByType) {
  struct Case {
    const char* type;
    plat::Rect frame;
    double alpha;
  } cases[] = {{"1", {-375, 0, 375, 667}, 1}, {"2", {375, 0, 375, 667}, 1}, {"3", {0, -667, 375, 667}, 1},
               {"4", {0, 667, 375, 667}, 1},  {"5", {0, 0, 375, 667}, 0},   {nullptr, {0, 0, 375, 667}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "absent");
    plat::Value s = settings({{"isRemoveLaunchImg", "1"}, {"startPageTime", "1"}});
    if (c.type) s["splashAnimator"] = c.type;
    start(s);
    std::shared_ptr<plat::View> image = launch().imageView()->shared_from_this();
    loop_->advance(1.05);  // the animation has started: its end state is set
    EXPECT_EQ(image->frame(), c.frame);
    EXPECT_EQ(image->alpha(), c.alpha);
    EXPECT_TRUE(image->superview());
    loop_->advance(0.5);
    EXPECT_FALSE(image->superview());
    TearDown();
    SetUp();
  }
}

TEST_F(LaunchTest, OrderOfTheStepsWithEachSwitch) {
  Steps steps;
  steps.floating = plat::View::make(plat::Rect(0, 0, 50, 50));
  SliderViewController::hooks().launchDelegate = [&](std::function<void()> floating) {
    return std::make_shared<RecordingParts>(std::move(floating), *this, steps);
  };

  struct Case {
    std::vector<std::pair<const char*, const char*>> kv;
    bool guides;
    std::vector<std::string> atStart, afterSixSeconds;
    int broadcasts;
  } cases[] = {
      {{{"isFloatMenu", "1"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}},
       false,
       {"suBtn", "hongbao"},
       {"suBtn", "hongbao", "suBtn"},
       1},
      {{{"is_guid_images", "1"}, {"isRemoveLaunchImg", "1"}}, true, {"guides", "hongbao"}, {"guides", "hongbao"}, 1},
      {{{"is_guid_images", "1"}, {"is_adve", "1"}},
       true,
       {"guides", "getAD", "hongbao"},
       {"guides", "getAD", "hongbao"},
       0},
      {{{"is_guid_images", "1"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}},
       false,
       {"guides", "hongbao"},
       {"guides", "hongbao"},
       1},
      {{{"is_adve", "1"}, {"adveType", "1"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}},
       false,
       {"hongbao"},
       {"hongbao", "getAD"},
       0},
      {{{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}},
       false,
       {"getAD", "hongbao"},
       {"getAD", "hongbao"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.atStart));
    steps.calls.clear();
    broadcasts = 0;
    steps.guides = c.guides;
    plat::Value s = settings({});
    for (auto& [k, v] : c.kv) s[k] = v;
    auto slider = start(s);
    EXPECT_EQ(steps.calls, c.atStart);
    EXPECT_EQ(launch().showIntroductionView(), c.guides);
    EXPECT_EQ(launch().imageView() != nullptr, !c.guides);
    loop_->advance(6);
    EXPECT_EQ(steps.calls, c.afterSixSeconds);
    EXPECT_EQ(broadcasts, c.broadcasts);
    if (steps.floating->superview()) {  // the floating button lies above the leaving start image
      EXPECT_EQ(steps.floating->superview(), slider->view());
      EXPECT_EQ(slider->view()->subviews().back().get(), steps.floating.get());
    }
    FramesStartup::reset();
    SliderViewController::resetShared();
    PrimitiveTool::shareInstance().reset();
    app_.reset();
    GetPlist::reset();
  }
}

TEST_F(LaunchTest, SplashAdvertisingWithNothingToShowLeavesTheImageByItsTime) {
  // The splash request is not available: the start image must not stay forever.
  start(settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "2"}}));
  loop_->advance(3);
  EXPECT_FALSE(launch().imageView());
  EXPECT_EQ(broadcasts, 1);
}

TEST_F(LaunchTest, AdPathsEndThePhaseThroughRemoveAD) {
  // An ad that ran its time: removeAD takes it and the start image away, and
  // the completion and the broadcast follow once, however often it is called.
  useParts<SilentSplash>();
  start(settings({{"is_adve", "1"}, {"adveType", "0"}, {"isRemoveLaunchImg", "1"}, {"HiddeLunchImgProsess", "0"}}));
  LaunchSequence& l = launch();
  auto ad = plat::View::make(l.rootView()->bounds());
  l.rootView()->addSubview(ad);
  l.setAdvImageView(ad);
  bool yes = false;
  l.hiddenLunchImageWithResult([&](bool r) { yes = r; });
  loop_->advance(10);
  EXPECT_TRUE(l.imageView());  // the start-screen time is held by the ad
  l.setStartPageTime(0);
  l.removeAD();
  l.removeAD();
  loop_->advance(1);
  EXPECT_FALSE(l.imageView());
  EXPECT_FALSE(l.advImageView());
  EXPECT_FALSE(ad->superview());
  EXPECT_TRUE(yes);
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(privacy, 1);
}

TEST_F(LaunchTest, TheFloatingButtonComesUpFirstAndLiesOverTheRootOnceTheImageHasGone) {
  auto slider = start(settings({{"isFloatMenu", "1"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "1"}}));
  plat::View* button = slider->suBtn().get();
  ASSERT_EQ(button->superview(), slider->view());
  EXPECT_EQ(slider->view()->subviews().back().get(), launch().imageView()) << "the start image covers it";
  loop_->advance(2);
  EXPECT_FALSE(launch().imageView());
  EXPECT_EQ(slider->view()->subviews().back().get(), button);
}

}  // namespace
