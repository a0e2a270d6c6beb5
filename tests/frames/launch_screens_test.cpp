// The guide pages, the privacy statement and the launch red packet over the
// real root container, across two launches where the decision is remembered.
#include <gtest/gtest.h>

#include "frames/SuspersionBtn.h"
#include "shell/LaunchRedPacket.h"
#include "shell/LaunchScreens.h"
#include "tests/frames/LaunchScreensFixture.h"

namespace {

// Builds settings for guide pages and reads the guide back from the root view, so the tests below
// judge a launch by whether guide() finds anything.
class GuideTest : public LaunchScreensTest {
 protected:
  // Every listed page needs a file in the bundle, so the start image is copied once per page: 2
  // pages give guide1.png and guide2.png. overwrite_existing lets a copy from an earlier call
  // stand in the way without throwing. A null enterType leaves the key out, which the tests treat
  // as a case of its own.
  plat::Value guideSettings(int pages, const char* enterType) {
    plat::Value s = settings({{"is_guid_images", "1"}, {"isRemoveLaunchImg", "1"}});
    if (enterType) s["enterType"] = enterType;
    s["Guide_images"] = plat::Value::array();
    for (int i = 1; i <= pages; ++i) {
      const std::string name = "guide" + std::to_string(i) + ".png";
      std::filesystem::copy_file(bundle_ + "/MyNewlauchImg.png", bundle_ + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
      s["Guide_images"].push_back(name);
    }
    return s;
  }
  // Looks among the root's direct subviews only and gives null once the guide has left. Fetch it
  // again after each settle(), because an earlier pointer may no longer be valid.
  IntroductionView* guide() {
    for (const auto& v : root()->subviews())
      if (auto g = dynamic_cast<IntroductionView*>(v.get())) return g;
    return nullptr;
  }
  // Moves 240 points to the left on a screen 375 wide, more than half a page, with y unchanged.
  void swipeLeft() { input_->drag(plat::Point{300, 300}, plat::Point{60, 300}, 0.3, 12); }
  void settle() { loop_->advance(1.2); }
};

TEST_F(GuideTest, ShownOncePerVersionOrAtEveryLaunch) {
  struct Case {
    bool everyTime;
    bool second;  // shown at the second launch
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    plat::Value s = guideSettings(2, nullptr);
    if (c.everyTime) s["is_everytime_show_guide"] = "1";
    start(s);
    ASSERT_TRUE(guide());
    EXPECT_FALSE(launch().imageView()) << "no start image under the guide";
    EXPECT_EQ(guide()->frame(), root()->bounds());
    EXPECT_EQ(guide()->pagingScrollView()->subviews().size(), 2u);
    // Both launches use the same settings and stored data, so only what the first one remembered
    // can change the outcome. Where the guide stays away, the start image must be there instead.
    relaunch(s);
    EXPECT_EQ(guide() != nullptr, c.second);
    EXPECT_EQ(launch().imageView() != nullptr, !c.second);
    TearDown();  // the next case gets a new data root
    SetUp();
  }
}

TEST_F(GuideTest, LeavingByTapOrSwipeAsEnterTypeAllows) {
  // Later columns are checked only while the guide is still up. With {3, "2"} the tap on page one
  // does nothing, two swipes reach index 2, the tap there does nothing either, and one more swipe
  // leaves. With {3, "1"} the tap on the last page already leaves, so no further swipe is made.
  struct Case {
    int pages;
    const char* enterType;
    bool tapFirstLeaves, tapLastLeaves, swipePastLeaves;
  } cases[] = {
      {3, nullptr, false, true, true}, {3, "1", false, true, false},
      {3, "2", false, false, true},    {1, "2", false, false, true},  // a single page is still leavable
      {1, nullptr, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages, enterType " + (c.enterType ? c.enterType : "absent"));
    plat::Value s = guideSettings(c.pages, c.enterType);
    start(s);
    // The taps are aimed at points, so the views need their frames first.
    root()->layoutIfNeeded();
    ASSERT_TRUE(guide());
    input_->tap(plat::Point{180, 300});
    settle();
    EXPECT_EQ(guide() == nullptr, c.tapFirstLeaves);
    if (guide()) {
      for (int i = 1; i < c.pages; ++i) {
        swipeLeft();
        settle();
      }
      ASSERT_TRUE(guide());
      EXPECT_EQ(guide()->currentPage(), c.pages - 1);
      input_->tap(plat::Point{180, 300});
      settle();
      EXPECT_EQ(guide() == nullptr, c.tapLastLeaves);
    }
    if (guide()) {
      swipeLeft();
      settle();
      EXPECT_EQ(guide() == nullptr, c.swipePastLeaves);
    }
    // A guide is remembered as shown, so without a new data root the next case would start with
    // none.
    TearDown();
    SetUp();
  }
}

class PrivacyTest : public LaunchScreensTest {
 protected:
  // The content holds both line break spellings, a backslash followed by n and "[n]". The left
  // address has spaces around and inside it, and two values are just their own key with an
  // underscore in front, which stands for "not set". Entries in `more` are written last and so
  // replace these defaults.
  plat::Value privacySettings(std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    plat::Value s = settings({{"isOpenPrivacyStatement", "1"},
                              {"isRemoveLaunchImg", "0"},
                              {"privacy_statement_title", "隐私政策"},
                              {"privacy_statement_content", "第一行\\n第二行[n]请阅读《用户协议》与《隐私条款》"},
                              {"privacy_statement_clause_left", "《用户协议》"},
                              {"privacy_statement_clause_right", "《隐私条款》"},
                              {"privacy_statement_clause_url_left", " http://site.example/ terms "},
                              {"privacy_statement_clause_url_right", "_privacy_statement_clause_url_right"},
                              {"privacy_statement_sure_text", "同意"},
                              {"privacy_statement_refuse_text", "_privacy_statement_refuse_text"}});
    for (auto& [k, v] : more) s[k] = v;
    return s;
  }
  PrivacyView* panel() {
    for (const auto& v : root()->subviews())
      if (auto p = dynamic_cast<PrivacyView*>(v.get())) return p;
    return nullptr;
  }
};

TEST_F(PrivacyTest, ShownModallyOnceAndAgreementRemembered) {
  start(privacySettings());
  PrivacyView* p = panel();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->titleLabel()->text(), "隐私政策");
  EXPECT_EQ(p->contentLabel()->text(), "第一行\n第二行\n请阅读《用户协议》与《隐私条款》");
  EXPECT_EQ(p->agreeButton()->currentTitle(), "同意");
  EXPECT_EQ(p->refuseButton()->currentTitle(), "") << "a placeholder leaves the default";
  EXPECT_EQ(p->frame().width(), 375 - 80);
  EXPECT_EQ(p->center().x, 375 / 2.0);
  // The height follows the content view: the fixed parts add 140 points to it.
  EXPECT_EQ(p->frame().height(), 40 + p->myContentView()->frame().height() + 40 + 40 + 20);
  // Modal: a tap beside the panel reaches no view of the app below.
  plat::View* hit = root()->window()->hitTest(plat::Point{10, 10});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOf(root()));
  // The panel covers x from 40 to 335, so the tap at x = 10 misses it. The view hit must be the
  // last but one subview, directly below the panel.
  EXPECT_EQ(root()->subviews()[root()->subviews().size() - 2].get(), hit);

  input_->tapView(*p->agreeButton());
  loop_->advance(0.5);
  EXPECT_FALSE(panel());
  // The old pointer is only compared, not followed, since its view may be gone by now.
  EXPECT_EQ(root()->window()->hitTest(plat::Point{10, 10}) == hit, false) << "the backdrop went with it";
  EXPECT_TRUE(plat::UserDefaults::standard().boolForKey("standardEveryPrivacyStatement"));

  // The next run: agreed, so no panel; unless asked for at every launch.
  relaunch(privacySettings());
  EXPECT_FALSE(panel());
  relaunch(privacySettings({{"everyPrivacyStatement", "1"}}));
  EXPECT_TRUE(panel());
}

TEST_F(PrivacyTest, ClauseLinksOpenWithoutSpacesInsideOrOutside) {
  for (bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "outside" : "inside");
    std::vector<std::string> inApp, browser;
    struct Opener : AppSliderServices {
      Opener(std::vector<std::string>& i, std::vector<std::string>& b) : inApp(i), browser(b) {}
      // Noting the address is enough here; the null result means no page is built.
      plat::ViewControllerPtr makeSecondaryPage(const SecondaryPagePlan& plan) override {
        inApp.push_back(plan.beginUrl);
        return nullptr;
      }
      void openExternalUrl(const std::string& u) override { browser.push_back(u); }
      std::vector<std::string>& inApp;
      std::vector<std::string>& browser;
    };
    SliderViewController::setServices(std::make_shared<Opener>(inApp, browser));
    start(privacySettings({{"browserOpenPrivacy", outside ? "1" : "0"}}));
    PrivacyView* p = panel();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->leftClause());
    ASSERT_TRUE(p->rightClause());
    EXPECT_EQ(p->leftClause()->currentTitle(), "《用户协议》");
    input_->tapView(*p->leftClause());
    input_->tapView(*p->rightClause());  // its address is the placeholder: nothing opens
    loop_->advance(0.5);
    const std::vector<std::string> expected{"http://site.example/terms"};
    EXPECT_EQ(outside ? browser : inApp, expected);
    EXPECT_TRUE((outside ? inApp : browser).empty());
    EXPECT_TRUE(panel()) << "the panel stays";
    TearDown();
    SetUp();
  }
}

TEST_F(PrivacyTest, RefusingSlidesTheWindowAwayAndEndsTheApp) {
  start(privacySettings());
  ASSERT_TRUE(panel());
  plat::Window* window = root()->window();
  input_->tapView(*panel()->refuseButton());
  loop_->advance(0.1);
  // The animation's end values are in place as soon as it has started, so they can be read after
  // 0.1 s. The exit must wait for the slide: none yet at 0.1 s, exactly one by 0.9 s.
  EXPECT_EQ(window->alpha(), 0);
  EXPECT_EQ(window->frame().y(), -667);
  EXPECT_EQ(exits, 0);
  loop_->advance(0.8);
  EXPECT_EQ(exits, 1);
}

TEST_F(PrivacyTest, AStatementTallerThanTheScreenScrollsInsideItsLimit) {
  std::string longText;
  for (int i = 0; i < 80; ++i) longText += "很长的隐私政策内容[n]";
  plat::Value s = privacySettings();
  s["privacy_statement_content"] = longText;
  start(s);
  ASSERT_TRUE(panel());
  // Eighty lines would need far more room, so the content view stops at 267 points and has to
  // scroll.
  EXPECT_EQ(panel()->myContentView()->frame().height(), 667 - 400);
  EXPECT_TRUE(panel()->myContentView()->isScrollEnabled());
}

class RedPacketTest : public LaunchScreensTest {};

TEST_F(RedPacketTest, AnOfferIsBroadcastAndWebAddressesOnly) {
  // Only the string "200" makes an offer; the number 200 does not. A missing address or id arrives
  // as an empty string, and a javascript: address is emptied while the offer itself still goes
  // out. That row needs the J delimiter because its text contains )" and would end a plain raw
  // string early.
  struct Case {
    const char* reply;
    bool posted;
    const char *title, *url, *id;
  } cases[] = {
      {R"({"code":"200","title":"红包","url":"https://site.example/hb","redpacket_id":"7"})", true, "红包",
       "https://site.example/hb", "7"},
      {R"({"code":"200","title":"红包"})", true, "红包", "", ""},
      {R"J({"code":"200","title":"红包","url":"javascript:alert(1)","redpacket_id":"7"})J", true, "红包", "", "7"},
      {R"({"code":"500","title":"红包"})", false, "", "", ""},
      {R"({"code":200,"title":"红包"})", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    {
      std::lock_guard lock(m);
      countReply = c.reply;
      countForms.clear();
    }
    std::vector<plat::Value> got;
    // The observer must be in place before start(), or an offer made during the launch would be
    // missed. It writes to the local `got`, so it has to be removed before this round of the loop
    // ends.
    plat::NotificationCenter::defaultCenter().addObserver(
        &got, "setCopyrightBtn", [&](const plat::Notification& n) { got.push_back(n.object); });
    start(settings({{"inid", "42"}, {"hb_mark", "m1"}}));
    loop_->drain(10);
    ASSERT_EQ(got.size(), c.posted ? 1u : 0u);
    if (c.posted) {
      // The key urlStr carries the title; the address is under url.
      EXPECT_EQ(got[0]["urlStr"].asString(), c.title);
      EXPECT_EQ(got[0]["url"].asString(), c.url);
      EXPECT_EQ(got[0]["redpacketID"].asString(), c.id);
    }
    {
      std::lock_guard lock(m);
      ASSERT_EQ(countForms.size(), 1u);
      // With an & at both ends, each field can be matched whole wherever it stands: "&type=98&"
      // does not match type=980. The deviceid pattern is left open at its end because its value is
      // not fixed here.
      const std::string form = "&" + countForms[0] + "&";
      for (const char* field : {"&inid=42&", "&type=98&", "&mark=m1&", "&deviceid="})
        EXPECT_NE(form.find(field), std::string::npos) << form;
    }
    plat::NotificationCenter::defaultCenter().removeObserver(&got);
    TearDown();
    SetUp();
  }
}

TEST_F(LaunchScreensTest, TheFloatingButtonStaysTheFramesWork) {
  // The launch screens hand the floating button back to the root container: it
  // comes up at once, under the start image, and lies on top once that is gone.
  auto slider = start(settings({{"isFloatMenu", "1"}, {"isRemoveLaunchImg", "1"}, {"startPageTime", "1"}}));
  plat::View* button = slider->suBtn().get();
  ASSERT_TRUE(button);
  ASSERT_EQ(button->superview(), slider->view());
  EXPECT_EQ(slider->view()->subviews().back().get(), launch().imageView());
  // By then the one second of startPageTime and the exit animation are both over.
  runTo(3);
  EXPECT_FALSE(launch().imageView());
  EXPECT_EQ(slider->view()->subviews().back().get(), button);
}

}  // namespace
