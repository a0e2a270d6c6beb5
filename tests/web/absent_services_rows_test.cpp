// The outside services as the default build has them (none): through a real
// container, each bridge row takes the path of a missing client and the page
// is told no success that did not happen.
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "services/ChapinInterstitial.h"
#include "tests/web/AccountRowsFixture.h"

namespace {

using plat::Value;
namespace sdk = plat::sdk;

// Installs the default build's clients after the base setup, then shows the container with
// settings for the rows under test. The local servers stay ready to answer, so an empty request
// list means the row never asked.
class AbsentServicesRowsTest : public AccountRowsTest {
 protected:
  void SetUp() override {
    AccountRowsTest::SetUp();
    // The expectations hold only while the setting names no client: a named one would be built as
    // a simulated double and could answer.
    ASSERT_EQ(plat::BuildSettings::get("simulated_platform_apps"), "");
    sdk::installClients(sdk::SdkClients::forBuild());
    IAPManager::resetShared();
    ChapinInterstitial::shareChapinInterstitial().reset();
    answer(number, OXLogin::kMobileQueryPath, R"({"code":"00000","object":{"tel":"13912345678"}})");
    answer(site, "/cb", R"({"codeState":"0"})");
    show(Value::Dictionary{{"isOXSai", "1"},
                           {"OXapp_id", "app-1"},
                           {"JsSignInWithApple", "1"},
                           {"is_pay", "1"},
                           {"isOpenMeiQiaSdk", "1"}});
    OXLogin::shareOXLogin().setUpClient("app-1", "app-secret");
    loop_->runUntilIdle();
  }
  void TearDown() override {
    ChapinInterstitial::shareChapinInterstitial().reset();
    AccountRowsTest::TearDown();
  }
  // Looks only at the root view's direct children and skips a hidden one; null means no message is
  // on screen.
  const plat::ProgressHUD* hud() const {
    for (const auto& v : root->view()->subviews())
      if (auto* h = dynamic_cast<plat::ProgressHUD*>(v.get()); h && !h->isHidden() && h->superview()) return h;
    return nullptr;
  }
};

TEST_F(AbsentServicesRowsTest, AppleSignInIsNotAvailableAndTheCarrierSeesNoMobileData) {
  post("JsSignInWithApple");
  loop_->drain(2);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"登录失败/该系统版本不可用Apple登录"});
  EXPECT_EQ(alerts.presented().back().actions, std::vector<std::string>{"确定"});
  // The alert has to go first, because the end of this test expects nothing presented on the root
  // controller.
  alerts.visibleAlert()->dismissViewController(false);

  post("OXlogin");
  loop_->drain(2);
  ASSERT_TRUE(hud());
  EXPECT_EQ(hud()->label()->text(), OXLogin::kNoDataMessage);
  // The message gets 2.6 seconds of loop time in all (1.6, then 1), with a drain after each part
  // to run the work queued by then.
  loop_->advance(1.6);
  loop_->drain(2);
  loop_->advance(1);
  loop_->drain(2);
  EXPECT_FALSE(hud());
  EXPECT_EQ(root->presentedViewController(), nullptr);  // no login page of the library
  EXPECT_TRUE(answers().empty());
  EXPECT_TRUE(requestsTo(number, OXLogin::kMobileQueryPath).empty());
}

TEST_F(AbsentServicesRowsTest, TheStoreSellsNothingAndMakesNoReceipt) {
  // The callback address is on the local server, so an order reported there would leave a request
  // to find.
  post("IAP", {{"CBUrl", site.url("/cb")}, {"orderId", "o-1"}, {"productId", "gold.10"}});
  post("RestoredIAP");
  loop_->advance(2);
  loop_->drain(5);
  EXPECT_TRUE(answers().empty());
  EXPECT_TRUE(requestsTo(site, "/cb").empty());
  EXPECT_TRUE(requestsTo(site, "/sandbox/verifyReceipt").empty());  // no receipt to check either
  EXPECT_TRUE(sdk::clients().store->appStoreReceiptPath().empty());
  EXPECT_FALSE(sdk::clients().store->canMakePayments());
}

TEST_F(AbsentServicesRowsTest, AdsFailToLoadShowNothingAndTheChatHasNoScreen) {
  post("loadRewardVideoAd", {{"adId", "slot-1"}, {"userId", "u"}, {"name", "coins"}, {"num", "5"}}, "reward");
  post("TXLoadRewardVideoAD", {{"posID", "pos-1"}}, "reward");
  post("loadFullScreenVideoAd", {{"adId", "full-1"}});
  post("TXLoadInsertScreenAD", {{"posID", "pos-9"}});
  post("openInterstitial", {{"adId", "inter-1"}, {"width", "300"}, {"height", "450"}});
  loop_->advance(1);
  loop_->drain(5);
  // The loads above have had a second to fail, so each show meets a failed load and not one still
  // pending.
  for (const char* show : {"showRewardVideoAd", "TXShowRewardVideoAD", "showFullVoideoAd", "TXShowInsertScreenAD"})
    post(show);
  loop_->advance(1);
  loop_->drain(5);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(answers().empty());  // no reward was watched

  // Both start at the opposite of the expected values, so the checks prove that the callback ran,
  // and that it ran before start returned, since the loop isn't turned in between.
  bool started = true;
  std::string why;
  sdk::clients().chat->start("meiqia-key", [&](bool ok, const std::string&, const std::string& error) {
    started = ok;
    why = error;
  });
  EXPECT_FALSE(started);
  EXPECT_FALSE(why.empty());
  post("OpenMQChat", {{"customizedId", "user-42"}});
  loop_->drain(2);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// An entry is matched by exact case after its spaces are trimmed, and empty entries are skipped: "
// wechat , qq,," passes, while "WeChat" fails and one unknown name such as alipay rejects the
// whole list.
TEST(SimulatedPlatformApps, TheSettingNamesTheDoublesAndRejectsUnknownNames) {
  struct Case {
    const char* list;
    bool valid;
  };
  for (const Case& c : std::vector<Case>{{"", true},
                                         {"wechat,qq,weibo,apple,carrier,store,ads,chat", true},
                                         {" wechat , qq,,", true},
                                         {"wechat,alipay", false},
                                         {"WeChat", false},
                                         {"push", false}}) {
    SCOPED_TRACE(c.list);
    std::optional<std::string> error = sdk::simulatedAppsError(c.list);
    EXPECT_EQ(!error, c.valid);
    if (error) {
      EXPECT_NE(error->find("simulated_platform_apps"), std::string::npos) << *error;
    }
  }

  ASSERT_TRUE(plat::BuildSettings::override("simulated_platform_apps", "qq, store"));
  sdk::SdkClients set = sdk::SdkClients::forBuild();
  // The set is already built and keeps its clients, so the setting goes back at once and cannot
  // reach tests that expect it empty.
  plat::BuildSettings::reset();
  EXPECT_TRUE(dynamic_cast<sdk::SimulatedQQClient*>(set.qq.get()));
  EXPECT_TRUE(dynamic_cast<sdk::SimulatedStoreClient*>(set.store.get()));
  EXPECT_TRUE(set.qq->isInstalled());
  EXPECT_FALSE(set.wechat->isInstalled());
  EXPECT_FALSE(set.weibo->isInstalled());
  EXPECT_FALSE(set.appleId->isAvailable());
  EXPECT_EQ(set.carrierLogin->networkInfo()["networkType"].asInteger(), sdk::carriernetwork::None);
  EXPECT_FALSE(dynamic_cast<sdk::SimulatedChatClient*>(set.chat.get()));
  EXPECT_FALSE(dynamic_cast<sdk::SimulatedAdNetworkClient*>(set.firstAdNetwork.get()));
}

}  // namespace
