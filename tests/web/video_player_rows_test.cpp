// The native video player through a real container on the headless web view:
// "playVideo" and the page's "VideoIsPlaying" open it for web addresses only;
// over cellular it pauses and asks once; it fills the width but beside a sensor
// housing; the scripted player stands in for the decoder.
#include <gtest/gtest.h>

#include "platform/headless/AlertRecorder.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/headless/InputSimulator.h"
#include "platform/headless/ScriptedVideoPlayer.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Screen.h"
#include "services/PlayerVC.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/BridgeActions.h"

namespace {

using plat::Value;
using Scripted = plat::headless::ScriptedVideoPlayer;

// Base fixture supplies the container, the root controller, the loop and the bundle folder; this
// class adds a scripted decoder, a network monitor and an input simulator, so each test sets the
// connection itself and taps real controls.
class VideoPlayerRowsTest : public ShownContainerTest {
 protected:
  void SetUp() override {
    ShownContainerTest::SetUp();
    // The placeholder picture has to be in the bundle before a player opens, since a test checks
    // that the model has one. copy_file without options fails when the target exists, so the
    // bundle folder must not hold it yet.
    std::filesystem::copy_file(testsupport::sourceDir() + "/resources/loading_bgView1.png",
                               bundle_ + "/loading_bgView1.png");
    plat::Screen::main().setProfile("iphone8");
    Scripted::install(true);
    monitor = plat::headless::HeadlessNetworkMonitor::install();
    // Wi-Fi is the starting state, so a test that leaves the status alone expects no cellular
    // question.
    monitor->setStatus(plat::NetworkStatus::ViaWiFi);
    BridgeActions::install();
    Value s = Value::dictionary();
    // Turns the "playVideo" row on; the test of the switch configures an empty dictionary instead.
    s["interceptVideo"] = "1";
    configure(s);
    open();
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    // The container goes first, while the scripted player and the monitor it may still use are
    // installed.
    container.reset();
    Scripted::uninstall();
    plat::NetworkMonitor::install(nullptr);
    ShownContainerTest::TearDown();
  }
  void settle() {
    // Call this after each post or tap: the expectations read state that changes only once the
    // loop has run.
    loop_->advance(1);
    loop_->drain(10);
  }
  // Null both when nothing is presented and when the presented controller is of another type, so a
  // false result means "no player", not "nothing on screen".
  PlayerVC* player() { return dynamic_cast<PlayerVC*>(root->presentedViewController()); }
  // The status is set before the notification goes out, so an observer that asks the monitor finds
  // cellular already. The posted 2 goes with cellular, as 1 goes with Wi-Fi further down.
  void cellularNow() {
    monitor->setStatus(plat::NetworkStatus::ViaCellular);
    plat::NotificationCenter::defaultCenter().post(plat::kReachabilityChangedNotification, Value(2));
    settle();
  }
  std::shared_ptr<plat::headless::HeadlessNetworkMonitor> monitor;
  plat::headless::AlertRecorder alerts;
  std::unique_ptr<plat::headless::InputSimulator> input;
};

TEST_F(VideoPlayerRowsTest, PlayVideoOpensTheLandscapePlayerForWebAddressesOnly) {
  // An empty address, a file, a device and a script: each is settled on its own, so the message
  // names the address that got through.
  for (const char* url : {"", "file:///etc/passwd", "v4l2:///dev/video0", "javascript:alert(1)"}) {
    post("playVideo", {{"videoUrl", url}, {"title", "t"}});
    settle();
    EXPECT_FALSE(player()) << url;
  }
  // Stronger than the missing page: no decoder was even created for the refused addresses.
  EXPECT_TRUE(Scripted::made().empty());

  post("playVideo", {{"videoUrl", "https://video.example/clip.mp4"}, {"title", "片名"}});
  settle();
  ASSERT_TRUE(player());
  EXPECT_EQ(root->presentedViewController()->modalPresentationStyle(), plat::PresentationStyle::FullScreen);
  EXPECT_EQ(player()->supportedInterfaceOrientations(), unsigned(plat::OrientationMaskLandscape));
  EXPECT_EQ(player()->preferredInterfaceOrientationForPresentation(), plat::Orientation::LandscapeRight);
  EXPECT_FALSE(player()->shouldAutorotate());
  // The count runs over the whole test, so exactly one also confirms that the four refused
  // addresses left nothing behind.
  ASSERT_EQ(Scripted::made().size(), 1u);
  EXPECT_EQ(Scripted::last()->path(), "https://video.example/clip.mp4");
  EXPECT_TRUE(Scripted::last()->isPlaying());  // plays at once
  EXPECT_EQ(player()->playerModel().title, "片名");
  EXPECT_TRUE(player()->playerView()->hasPreviewView());
  EXPECT_TRUE(player()->playerModel().placeholderImage);
  EXPECT_EQ(player()->networkStatus(), 1);
  EXPECT_TRUE(alerts.presented().empty());  // Wi-Fi: no question

  // The back button of the controls leaves the page.
  input->tapView(*player()->playerView()->backButton());
  settle();
  EXPECT_FALSE(player());
  // The scripted player can still be asked after its page has gone; closing must stop the
  // playback, not just hide it.
  EXPECT_FALSE(Scripted::last()->isPlaying());
}

TEST_F(VideoPlayerRowsTest, TheSwitchOffShowsItsAlertAndPageVideosOpenWithThePageTitle) {
  // With no "interceptVideo" key the switch counts as off. The container is opened again to work
  // under the new settings.
  Value s = Value::dictionary();
  configure(s);
  open();
  // The same kind of address that the test above opens, so the switch is the only reason for the
  // refusal.
  post("playVideo", {{"videoUrl", "https://video.example/a.mp4"}});
  settle();
  EXPECT_FALSE(player());
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].message, "没有开启视频播放功能");
  // The alert is closed first, so that it is not in the way of the player presented below.
  ASSERT_TRUE(alerts.tapAction("确定", *input));
  settle();

  // The page's own video: the page title, after "document.title" was asked.
  headless(container->myWebView()).loadHTMLString("<title>页面标题</title><p>", "https://site.example/v");
  // The load has to finish before the page's message, or the title compared at the end might not
  // be there yet.
  loop_->runUntilIdle();
  for (const char* url : {"", "file:///tmp/x.mp4"}) {
    Value body = Value::dictionary();
    body["url"] = url;
    headless(container->myWebView()).postScriptMessage("VideoIsPlaying", body, "https://site.example");
    settle();
    EXPECT_FALSE(player()) << url;
  }
  Value body = Value::dictionary();
  body["url"] = "https://site.example/movie.webm";
  // The switch is still off here: the page's own video opens the player regardless of it.
  headless(container->myWebView()).postScriptMessage("VideoIsPlaying", body, "https://site.example");
  settle();
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->videoUrl(), "https://site.example/movie.webm");
  EXPECT_EQ(player()->videoTitle(), container->myWebView()->title());
}

TEST_F(VideoPlayerRowsTest, CellularPausesAndAsksOnce) {
  // Opened on cellular: the video that just started pauses and the alert asks.
  monitor->setStatus(plat::NetworkStatus::ViaCellular);
  // The test posts no change notification, so the player has to look at the connection itself when
  // it opens.
  post("playVideo", {{"videoUrl", "https://video.example/c.mp4"}});
  settle();
  ASSERT_TRUE(player());
  EXPECT_FALSE(Scripted::last()->isPlaying());
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "提示");
  EXPECT_EQ(alerts.presented()[0].message, "您正在移动流量观看视频，是否继续？");
  // The whole list is compared, so the order of the two buttons counts as well as their texts.
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"退出观看", "继续观看"}));
  ASSERT_TRUE(alerts.tapAction("继续观看", *input));
  settle();
  EXPECT_TRUE(player()->playInWWAN());
  EXPECT_TRUE(Scripted::last()->isPlaying());
  cellularNow();  // agreed: no more questions
  EXPECT_EQ(alerts.presented().size(), 1u);
  EXPECT_TRUE(Scripted::last()->isPlaying());

  // "退出观看" closes the page.
  input->tapView(*player()->playerView()->backButton());
  settle();
  monitor->setStatus(plat::NetworkStatus::ViaCellular);
  // Consent belonged to the player just closed, so a new one asks again: the recorder keeps
  // earlier alerts, and the count goes from 1 to 2.
  post("playVideo", {{"videoUrl", "https://video.example/d.mp4"}});
  settle();
  ASSERT_EQ(alerts.presented().size(), 2u);
  ASSERT_TRUE(alerts.tapAction("退出观看", *input));
  settle();
  EXPECT_FALSE(player());
}

TEST_F(VideoPlayerRowsTest, AChangeToCellularAsksOnceAndAClosedPlayerHearsNoMore) {
  post("playVideo", {{"videoUrl", "https://video.example/e.mp4"}});
  settle();
  ASSERT_TRUE(player());
  EXPECT_TRUE(alerts.presented().empty());
  cellularNow();
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_FALSE(Scripted::last()->isPlaying());
  cellularNow();  // cellular to cellular: no second question
  EXPECT_EQ(alerts.presented().size(), 1u);
  ASSERT_TRUE(alerts.tapAction("退出观看", *input));
  settle();
  EXPECT_FALSE(player());
  // Going back to Wi-Fi makes the next step a real change of connection. Without it, cellular to
  // cellular would stay silent even with a live player, and the last expectation would prove
  // nothing.
  monitor->setStatus(plat::NetworkStatus::ViaWiFi);
  plat::NotificationCenter::defaultCenter().post(plat::kReachabilityChangedNotification, Value(1));
  cellularNow();
  EXPECT_EQ(alerts.presented().size(), 1u);  // the closed page asks nothing
}

TEST_F(VideoPlayerRowsTest, ThePlayerKeepsClearOfTheSensorHousing) {
  struct Case {
    const char* profile;
    double inset;
  };
  for (const Case& c : {Case{"iphone8", 0}, Case{"iphonex", 44}}) {
    SCOPED_TRACE(c.profile);
    plat::Screen::main().setProfile(c.profile);
    // Made after the profile is set and never presented: asking for its view is enough to get the
    // frames.
    auto p = plat::ViewController::make<PlayerVC>();
    const plat::Rect b = p->view()->bounds();
    const plat::Rect f = p->playerFatherView()->frame();
    EXPECT_EQ(f.x(), c.inset);
    // The inset is taken from both sides: with 44 and a view 812 wide, the video gets 812 - 88 =
    // 724.
    EXPECT_EQ(f.width(), b.width() - 2 * c.inset);
    EXPECT_EQ(f.height(), b.height());
  }
}

}  // namespace
