// The bridge scripts a web view gets, and the result path on the headless loop:
// answers are queued, evaluated in order in the given web view, with the text
// arriving byte-exact.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include <filesystem>

#include "platform/headless/HeadlessWebView.h"
#include "tests/base/ConfigFixture.h"
#include "web/JSSDKManager.h"

namespace {

using plat::UserScriptInjectionTime;

// A bundle with the app's page scripts and a configuration of our own.
class JSSDKManagerTest : public ConfigTest {
 protected:
  // The base set-up goes first because the copies below need its bundle_. The copied files are the
  // real page scripts, so tests that want one missing or different change the copy, not the source
  // tree.
  void SetUp() override {
    ConfigTest::SetUp();
    for (const char* name : {"plz.js", "video_play_messenger.js", "add_js_css.js"}) {
      std::filesystem::copy_file(testsupport::sourceDir() + "/resources/" + name, bundle_ + "/" + name);
    }
    plat::headless::HeadlessWebBackend::install();
    web = plat::headless::HeadlessWebView::make({0, 0, 320, 480});
  }
  // Takes a Value rather than a bool so that a test can also store an empty one. The setting is
  // written before newRun(), so the new run starts with it in place.
  void setInterceptVideo(plat::Value on) {
    plat::Value settings = plat::Value::dictionary();
    settings["interceptVideo"] = std::move(on);
    writeSetting(settings);
    newRun();
  }
  // The text inside the answer script, decoded as the page's engine would.
  static std::string argumentOf(const std::string& script, const std::string& name) {
    // The script tries a frame object first and calls the page's own function in the else branch;
    // the text is read from that second call.
    const std::string open = "}else{" + name + "(";
    const std::size_t start = script.find(open);
    EXPECT_NE(start, std::string::npos) << script;
    const std::size_t from = start + open.size();
    // For a script ending in }else{cb("1")} the search string is }else{cb( and from stands on the
    // opening quote. Leaving out the last two characters gives "1" with its quotes, which is a
    // complete JSON string.
    const std::string literal = script.substr(from, script.size() - from - 2);  // drop ")}"
    // The parser rejects broken escapes and invalid UTF-8, so getting a text back also shows that
    // the literal was well formed.
    return nlohmann::json::parse(literal).get<std::string>();
  }
  std::shared_ptr<plat::headless::HeadlessWebView> web;
};

TEST_F(JSSDKManagerTest, BridgeScriptsInTheirOrder) {
  const std::string plz = JSSDKManager::getSDKStr();
  const std::string video = JSSDKManager::getVStr();
  const std::string style = JSSDKManager::getJCStr();
  // These three checks make sure that real resources were read. A missing file yields an empty
  // text and its script is left out of the list, which would make the comparisons below fail for a
  // misleading reason.
  ASSERT_FALSE(plz.empty());
  ASSERT_NE(video.find("VideoIsPlaying"), std::string::npos);
  ASSERT_NE(style.find("addNewStyle"), std::string::npos);
  const std::string bridge(JSSDKManager::bridgeFunctionScript());
  const std::string hook(JSSDKManager::pageShowHookScript());
  EXPECT_EQ(hook, "window.onpageshow = function (e) {if(typeof(appFinishiLoad) == 'function')appFinishiLoad()}");

  using Expected = std::vector<std::pair<std::string, UserScriptInjectionTime>>;
  // Reduces each script to its source and time so that whole lists compare with ==. The main-frame
  // flag is lost in that step and is therefore checked here, for every script that passes through.
  auto flat = [](const std::vector<plat::UserScript>& scripts) {
    Expected out;
    for (const auto& s : scripts) {
      EXPECT_FALSE(s.forMainFrameOnly);
      out.emplace_back(s.source, s.injectionTime);
    }
    return out;
  };
  // The position in this list is separate from the injection time: the style script stands last
  // although it runs at document start. The bridge is listed twice, once for each time.
  const Expected withoutVideo = {{plz, UserScriptInjectionTime::AtDocumentStart},
                                 {bridge, UserScriptInjectionTime::AtDocumentStart},
                                 {bridge, UserScriptInjectionTime::AtDocumentEnd},
                                 {hook, UserScriptInjectionTime::AtDocumentEnd},
                                 {style, UserScriptInjectionTime::AtDocumentStart}};
  Expected withVideo = withoutVideo;
  // Index 4 is the place of the style script, so the video messenger goes in after the hook and
  // before the style, giving six entries.
  withVideo.insert(withVideo.begin() + 4, {video, UserScriptInjectionTime::AtDocumentStart});
  EXPECT_EQ(flat(JSSDKManager::bridgeScripts(false)), withoutVideo);
  EXPECT_EQ(flat(JSSDKManager::bridgeScripts(true)), withVideo);

  // A controller gets them after whatever it already had, with the video
  // messenger as the configuration's switch says.
  for (const plat::Value& sw : {plat::Value("0"), plat::Value("1"), plat::Value()}) {
    setInterceptVideo(sw);
    auto controller = plat::UserContentController::create();
    controller->addUserScript({"first();", UserScriptInjectionTime::AtDocumentEnd, false});
    JSSDKManager::loadJSSDK(*controller);
    Expected loaded = flat(controller->userScripts());
    // Must stop the test when the list is empty, as loaded[0] and begin() + 1 below need at least
    // one entry.
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded[0].first, "first();");
    // Only "1" switches the messenger on; "0" and an empty value both give the list without it.
    EXPECT_EQ(Expected(loaded.begin() + 1, loaded.end()), sw == plat::Value("1") ? withVideo : withoutVideo);
  }
}

TEST_F(JSSDKManagerTest, AMissingResourceGivesNoScript) {
  std::filesystem::remove(bundle_ + "/plz.js");
  std::filesystem::remove(bundle_ + "/video_play_messenger.js");
  // A short text of the test's own replaces the copied file, so the last check can compare the
  // source in full.
  testsupport::writeText(bundle_ + "/add_js_css.js", "window.addNewStyle = function (t) {};");
  EXPECT_EQ(JSSDKManager::getSDKStr(), "");
  const auto scripts = JSSDKManager::bridgeScripts(true);
  // Six entries less the two missing resources leave the bridge, the bridge again, the hook and
  // the style, which puts the style at index 3.
  ASSERT_EQ(scripts.size(), 4u);  // no "plz", no video messenger
  EXPECT_EQ(scripts[0].source, JSSDKManager::bridgeFunctionScript());
  EXPECT_EQ(scripts[3].source, "window.addNewStyle = function (t) {};");
}

TEST_F(JSSDKManagerTest, AnswersAreQueuedAndEvaluatedInOrder) {
  JSSDKManager::callBackWebView(web, "first", std::string("1"));
  JSSDKManager::callBackWebView(web, "second", std::string("2"));
  EXPECT_TRUE(web->evaluatedScripts().empty());  // never inside the caller's work
  loop_->runUntilIdle();
  ASSERT_EQ(web->evaluatedScripts().size(), 2u);
  // The expected text comes from the same builder that the answer path is compared with, so this
  // test settles order and delivery. What the script contains is checked separately, by decoding
  // its argument.
  EXPECT_EQ(web->evaluatedScripts()[0], *JSSDKManager::pageCallbackScript("first", std::string("1")));
  EXPECT_EQ(web->evaluatedScripts()[1], *JSSDKManager::pageCallbackScript("second", std::string("2")));
}

TEST_F(JSSDKManagerTest, AnswersFromOtherThreadsKeepTheirOrder) {
  std::thread worker([this] {
    for (int i = 0; i < 20; ++i) JSSDKManager::callBackWebView(web, "progress", std::to_string(i));
  });
  // Joined before the loop runs, so all twenty answers are waiting when the main side starts on
  // them, and they must come out in the order in which the worker queued them.
  worker.join();
  loop_->runUntilIdle();
  ASSERT_EQ(web->evaluatedScripts().size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(argumentOf(web->evaluatedScripts()[i], "progress"), std::to_string(i));
}

TEST_F(JSSDKManagerTest, AnswersReachThePageInTheOrderTheyWereProduced) {
  // Main thread, another thread, the frame path, and a main-queue task that
  // answers: one order for all of them.
  plat::FrameInfo top;
  top.origin = "https://site.example";
  JSSDKManager::callBackWebView(web, "cb", std::string("1"));
  // The thread is joined within the statement, so "2" is queued before "3" is asked for and the
  // expected order does not depend on timing.
  std::thread([this] { JSSDKManager::callBackWebView(web, "cb", std::string("2")); }).join();
  JSSDKManager::callBackFrame(web, top, "cb", std::string("3"));
  // This task is queued ahead of "4", but its answer is only queued when the task runs, and by
  // then "4" is already waiting. That is why it carries "5": the numbers give the order of
  // arrival, not of the lines here.
  plat::dispatchMain([this] { JSSDKManager::callBackWebView(web, "cb", std::string("5")); });
  JSSDKManager::callBackWebView(web, "cb", std::string("4"));
  loop_->runUntilIdle();
  // A second round after the queue has been emptied starts with the frame path this time, so
  // neither path may overtake the other from an idle state.
  JSSDKManager::callBackFrame(web, top, "cb", std::string("6"));
  JSSDKManager::callBackWebView(web, "cb", std::string("7"));
  loop_->runUntilIdle();
  const std::vector<std::string> expected = {
      *JSSDKManager::pageCallbackScript("cb", std::string("1")),
      *JSSDKManager::pageCallbackScript("cb", std::string("2")),
      *JSSDKManager::frameCallbackScript(top, "cb", std::string("3")),
      *JSSDKManager::pageCallbackScript("cb", std::string("4")),
      *JSSDKManager::pageCallbackScript("cb", std::string("5")),
      *JSSDKManager::frameCallbackScript(top, "cb", std::string("6")),
      *JSSDKManager::pageCallbackScript("cb", std::string("7")),
  };
  EXPECT_EQ(web->evaluatedScripts(), expected);
}

TEST_F(JSSDKManagerTest, TextsArriveExactlyAndBadNamesEvaluateNothing) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The strings with U+2028 and U+2029 are split after the escape because a hex escape takes in
  // every hex digit that follows, and "b" or "c" would become part of it. "cut" ends in two bytes
  // of a three-byte character, which arrive as one replacement character. No text at all arrives
  // as "(null)", whereas an empty text stays empty.
  const struct {
    std::optional<std::string> text;
    std::string arrives;
  } cases[] = {
      {std::string("it's \"x\" \\ \n\r\t"), "it's \"x\" \\ \n\r\t"},
      {std::string("a\xE2\x80\xA8"
                   "b\xE2\x80\xA9"
                   "c"),
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c"},
      {std::string("</script><script>alert(1)</script>"), "</script><script>alert(1)</script>"},
      {std::string("{\"code\":\"1\",\"app\":\"weixin://\"}"), "{\"code\":\"1\",\"app\":\"weixin://\"}"},
      {std::string("cut\xE4\xB8"), "cut" + fffd},
      {std::string(""), ""},
      {std::nullopt, "(null)"},
  };
  // The dotted name shows that a member path is accepted as a callback.
  for (const auto& c : cases) JSSDKManager::callBackWebView(web, "page.cb", c.text);
  // Each of these fails to be a plain name or path: nothing, a call, a second statement, a space,
  // a comment and a leading digit.
  for (const char* bad : {"", "cb()", "cb;alert(1)", "a b", "cb//", "1cb"}) {
    JSSDKManager::callBackWebView(web, bad, std::string("x"));
  }
  loop_->runUntilIdle();
  const auto& scripts = web->evaluatedScripts();
  // Equal counts prove that the bad names added no script, and they also keep cases[i] within
  // bounds below.
  ASSERT_EQ(scripts.size(), std::size(cases));
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(argumentOf(scripts[i], "page.cb"), cases[i].arrives) << scripts[i];
    // Covers the frame branch, which argumentOf skips: it is guarded by a null test and calls the
    // same dotted name on the frame object.
    EXPECT_TRUE(scripts[i].starts_with("if(self.iframeOJB!=null){self.iframeOJB.page.cb(")) << scripts[i];
  }
}

TEST_F(JSSDKManagerTest, OnlyTheGivenWebViewAnswersAndAGoneOneGetsNothing) {
  // The fixture's web view is never addressed in this test, so any script found in it would have
  // been sent to the wrong place.
  auto other = plat::headless::HeadlessWebView::make({0, 0, 320, 480});
  JSSDKManager::callBackWebView(other, "cb", std::string("to other"));
  // Nothing can be read from this view once it is gone. The test shows that its leftover answer
  // neither disturbs the loop nor lands in one of the other two views.
  auto closing = plat::headless::HeadlessWebView::make({0, 0, 320, 480});
  JSSDKManager::callBackWebView(closing, "cb", std::string("late"));
  closing.reset();  // the window closed before the answer's turn
  loop_->runUntilIdle();
  EXPECT_TRUE(web->evaluatedScripts().empty());
  ASSERT_EQ(other->evaluatedScripts().size(), 1u);
  EXPECT_EQ(argumentOf(other->evaluatedScripts()[0], "cb"), "to other");
}

}  // namespace
