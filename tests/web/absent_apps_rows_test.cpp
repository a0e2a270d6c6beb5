// The WeChat, QQ and Weibo apps as the default build has them (not installed):
// the share panel leaves their items out, a share or a mini program sent to
// them goes nowhere and answers nothing, and a login answers what a missing app
// gives (nothing for WeChat, a failure for QQ and Weibo).
#include "tests/web/ShareRowsFixture.h"

namespace {

using namespace sharetests;
using plat::Value;
namespace sdk = plat::sdk;

class AbsentAppsRowsTest : public ShareRowsTest {
 protected:
  void SetUp() override {
    ShareRowsTest::SetUp();
    ASSERT_EQ(plat::BuildSettings::get("simulated_platform_apps"), "");
    sdk::installClients(sdk::SdkClients::forBuild());
    start(Value::Dictionary{{"is_share", "1"},
                            {"JSControlOpenUrl", "1"},
                            {"jsOpenXCX", "1"},
                            {"is_login", "1"},
                            {"SinaRedirectURL", "https://site.example/weibo-back"}});
  }
  // The answers since the last call: the scripts that call the page's "cb",
  // whatever frame they are meant for.
  std::vector<std::string> answersAfterAWhile() {
    loop_->advance(2);
    loop_->drain(10);
    std::vector<std::string> out;
    const auto& scripts = web().evaluatedScripts();
    for (; scriptsBefore < scripts.size(); ++scriptsBefore) {
      const std::string& s = scripts[scriptsBefore];
      const std::size_t from = s.find("cb("), to = s.rfind(")}");
      if (from != std::string::npos && to != std::string::npos && to > from)
        out.push_back(s.substr(from, to - from + 1));
    }
    return out;
  }
};

TEST_F(AbsentAppsRowsTest, ThePanelHasNoAppItemsAndSharesToTheAppsAnswerNothing) {
  post("share", Value::Dictionary{{"title", "t"}, {"targetUrl", "https://x.example/"}});
  ASSERT_TRUE(loop_->runUntil([&] { return panel() != nullptr; }, 10));
  EXPECT_EQ(panelTitles(), (std::vector<std::string>{"系统分享", "浏览器打开", "复制链接"}));

  for (const char* platform : {"WEIXIN", "WEIXIN_TIMELINE", "QQ", "QZONE", "SINA"})
    post("ShareImgWithTxt", Value::Dictionary{{"platform", platform}, {"title", "t"}});
  for (const char* row : {"ShareImgByPlatfrom", "ShareCImgByPlatform"})
    post(row, Value::Dictionary{{"platform", "WEIXIN"}, {"imageurl", server.url("/pic.png")}});
  post("OpenMiniProgram", Value::Dictionary{{"name", "gh_1"}, {"path", "pages/a"}, {"type", 0}});
  EXPECT_TRUE(answersAfterAWhile().empty());
}

TEST_F(AbsentAppsRowsTest, LoginsGetWhatAMissingAppGives) {
  post("login", Value::Dictionary{{"platform", "weixin"}});
  EXPECT_TRUE(answersAfterAWhile().empty());  // the request never left the app
  post("login", Value::Dictionary{{"platform", "QQ"}});
  EXPECT_EQ(answersAfterAWhile(), std::vector<std::string>{"cb(\"\")"});
  post("login", Value::Dictionary{{"platform", "SINA"}});
  EXPECT_EQ(answersAfterAWhile(), std::vector<std::string>{"cb(\"\")"});
  EXPECT_TRUE(server.requests().empty());  // no follow-up service was asked
}

}  // namespace
