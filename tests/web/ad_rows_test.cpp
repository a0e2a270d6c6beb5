// The ad rows through a real container on the headless web view, with the
// simulated networks: what shows, and what the page functions receive when the
// user closes an ad (a real tap on its close button).
#include <gtest/gtest.h>

#include "platform/headless/InputSimulator.h"
#include "platform/sdk/SdkClients.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "services/ChapinInterstitial.h"
#include "tests/web/BridgeRowsFixture.h"
#include "web/BridgeActions.h"

namespace {

using plat::Value;
namespace sdk = plat::sdk;

// Searches depth first, starting with the view itself, and gives the first button with the close
// title, or null.
plat::Button* closeButton(plat::View& v) {
  if (auto* b = dynamic_cast<plat::Button*>(&v); b && b->currentTitle() == "关闭") return b;
  for (const auto& s : v.subviews())
    if (auto* b = closeButton(*s)) return b;
  return nullptr;
}

class AdRowsTest : public ShownContainerTest {
 protected:
  void SetUp() override {
    ShownContainerTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    sdk::installClients(sdk::SdkClients::simulated());
    sdk::clients().firstAdNetwork->registerApp("csj-app", nullptr);
    sdk::clients().secondAdNetwork->registerApp("tx-app", nullptr);
    BridgeActions::install();
    ChapinInterstitial::shareChapinInterstitial().reset();
    open();
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  void TearDown() override {
    ChapinInterstitial::shareChapinInterstitial().reset();
    ShownContainerTest::TearDown();
  }
  // Any number but 1 gives the second network. The cast relies on the simulated clients that SetUp
  // installs; a test that swaps them must not call this.
  sdk::SimulatedAdNetworkClient& network(int n) {
    return static_cast<sdk::SimulatedAdNetworkClient&>(n == 1 ? *sdk::clients().firstAdNetwork
                                                              : *sdk::clients().secondAdNetwork);
  }
  // One second of loop time lets due timers fire, and the drain then runs what they queued.
  void settle() {
    loop_->advance(1);
    loop_->drain(10);
  }
  plat::ViewController* shownAd() { return root->presentedViewController(); }
  // Closes the ad on screen with a tap on "关闭".
  void closeAd() {
    // A failed ASSERT leaves only this helper, so the calling test goes on after it.
    ASSERT_TRUE(shownAd());
    plat::Button* b = closeButton(*shownAd()->view());
    ASSERT_TRUE(b);
    input->tapView(*b);
    settle();
  }
  std::unique_ptr<plat::headless::InputSimulator> input;
};

// The page hears "1" or "0" when the ad closes. For network A the first script flag decides, for B
// the third: {true, false, false} is a B ad closed early and gives "0". The second flag makes A's
// verification fail, which answers "0" at once and again at the close, although the first flag is
// true.
TEST_F(AdRowsTest, RewardedVideosAnswerTheirOwnLoadsFunctionWhenClosed) {
  struct Case {
    const char* name;
    int network;
    sdk::SimulatedAdNetworkClient::Script script;
    bool downloadInBetween;
    std::vector<std::pair<std::string, std::string>> answers;
  };
  const Case cases[] = {
      {"A verified", 1, {true, false, true}, false, {{"reward", "1"}}},
      {"A not verified", 1, {false, false, true}, false, {{"reward", "0"}}},
      {"A verification failed: 0 at once, then 0 at close",
       1,
       {true, true, true},
       false,
       {{"reward", "0"}, {"reward", "0"}}},
      {"A with a download row in between", 1, {true, false, true}, true, {{"reward", "1"}}},
      {"B watched to the end", 2, {true, false, true}, false, {{"reward", "1"}}},
      {"B closed early", 2, {true, false, false}, false, {{"reward", "0"}}},
      {"B with a download row in between", 2, {true, false, true}, true, {{"reward", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    network(c.network).script = c.script;
    if (c.network == 1)
      post("loadRewardVideoAd", {{"adId", "slot-1"}, {"userId", "u7"}, {"name", "coins"}, {"num", "5"}, {"info", "x"}},
           "reward");
    else
      post("TXLoadRewardVideoAD", {{"posID", "pos-1"}}, "reward");
    settle();
    EXPECT_EQ(container->bridgeState().saveCallback, "reward");
    // Another row may overwrite this shared name between load and show. With "download" in it the
    // answer must still go to "reward", the name given when the ad was loaded.
    if (c.downloadInBetween) container->bridgeState().saveCallback = "download";
    post(c.network == 1 ? "showRewardVideoAd" : "TXShowRewardVideoAD");
    settle();
    closeAd();
    EXPECT_FALSE(shownAd());
    EXPECT_EQ(answerPairs(), c.answers);
  }
  // The model is the one from the last load on network A, since the B cases use another row. The
  // page's text "5" has become the number 5, and its "info" is kept as extra.
  const auto& model = container->rewardedVideoAd()->rewardModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->userId, "u7");
  EXPECT_EQ(model->rewardName, "coins");
  EXPECT_EQ(model->rewardAmount, 5);
  EXPECT_EQ(model->extra, "x");
}

TEST_F(AdRowsTest, AnEarlierAdsVerificationDoesNotCarryOver) {
  network(1).script = {true, false, true};
  post("loadRewardVideoAd", {{"adId", "slot-1"}}, "first");
  settle();
  post("showRewardVideoAd");
  settle();
  closeAd();
  // The string outlives the closed ad, which is what could leak into the next one.
  EXPECT_EQ(container->rewardstr(), "1");
  // Throws away the first ad's answer, so that the last check sees the second ad's alone.
  answerPairs();
  // The next ad's verification fails: its close answers "0", not the earlier "1".
  network(1).script = {true, true, true};
  post("loadRewardVideoAd", {{"adId", "slot-2"}}, "second");
  settle();
  post("showRewardVideoAd");
  settle();
  closeAd();
  EXPECT_EQ(answerPairs(), (std::vector<std::pair<std::string, std::string>>{{"second", "0"}, {"second", "0"}}));
}

TEST_F(AdRowsTest, ShowsWithoutALoadedAdDoNothingAndTheInterstitialShowsItself) {
  for (const char* show : {"showRewardVideoAd", "TXShowRewardVideoAD", "TXShowInsertScreenAD", "showFullVoideoAd"}) {
    post(show);
    settle();
    EXPECT_FALSE(shownAd()) << show;
  }
  // An empty slot fails to load: nothing shows, the page hears nothing.
  post("loadFullScreenVideoAd", {{"adId", ""}});
  settle();
  post("showFullVoideoAd");
  settle();
  EXPECT_FALSE(shownAd());

  // This row needs no show message: the ad opens once its load is done. The sizes come as text,
  // one with a fraction.
  post("openInterstitial", {{"adId", "inter-1"}, {"width", "300"}, {"height", "450.5"}});
  settle();
  ASSERT_TRUE(shownAd());
  closeAd();
  EXPECT_FALSE(shownAd());

  post("TXLoadInsertScreenAD", {{"posID", "pos-9"}});
  settle();
  EXPECT_FALSE(shownAd());  // network B's interstitial waits for its show
  post("TXShowInsertScreenAD");
  settle();
  ASSERT_TRUE(shownAd());
  closeAd();
  post("loadFullScreenVideoAd", {{"adId", "full-1"}});
  settle();
  post("showFullVoideoAd");
  settle();
  ASSERT_TRUE(shownAd());
  EXPECT_EQ(root->modalPresentationStyle(), plat::PresentationStyle::FullScreen);
  closeAd();
  // Nothing has read the answers earlier in this test, so this covers every ad opened above.
  EXPECT_TRUE(answerPairs().empty());
}

}  // namespace
