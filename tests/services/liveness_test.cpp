// The liveness check screen driven by a scripted library through the
// "FaceLiveness" row: the settings it is configured with, the hint and circle
// of every status, the page's answer on success and time-out, and the
// settings screen that edits the shared settings.
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "services/LivenessViewController.h"
#include "services/LivingConfigModel.h"
#include "services/LivingConfigViewController.h"
#include "tests/services/FaceScreenFixture.h"

namespace {

// A test opens the screen by posting the page's message, scripts the library's next status with
// say(), and passes one frame through frameTo(). The results are then read from the screen's views
// or from the scripts the page was sent.
class LivenessTest : public FaceScreenTest {
 protected:
  void SetUp() override {
    FaceScreenTest::SetUp();
    // The settings are one shared object that tests change, so they go back to their defaults
    // before the page is shown.
    LivingConfigModel::sharedInstance().resetState();
    configureScan();
    show();
  }
  // Returns null when no navigation controller was presented, so callers must assert the result
  // before using it. The check is the first controller in that navigation controller.
  std::shared_ptr<LivenessViewController> openCheck() {
    post(msg("FaceLiveness", {{"callbackMethod", "cb"}}));
    settle();
    auto* nav = dynamic_cast<plat::NavigationController*>(page->navigationController()->presentedViewController());
    if (!nav) return nullptr;
    EXPECT_TRUE(nav->isNavigationBarHidden());
    return std::dynamic_pointer_cast<LivenessViewController>(nav->viewControllers().at(0));
  }
  void frameTo(LivenessViewController& s) {
    s.captureOutputSampleBuffer(testFrame);
    loop_->runUntilIdle();
  }
  // Searches all scripts sent so far, not just the last. An answer therefore stays found once
  // given, and a negative check covers the whole test up to that point.
  bool answered(const std::string& text) {
    for (const std::string& script : scripts())
      if (script == callScript("cb", text)) return true;
    return false;
  }
};

TEST_F(LivenessTest, EveryStatusShowsItsPromptAndShapesTheCircle) {
  auto s = openCheck();
  ASSERT_TRUE(s);
  EXPECT_EQ(library->actions, std::vector<int>{});  // the default settings
  EXPECT_FALSE(library->order);
  EXPECT_EQ(library->count, 0);
  EXPECT_EQ(library->starts, 1);
  // Solid and Dashed stand for conditionStatusFit being true and false. Same and Kept mean that
  // the status must leave the value it found.
  enum Circle { Solid, Dashed, Same };
  enum Success { Shown, Hidden, Kept };
  struct Case {
    unsigned status;
    const char* text;  // nullptr: unchanged
    Circle circle;
    Success success;
  };
  std::vector<Case> cases = {{5, "光线再亮些", Dashed, Hidden},
                             {9, "请保持不动", Dashed, Hidden},
                             {19, "把脸移入框内", Dashed, Hidden},
                             {18, "手机拿近一点", Dashed, Hidden},
                             {20, "眨眨眼", Solid, Hidden},
                             {21, "张张嘴", Solid, Hidden},
                             {22, "向右缓慢转头", Solid, Hidden},
                             {23, "向左缓慢转头", Solid, Hidden},
                             {24, "缓慢抬头", Solid, Hidden},
                             {25, "缓慢低头", Solid, Hidden},
                             {26, "摇摇头", Solid, Hidden},
                             {27, "非常好", Solid, Shown},
                             {37, nullptr, Solid, Kept},
                             {7, nullptr, Same, Kept},
                             {8, nullptr, Same, Kept},
                             {38, nullptr, Same, Kept}};
  // Statuses 28 to 35 share one text, which makes 24 cases together with the 16 above.
  for (unsigned failed = 28; failed <= 35; ++failed) cases.push_back({failed, "验证失败", Same, Kept});
  // Each case runs from both circle states. With a single start, a status that sets the circle to
  // that very state could not be told from one that leaves it alone.
  for (bool before : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(k.status) + (before ? " from solid" : " from dashed"));
      // The qualified name calls the base class's version directly, so the label gets a known text
      // whatever an override would do.
      s->FaceBaseViewController::warningStatus(0, "before");
      // The picture starts out opposite to what the status should make of it: hidden for status
      // 27, shown for the rest. For Kept, still being shown afterwards proves that it was not
      // touched.
      s->singleActionSuccess(k.success != Shown);  // shown, unless the status is to show it
      s->circleView->setConditionStatusFit(before);
      loop_->runUntilIdle();
      library->say(k.status);
      frameTo(*s);
      EXPECT_EQ(s->remindLabel->text(), k.text ? k.text : "before");
      EXPECT_EQ(s->circleView->conditionStatusFit(), k.circle == Solid || (k.circle == Same && before));
      if (k.success != Kept) {
        EXPECT_EQ(s->successImage->isHidden(), k.success == Hidden);
      } else {
        EXPECT_FALSE(s->successImage->isHidden());
      }
    }
  }
  // Status 0 is not among the cases, and no other status may tell the page that the check passed.
  EXPECT_FALSE(answered("0,检测成功"));
}

TEST_F(LivenessTest, APassedCheckAndATimeOutCloseTheScreenAndAnswerThePage) {
  {
    auto s = openCheck();
    ASSERT_TRUE(s);
    int completions = 0;
    // Setting a completion here does not take the page's answer away: both are expected after the
    // one frame.
    s->completion = [&](const plat::Value&, const plat::ImagePtr&) { ++completions; };
    library->say(0, bestImage("QUJD"));
    frameTo(*s);
    // Success is answered at once, before settle() has run the closing animation. The time-out in
    // the next block is answered only after it.
    EXPECT_TRUE(answered("0,检测成功"));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(s->remindLabel->text(), "非常好");
    EXPECT_TRUE(s->circleView->conditionStatusFit());
    EXPECT_FALSE(s->successImage->isHidden());
    settle();
    EXPECT_EQ(page->navigationController()->presentedViewController(), nullptr);
  }
  {
    auto s = openCheck();
    ASSERT_TRUE(s);
    library->say(36);
    frameTo(*s);
    EXPECT_FALSE(answered("-1,检测超时"));  // after the closing animation
    settle();
    EXPECT_TRUE(answered("-1,检测超时"));
    EXPECT_EQ(page->navigationController()->presentedViewController(), nullptr);
    // The time-out goes to the page alone, without an alert.
    EXPECT_TRUE(alerts->presented().empty());
  }
}

TEST_F(LivenessTest, ReturningToTheAppConfiguresTheCheckAgainWithTheSettings) {
  auto& settings = LivingConfigModel::sharedInstance();
  // The settings are changed before the screen opens, because the library is configured from them
  // at that moment.
  settings.liveActionArray = {2, 3};
  settings.isByOrder = true;
  settings.numOfLiveness = 1;
  auto s = openCheck();
  ASSERT_TRUE(s);
  EXPECT_EQ(library->actions, (std::vector<int>{2, 3}));
  EXPECT_TRUE(library->order);
  EXPECT_EQ(library->count, 1);
  auto& center = plat::NotificationCenter::defaultCenter();
  center.post(std::string(plat::kApplicationWillResignActiveNotification));
  EXPECT_EQ(library->resets, 1);
  // Only the growth is checked, so it does not matter how often opening the screen has configured
  // the library already.
  const int configs = library->livenessConfigs;
  center.post(std::string(plat::kApplicationDidBecomeActiveNotification));
  EXPECT_EQ(library->livenessConfigs, configs + 1);
  input->tapView(*s->closeButton);
  settle();
  // Closing by the button sends neither of the two answers.
  EXPECT_FALSE(answered("0,检测成功") || answered("-1,检测超时"));
}

TEST_F(LivenessTest, TheSettingsScreenEditsTheSharedSettings) {
  auto& settings = LivingConfigModel::sharedInstance();
  // Both values are set to something other than empty and zero, so that the clearing on load can
  // be seen.
  settings.liveActionArray = {5};
  settings.numOfLiveness = 4;
  auto screen = LivingConfigViewController::make();
  page->navigationController()->presentViewController(screen, true);
  settle();
  EXPECT_TRUE(settings.liveActionArray.empty());  // emptied when it loads
  EXPECT_EQ(settings.numOfLiveness, 0);
  ASSERT_EQ(screen->actionButtons.size(), 7u);
  // The taps build the list in their own order: 3, then 3 and 6, then 3, 6 and 2. The second tap
  // on 6 takes it out and leaves 3 and 2, so the order is that of the taps, not of the buttons.
  input->tapView(*screen->actionButtons[3]);
  input->tapView(*screen->actionButtons[6]);
  input->tapView(*screen->actionButtons[2]);
  input->tapView(*screen->actionButtons[6]);  // twice: left out again
  loop_->runUntilIdle();
  EXPECT_EQ(settings.liveActionArray, (std::vector<int>{3, 2}));
  input->tapView(*screen->orderButton);
  EXPECT_TRUE(settings.isByOrder);
  // The 7 is cut to 3, although only two actions are chosen at this point, so the limit does not
  // follow the length of the list.
  screen->numTextField->setText("7");
  screen->textFieldDidEndEditing();
  EXPECT_EQ(screen->numTextField->text(), "3");
  EXPECT_EQ(settings.numOfLiveness, 3);
  // An empty field leaves the stored number as it was, instead of setting it to zero.
  screen->numTextField->setText("");
  screen->textFieldDidEndEditing();
  EXPECT_EQ(settings.numOfLiveness, 3);
  // The test does not end the editing itself, so the 2 can only be stored by closing the screen.
  screen->numTextField->setText("2");
  input->tapView(*screen->closeButton);
  settle();
  EXPECT_EQ(settings.numOfLiveness, 2);  // stored as the screen went
  EXPECT_EQ(page->navigationController()->presentedViewController(), nullptr);
}

}  // namespace
