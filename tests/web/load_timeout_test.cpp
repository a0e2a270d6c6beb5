// Load progress of the container on the headless clock: the launch hand-off at
// the configured progress, the loading indicator, and the load time-out timer
// with its slow-load alert and reload.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/AlertRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/web/PWKWebViewFixture.h"

namespace {

using plat::Value;

// The launch's side of the containers: counts the pages' reports, answers them
// once `answerGone` is set, and says whether the start image left by itself.
struct LaunchRoot : PWKWebViewNoRoot {
  int reports = 0;
  bool answerGone = false, imageGone = false;
  void hiddenLunchImageWithResult(std::function<void(bool)> result) override {
    ++reports;
    if (answerGone) result(true);
  }
  bool launchImageGone() override { return imageGone; }
};

class LoadTimeoutTest : public ShownPWKWebViewTest {
 protected:
  void SetUp() override {
    ShownPWKWebViewTest::SetUp();
    PWKWebView::setRoot(launch);
  }
  // The start image went away for this container (the launch's completion said so).
  void launchOver(PWKWebView& c) {
    launch->answerGone = true;
    c.setIsPopupPrompt(true);
  }
  std::shared_ptr<LaunchRoot> launch = std::make_shared<LaunchRoot>();
  static Value timeoutSettings(const char* t1, const char* t2, const char* threshold = nullptr) {
    Value s = Value::dictionary();
    s["TimeoutAlert"] = "1";
    s["progressTimer1"] = t1;
    s["progressTimer2"] = t2;
    if (threshold) s["progressValue"] = threshold;
    return s;
  }

  plat::headless::AlertRecorder alerts;
};

TEST_F(LoadTimeoutTest, HandOffAtTheConfiguredProgressUntilTheStartImageHasGone) {
  Value s = Value::dictionary();
  s["HiddeLunchImgProsess"] = "0.6";
  auto c = shown(s);
  int& reports = launch->reports;
  bool& gone = launch->answerGone;
  auto& web = headless(c->myWebView());
  web.load(plat::URLRequest("https://site.example/"));
  web.setEstimatedProgress(0.5);
  EXPECT_EQ(reports, 0);
  web.setEstimatedProgress(0.6);
  web.setEstimatedProgress(0.7);
  EXPECT_EQ(reports, 2);  // reported again until the image has gone
  EXPECT_FALSE(c->isPopupPrompt());
  gone = true;
  web.setEstimatedProgress(0.8);
  EXPECT_TRUE(c->isPopupPrompt());
  web.setEstimatedProgress(0.9);
  EXPECT_EQ(reports, 3);

  // With "0" or nothing configured a page never reports.
  for (const char* value : {"0", ""}) {
    Value z = Value::dictionary();
    z["HiddeLunchImgProsess"] = value;
    reports = 0;
    auto other = shown(z);
    headless(other->myWebView()).setEstimatedProgress(0.9);
    EXPECT_EQ(reports, 0) << value;
  }
}

TEST_F(LoadTimeoutTest, SlowLoadAlertAtItsSecondThenReloadsTheTopWebView) {
  auto c = shown(timeoutSettings("3", "5"));
  launchOver(*c);
  auto& web = headless(c->myWebView());
  web.load(plat::URLRequest("https://site.example/slow"));
  web.setEstimatedProgress(0.3);
  EXPECT_TRUE(c->reloadTimerRunning());
  EXPECT_EQ(c->timerCountJudge(), 3);
  loop_->advance(2.9);
  EXPECT_TRUE(alerts.presented().empty());
  loop_->advance(0.2);
  ASSERT_EQ(alerts.presented().size(), 1u);
  const auto& a = alerts.presented()[0];
  EXPECT_EQ(a.title, "提醒");
  EXPECT_EQ(a.message, "数据加载失败");
  EXPECT_EQ(a.actions, (std::vector<std::string>{"取消", "重新加载"}));
  EXPECT_FALSE(c->reloadTimerRunning());
  EXPECT_FALSE(web.isLoading()) << "the slow load is stopped";
  const std::size_t loads = web.loads().size();
  ASSERT_TRUE(alerts.tapAction("重新加载", *input));
  loop_->advance(1);
  ASSERT_EQ(web.loads().size(), loads + 1);
  EXPECT_EQ(web.loads().back().kind, plat::headless::HeadlessWebView::LoadRecord::Kind::Reload);
}

TEST_F(LoadTimeoutTest, ALoadStoppedBeforeItsPageCameIsLoadedAgainByTheReloadButton) {
  auto c = shown(timeoutSettings("2", "2"));
  launchOver(*c);
  auto& web = headless(c->myWebView());
  web.load(plat::URLRequest("https://site.example/stalled"));
  loop_->runUntilIdle();
  web.setEstimatedProgress(0.1);
  loop_->advance(2.1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  // The engine ends the stopped load as a failure before commit.
  plat::WebError cancelled;
  cancelled.code = -999;
  cancelled.failingUrl = "https://site.example/stalled";
  c->didFailProvisionalNavigation(web, cancelled);
  ASSERT_TRUE(alerts.tapAction("重新加载", *input));
  loop_->advance(1);
  ASSERT_FALSE(web.loads().empty());
  EXPECT_EQ(web.loads().back().kind, plat::headless::HeadlessWebView::LoadRecord::Kind::Request);
  EXPECT_EQ(web.loads().back().request.url, "https://site.example/stalled");
}

TEST_F(LoadTimeoutTest, ThresholdAndPhasesDecideTheSecond) {
  struct Case {
    const char* threshold;
    const char *t1, *t2;
    std::vector<double> progress;  // one step per second
    int alertAfter;                // seconds; 0: none within 10 s
  } cases[] = {
      {nullptr, "2", "3", {0.5}, 2},     // below 0.7: progressTimer1
      {"0.5", "2", "3", {0.6}, 0},       // at or above the threshold: no timer is started
      {"0.5", "2", "6", {0.4, 0.6}, 6},  // passes the threshold: the second phase
      {"1", "2", "3", {0.6, 0.69}, 2},   // 1 is no threshold: 0.7
      {"-1", "2", "3", {0.75, 0.4}, 3},  // the timer starts at the second step
      // The page passes the threshold late, after the second phase's second:
      // the alert is due at once rather than never.
      {"0.5", "5", "2", {0.4, 0.4, 0.4, 0.6}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.progress));
    auto c = shown(timeoutSettings(k.t1, k.t2, k.threshold));
    launchOver(*c);
    auto& web = headless(c->myWebView());
    const std::size_t before = alerts.presented().size();
    int at = 0;
    for (int second = 0; second < 10 && !at; ++second) {
      if (second < static_cast<int>(k.progress.size())) web.setEstimatedProgress(k.progress[second]);
      loop_->advance(1);
      if (alerts.presented().size() > before) at = second + 1;
    }
    EXPECT_EQ(at, k.alertAfter);
    if (auto* visible = alerts.visibleAlert()) visible->dismissViewController(false);
    loop_->advance(1);
  }
}

TEST_F(LoadTimeoutTest, TheAlertWaitsForTheStartImageAndFinishingStopsTheTimer) {
  auto c = shown(timeoutSettings("2", "2"));
  bool& imageGone = launch->imageGone;
  auto& web = headless(c->myWebView());
  web.load(plat::URLRequest("https://site.example/"));
  web.setEstimatedProgress(0.2);
  loop_->advance(5);
  EXPECT_TRUE(alerts.presented().empty()) << "not over the start image";
  EXPECT_TRUE(c->reloadTimerRunning());
  imageGone = true;  // it left by its own time; no page report was asked for
  loop_->advance(1);
  EXPECT_EQ(alerts.presented().size(), 1u);
  ASSERT_TRUE(alerts.tapAction("取消", *input));
  loop_->advance(1);

  // A finished load stops the timer; the next load counts from 0 again.
  c->myWebView()->reload();
  web.setEstimatedProgress(0.1);
  loop_->advance(1.5);
  web.finishLoad();
  EXPECT_FALSE(c->reloadTimerRunning());
  loop_->advance(5);
  EXPECT_EQ(alerts.presented().size(), 1u);
  web.load(plat::URLRequest("https://site.example/next"));
  web.setEstimatedProgress(0.1);
  loop_->advance(1.5);
  EXPECT_EQ(c->timerCount(), 1);
  EXPECT_EQ(alerts.presented().size(), 1u);
  loop_->advance(1);
  EXPECT_EQ(alerts.presented().size(), 2u);
}

TEST_F(LoadTimeoutTest, ConfiguredTextsAndNoAlertWithoutItsSwitchOrSeconds) {
  Value s = timeoutSettings("1", "1");
  s["dataFail_message_ios"] = "  加载太慢  ";
  s["dataFail_cancel_ios"] = " ";
  s["dataFail_sure_ios"] = "再试";
  auto c = shown(s);
  launchOver(*c);
  headless(c->myWebView()).setEstimatedProgress(0.1);
  loop_->advance(1.1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].message, "加载太慢");
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"取消", "再试"}));
  alerts.visibleAlert()->dismissViewController(false);

  Value off = timeoutSettings("1", "1");
  off["TimeoutAlert"] = "0";
  Value unset = timeoutSettings("", "");
  for (const Value& v : {off, unset}) {
    auto other = shown(v);
    launchOver(*other);
    headless(other->myWebView()).setEstimatedProgress(0.1);
    loop_->advance(10);
  }
  EXPECT_EQ(alerts.presented().size(), 1u);
}

TEST_F(LoadTimeoutTest, LoadingHudShowsAtPageStartAndHidesAtItsProgress) {
  Value s = Value::dictionary();
  s["is_hud"] = "1";
  s["LoadType"] = "1";
  s["HiddeHUDProgress"] = "0.5";
  std::filesystem::copy_file(testsupport::sourceDir() + "/resources/hud.gif", bundle_ + "/hud.gif");
  auto c = shown(s);
  auto& web = headless(c->myWebView());
  EXPECT_FALSE(c->hud());
  web.load(plat::URLRequest("https://site.example/"));
  loop_->runUntilIdle();
  ASSERT_TRUE(c->hud());
  plat::ProgressHUD* hud = c->hud();
  EXPECT_EQ(hud->superview(), c.get());
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->mode(), plat::ProgressHUD::Mode::CustomView);
  EXPECT_EQ(hud->customView()->frame().size, (plat::Size{48, 48}));
  // The bundle's animation plays in it: a dark dot going round a faded ring.
  const plat::ImagePtr& gif = static_cast<plat::ImageView*>(hud->customView())->image();
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->frameCount(), 8u);
  EXPECT_LT(gif->pixelAt(24, 8, 0).r, 0.3);
  EXPECT_GT(gif->pixelAt(24, 8, 4).r, 0.5);
  EXPECT_EQ(hud->bezelView()->cornerRadius(), 6);
  EXPECT_TRUE(c->progressView()->isHidden()) << "the HUD instead of the bar";
  web.setEstimatedProgress(0.4);
  EXPECT_TRUE(hud->isShowing());
  web.setEstimatedProgress(0.5);
  loop_->advance(0.5);
  EXPECT_FALSE(hud->superview()) << "removed when hidden";
  web.finishLoad();
  web.load(plat::URLRequest("https://site.example/b"));
  loop_->runUntilIdle();
  EXPECT_EQ(c->hud(), hud) << "made once";
  EXPECT_EQ(hud->superview(), c.get());
  web.finishLoad();
  loop_->advance(0.5);
  EXPECT_FALSE(hud->superview());
}

}  // namespace
