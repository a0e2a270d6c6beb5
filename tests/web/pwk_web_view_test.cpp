// The web container: what every web view of its stack is built with, the order
// of stacking, closing, unwinding and going home, the host without optional
// operations, page addresses for new windows, release, and the small helpers.
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/BridgeDispatch.h"
#include "web/JSSDKManager.h"

namespace {

using plat::Value;
using Injection = plat::UserScriptInjectionTime;

// Keeps the controller's order, so comparing with a vector checks the sequence as well as the
// names.
std::vector<std::string> handlerNames(plat::WebView& w) {
  return w.configuration().userContentController->handlerNames();
}

std::vector<std::string> scriptSources(plat::WebView& w) {
  std::vector<std::string> out;
  for (const auto& s : w.configuration().userContentController->userScripts()) out.push_back(s.source);
  return out;
}

// Counts the long-press recognizers and, on the way, checks that each one needs a full second. The
// cast is made only after kind() has named the type.
int longPresses(plat::WebView& w) {
  int n = 0;
  for (auto& g : w.gestureRecognizers())
    if (std::string(g->kind()) == "LongPressGestureRecognizer") {
      EXPECT_DOUBLE_EQ(static_cast<plat::LongPressGestureRecognizer&>(*g).minimumPressDuration(), 1.0);
      ++n;
    }
  return n;
}

TEST_F(PWKWebViewTest, EveryStackedWebViewGetsTheHandlersAndScriptsInOrder) {
  Value s = Value::dictionary();
  s["ShieldLongPress"] = "1";
  s["interceptVideo"] = "1";
  // The settings and the touch hook are put in place before makeContainer(), because the first web
  // view already exists when that returns.
  configure(s);
  // Adds one recognisable script, so the test can see where this hook's scripts land: ahead of the
  // bridge scripts.
  struct ImageTap : PWKWebViewNoTouches {
    void registImgBrowse(plat::UserContentController& ucc) override {
      ucc.addUserScript({"imageTap();", Injection::AtDocumentEnd, false});
    }
  };
  PWKWebView::setTouches(std::make_shared<ImageTap>());
  auto c = makeContainer();
  c->openNewWindowWithUrl("https://site.example/a");
  c->openNewWindowWithUrl("https://site.example/b");
  // The first view and two opened ones. Both are counted without running the loop, so an opening
  // slide does not hold back the next open, unlike a closing slide.
  ASSERT_EQ(c->webArray().size(), 3u);

  const std::vector<std::string> handlers = {"local_Dorvex_obj", "VideoIsPlaying", "ATagNewWindows", "browseImg"};
  std::vector<std::string> scripts = {"imageTap();"};
  // Six of the eight expected scripts come from here; the image tap stands before them and the
  // callout rule after them.
  for (const auto& bridge : JSSDKManager::bridgeScripts(true)) scripts.push_back(bridge.source);
  scripts.push_back("document.documentElement.style.webkitTouchCallout='none';");
  ASSERT_EQ(scripts.size(), 8u) << "image tap, plz, bridge twice, page show, video, add_js_css, callout";
  for (const auto& entry : c->webArray()) {
    plat::WebView& w = *entry.webView;
    EXPECT_EQ(handlerNames(w), handlers);
    std::vector<std::string> got = scriptSources(w);
    ASSERT_EQ(got.size(), 9u);
    // The ninth and last script is left out of the exact comparison; the next check looks only for
    // its style rule.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1), scripts);
    EXPECT_NE(got.back().find("body{-webkit-user-select:none;-webkit-user-drag:none;}"), std::string::npos);
    // The scripts are meant for sub-frames too, not just for the page's main frame.
    for (const auto& us : w.configuration().userContentController->userScripts()) EXPECT_FALSE(us.forMainFrameOnly);
    // The process pool is shared by all the views, whereas each has a content controller of its
    // own, as checked below.
    EXPECT_EQ(w.configuration().processPool, PWKWebView::sharedProcessPool());
    EXPECT_EQ(longPresses(w), 1);
    EXPECT_TRUE(w.allowsBackForwardNavigationGestures());
  }
  // Each view's own controller: the handlers are not shared between views.
  EXPECT_NE(c->webArray()[0].webView->configuration().userContentController,
            c->webArray()[1].webView->configuration().userContentController);
}

TEST_F(PWKWebViewTest, SwitchesDecideLongPressMediaAndProgressBar) {
  // One setting per row. `first` is the media rule of the container's own web view and `stacked`
  // that of a window opened over it, since the two differ unless playMusicauto is on.
  struct Case {
    const char* key;
    bool longPress;
    plat::MediaTypes first, stacked;
    bool bar;
  };
  const Case cases[] = {
      {"", false, plat::MediaTypeAudio, plat::MediaTypeAll, false},
      {"is_qcode", true, plat::MediaTypeAudio, plat::MediaTypeAll, false},
      {"longClickCopyUrl", true, plat::MediaTypeAudio, plat::MediaTypeAll, false},
      {"playMusicauto", false, plat::MediaTypeNone, plat::MediaTypeNone, false},
      {"is_hud", false, plat::MediaTypeAudio, plat::MediaTypeAll, true},
  };
  for (const Case& k : cases) {
    Value s = Value::dictionary();
    // The first row has an empty key, which stands for no switch at all, so nothing is written for
    // it.
    if (*k.key) s[k.key] = "1";
    s["LoadType"] = "0";
    s["ProgressColor"] = "0x336699";
    configure(s);
    auto c = makeContainer();
    c->openNewWindowWithUrl("https://site.example/");
    plat::WebView& first = *c->webArray()[0].webView;
    plat::WebView& stacked = *c->webArray()[1].webView;
    EXPECT_EQ(longPresses(first), k.longPress ? 1 : 0) << k.key;
    EXPECT_EQ(first.configuration().mediaTypesRequiringUserActionForPlayback, k.first) << k.key;
    EXPECT_EQ(stacked.configuration().mediaTypesRequiringUserActionForPlayback, k.stacked) << k.key;
    EXPECT_TRUE(stacked.configuration().allowsInlineMediaPlayback);
    EXPECT_EQ(!c->progressView()->isHidden(), k.bar) << k.key;
    EXPECT_EQ(c->progressView()->superview(), &stacked) << "the bar moves to the top web view";
    const plat::Color tint = c->progressView()->progressTintColor();
    // 0x33 is 51, and 51 / 255 is 0.2; 0x99 is 153 and gives 0.6. The tolerance allows for
    // rounding in the colour's components.
    EXPECT_NEAR(tint.r, 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(tint.b, 0x99 / 255.0, 1e-6);
    EXPECT_EQ(c->progressView()->trackTintColor(), plat::Color::clear());
  }
}

TEST_F(PWKWebViewTest, WindowsStackCloseAndGoHomeInOrderWithTheirTags) {
  auto c = makeContainer();
  EXPECT_EQ(c->myWebView()->tag(), 0);
  EXPECT_TRUE(headless(c->myWebView()).loads().empty()) << "the container loads nothing by itself";
  for (const char* t : {"one", "two", "three"}) {
    // Opening a window stores the host's current title in the entry being covered. So "one" goes
    // to entry 0, "two" to entry 1 and "three" to entry 2, which is why closing the top window
    // later restores "three".
    host->title = t;
    c->openNewWindowWithUrl(std::string("https://site.example/") + t);
    EXPECT_TRUE(c->isNewWindows());
  }
  ASSERT_EQ(c->webArray().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c->webArray()[i].webView->tag(), static_cast<int>(i));
  EXPECT_EQ(c->myWebView(), c->webArray()[3].webView);
  EXPECT_EQ(c->webArray()[0].title, "one");
  EXPECT_EQ(c->webArray()[2].title, "three");
  EXPECT_FALSE(c->webArray()[3].title) << "the top entry keeps no title";
  EXPECT_EQ(headless(c->myWebView()).loads().back().request.url, "https://site.example/three");
  // The frame is compared only after the slide has been given time to end.
  settle();
  EXPECT_EQ(c->myWebView()->frame(), c->bounds()) << "slid in over the container";

  // Closing with refresh: the window below reports a start, and reloads once
  // the slide is over.
  host->events.clear();
  c->closeWindowWithRefresh(true);
  EXPECT_FALSE(c->isNewWindows());
  EXPECT_EQ(host->events, std::vector<std::string>{"start"});
  EXPECT_EQ(c->webArray().size(), 4u) << "the closing window stays the top while it slides";
  // The frame already has its final place, one container width to the right, although the slide is
  // still running.
  EXPECT_EQ(c->myWebView()->frame().x(), c->bounds().width());
  settle();
  ASSERT_EQ(c->webArray().size(), 3u);
  EXPECT_EQ(c->myWebView()->tag(), 2);
  EXPECT_EQ(host->restoredTitles.back(), "three");
  // The load record tells a reload from a new request, so this shows that the page was refreshed
  // and not opened again by address.
  EXPECT_EQ(headless(c->myWebView()).loads().back().kind, plat::headless::HeadlessWebView::LoadRecord::Kind::Reload);
  EXPECT_EQ(c->progressView()->superview(), c->myWebView().get()) << "the bar comes back to the new top";

  // Going home: the middle window goes at once, the top slides out, the first
  // web view loads the address.
  c->backtToHome("https://site.example/home");
  // Home restores the title kept in entry 0, skipping the "two" that the middle window had
  // covered.
  EXPECT_EQ(host->restoredTitles.back(), "one");
  EXPECT_EQ(c->webArray().size(), 2u);
  // Tags are not renumbered when a window leaves the middle: the sliding top keeps tag 2 although
  // it now stands at index 1.
  EXPECT_EQ(c->webArray()[1].webView->tag(), 2);
  settle();
  ASSERT_EQ(c->webArray().size(), 1u);
  EXPECT_EQ(c->myWebView()->tag(), 0);
  EXPECT_EQ(headless(c->myWebView()).loads().back().request.url, "https://site.example/home");
  // Only the first web view remains; the progress bar does not add to the count because it is a
  // subview of that web view.
  EXPECT_EQ(c->subviews().size(), 1u) << "closed web views left the container";

  // Nothing stacked: closing does nothing, going home loads in place.
  c->closeWindowWithRefresh(true);
  settle();
  EXPECT_EQ(c->webArray().size(), 1u);
  c->backtToHome("https://site.example/again");
  // Checked without settling, as with no window to slide out the load starts at once.
  EXPECT_EQ(headless(c->myWebView()).loads().back().request.url, "https://site.example/again");
}

TEST_F(PWKWebViewTest, RequestsDuringASlideWaitForItAndBackGoesThroughHistoryFirst) {
  auto c = makeContainer();
  c->openNewWindowWithUrl("https://site.example/1");
  c->openNewWindowWithUrl("https://site.example/2");
  auto& top = headless(c->myWebView());
  loop_->runUntilIdle();
  top.finishLoad();
  // The second page gives this window a history to go back through, without which webviewBack()
  // would close the window at once.
  top.clickLink("https://site.example/2b");
  loop_->runUntilIdle();
  top.finishLoad();
  ASSERT_TRUE(top.canGoBack());
  c->webviewBack();
  loop_->runUntilIdle();
  top.finishLoad();
  EXPECT_EQ(c->webArray().size(), 3u) << "back in the page's history first";
  EXPECT_EQ(top.url(), "https://site.example/2");

  c->webviewBack();  // no history left: closes the window
  // No loop time passes between these three calls. The first starts a slide; this close and the
  // open after it are held until it is their turn, so the count stays at 3 for now.
  c->closeWindowWithRefresh(false);
  c->openNewWindowWithUrl("https://site.example/3");
  EXPECT_TRUE(c->isAnimatingWindows());
  EXPECT_EQ(c->webArray().size(), 3u);
  // Several slides follow one another, so the loop is settled twice.
  settle();
  settle();
  // From 3 windows, two closes leave 1 and the open makes 2. Run in another order, the new window
  // itself could have been closed.
  ASSERT_EQ(c->webArray().size(), 2u) << "two closes, then the new window";
  EXPECT_EQ(c->myWebView()->tag(), 1);
  EXPECT_EQ(headless(c->myWebView()).loads().front().request.url, "https://site.example/3");
  EXPECT_EQ(c->webArray()[0].webView->tag(), 0);
}

TEST_F(PWKWebViewTest, OnlyWebAddressesOpenANewWindow) {
  auto c = makeContainer();
  // Only the last two addresses are accepted, which makes 3 views with the first one. The scheme
  // is matched without regard to case, and the address is loaded exactly as it was written.
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,<b>x</b>", "about:blank",
                          "myapp://open", "", "HTTP://SITE.EXAMPLE/ok", "https://site.example/ok"})
    c->openNewWindowWithUrl(url);
  ASSERT_EQ(c->webArray().size(), 3u);
  EXPECT_EQ(headless(c->webArray()[1].webView).loads().front().request.url, "HTTP://SITE.EXAMPLE/ok");
  // A page's link with new windows switched on goes the same way.
  Value s = Value::dictionary();
  s["open_new_window"] = "1";
  configure(s);
  auto d = makeContainer();
  auto& page = headless(d->myWebView());
  page.load(plat::URLRequest("https://site.example/"));
  page.finishLoad();
  page.clickLink("https://site.example/next/");
  page.clickLink("javascript:steal()");
  loop_->runUntilIdle();
  ASSERT_EQ(d->webArray().size(), 2u);
  // The link ended in a slash, and the address loaded in the new window has lost it.
  EXPECT_EQ(headless(d->myWebView()).loads().front().request.url, "https://site.example/next");
  // The script link is the last decision: it is cancelled and opens no window either.
  EXPECT_EQ(page.decisions().back().decision, plat::PolicyDecision::Cancel);
}

TEST_F(PWKWebViewTest, AHostWithoutTheOptionalOperations) {
  // Must be set before the window opens, since that is when the title is asked for and kept.
  host->answersTitle = false;
  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  // No decision of the host: every navigation is allowed, whatever its scheme.
  page.load(plat::URLRequest("custom-scheme://anything"));
  loop_->runUntilIdle();
  EXPECT_EQ(page.decisions().back().decision, plat::PolicyDecision::Allow);
  // No title to keep: closing restores no text.
  c->openNewWindowWithUrl("https://site.example/");
  EXPECT_FALSE(c->webArray()[0].title);
  c->closeWindowWithRefresh(false);
  settle();
  // The host is still called once on closing, but with no title to put back.
  ASSERT_EQ(host->restoredTitles.size(), 1u);
  EXPECT_FALSE(host->restoredTitles[0]);
  // A bare host gets nothing and breaks nothing.
  auto bare = std::make_shared<PWKWebViewDelegate>();
  c->setDelegate(bare);
  c->openNewWindowWithUrl("https://site.example/x");
  c->closeWindowWithRefresh(false);
  settle();
  EXPECT_EQ(c->webArray().size(), 1u);
  PWKJSDelegate jsBare;
  EXPECT_FALSE(jsBare.respondsToHiddenNavBar());
  EXPECT_FALSE(jsBare.respondsToHiddenTabbar());

  // A host that decides: its refusal cancels, and an allowed address that is no
  // web page is not loaded.
  host->shouldStart = true;
  c->setDelegate(host);
  auto& top = headless(c->myWebView());
  for (const char* url : {"https://site.example/p", "custom-scheme://x"}) {
    top.load(plat::URLRequest(url));
    // The loop runs after each load, so its decision is recorded before the next load begins.
    loop_->runUntilIdle();
  }
  host->shouldStart = false;
  top.load(plat::URLRequest("https://site.example/refused"));
  loop_->runUntilIdle();
  const auto& d = top.decisions();
  // The view is the one used at the start and still holds older decisions, so the last three are
  // read from the end. The size is unsigned, and this check keeps the subtractions from wrapping.
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[d.size() - 3].decision, plat::PolicyDecision::Allow);
  EXPECT_EQ(d[d.size() - 2].decision, plat::PolicyDecision::Cancel);
  EXPECT_EQ(d[d.size() - 1].decision, plat::PolicyDecision::Cancel);
}

TEST_F(PWKWebViewTest, LoadEventsAndProgressReachTheHost) {
  auto c = makeContainer();
  auto& first = headless(c->myWebView());
  first.load(plat::URLRequest("https://site.example/"));
  loop_->runUntilIdle();
  first.failLoad(plat::WebError::make(plat::WebError::kURLDomain, plat::WebError::NotConnectedToInternet, "offline"));
  EXPECT_TRUE(c->loadFail());
  // -1009 is the code of NotConnectedToInternet in the URL error domain.
  EXPECT_EQ(c->errorCode(), -1009);
  first.load(plat::URLRequest("https://site.example/"));
  loop_->runUntilIdle();
  EXPECT_FALSE(c->loadFail()) << "a new start clears the failure";
  first.failLoad(plat::WebError::make(plat::WebError::kWebKitDomain, plat::WebError::FrameLoadInterrupted, "x"));
  // A new start clears loadFail() but leaves errorCode() as it was, so this is still the first
  // failure's code; the interruption did not overwrite it.
  EXPECT_EQ(c->errorCode(), -1009) << "an interrupted frame load is no failure";

  c->openNewWindowWithUrl("https://site.example/w");
  loop_->runUntilIdle();
  host->events.clear();
  // Noted after the window has opened, so a change can only come from the covered view's progress.
  const double before = c->progressView()->progress();
  first.setEstimatedProgress(0.5);
  EXPECT_EQ(host->events, std::vector<std::string>{"loading"}) << "a covered window still reports";
  EXPECT_DOUBLE_EQ(c->progressView()->progress(), before) << "but does not move the bar";
  headless(c->myWebView()).setEstimatedProgress(0.4);
  EXPECT_DOUBLE_EQ(c->progressView()->progress(), 0.4);
  headless(c->myWebView()).finishLoad();
  EXPECT_EQ(host->events.back(), "finish");
  // The pause and the fade take about 0.6 seconds together, so 0.7 is past the end of both.
  loop_->advance(0.7);
  EXPECT_DOUBLE_EQ(c->progressView()->alpha(), 0);
  EXPECT_DOUBLE_EQ(c->progressView()->progress(), 0);
}

TEST_F(PWKWebViewTest, TheBarFadesOutAfterAPauseWhenALoadEndsOrFails) {
  for (bool fails : {false, true}) {
    auto c = makeContainer();
    auto& top = headless(c->myWebView());
    top.load(plat::URLRequest("https://site.example/"));
    loop_->runUntilIdle();
    top.setEstimatedProgress(0.5);
    // A second passes first, so that the times below count from the end of the load and not from
    // the change of progress.
    loop_->advance(1);
    if (fails)
      top.failLoad(plat::WebError::make(plat::WebError::kURLDomain, plat::WebError::TimedOut, "slow"));
    else
      top.finishLoad();
    const PWKProgressBar& bar = *c->progressView();
    // The pause lasts about 0.3 seconds. These checks read presentation(), which follows the
    // running animation, at 0.29, 0.45 and 0.65 seconds after the end of the load.
    loop_->advance(0.29);
    EXPECT_DOUBLE_EQ(bar.presentation().alpha, 1) << "still shown during the pause; fails " << fails;
    loop_->advance(0.16);  // half-way through the fade, which eases out: past half-way
    // An even fade would stand at 0.5 here; easing out has already brought it below 0.4.
    EXPECT_LT(bar.presentation().alpha, 0.4) << fails;
    EXPECT_GT(bar.presentation().alpha, 0.1) << fails;
    // The progress is kept until the fade is over, so the bar does not shrink while it can still
    // be seen.
    EXPECT_GT(bar.progress(), 0) << fails;
    loop_->advance(0.2);
    EXPECT_EQ(bar.presentation().alpha, 0) << fails;
    EXPECT_EQ(bar.progress(), 0) << "back to 0 once faded; fails " << fails;
  }
}

TEST_F(PWKWebViewTest, PageMessagesReachTheDispatchOfEveryStackedView) {
  // Stands in for the bridge and registers a single action, which notes the callback name of each
  // request that gets through.
  struct Rows : PWKWebViewNoBridge {
    std::vector<std::string> ran;
    void registerBridgeActions(PWKWebView&, BridgeDispatch& d) override {
      d.registerAction("CloseTopWindow", [this](const BridgeRequest& r) { ran.push_back(r.callbackMethod()); });
    }
  };
  struct Taps : PWKWebViewNoTouches {
    std::vector<std::string> tapped;
    void browseImg(PWKWebView&, const plat::ScriptMessage& m) override { tapped.push_back(m.body["src"].asString()); }
  };
  auto rows = std::make_shared<Rows>();
  auto taps = std::make_shared<Taps>();
  // Both hooks are installed before the container, so the views built afterwards register their
  // handlers with these objects.
  PWKWebView::setBridge(rows);
  PWKWebView::setTouches(taps);
  auto c = makeContainer();
  c->openNewWindowWithUrl("https://site.example/w");
  Value m = Value::dictionary();
  m["methodName"] = "CloseTopWindow";
  for (const auto& entry : c->webArray()) {
    auto& w = headless(entry.webView);
    w.load(plat::URLRequest("https://site.example/"));
    w.finishLoad();
    // The view's tag goes into the callback name, so `ran` shows which view each message came
    // through.
    m["callbackMethod"] = "tag" + std::to_string(w.tag());
    EXPECT_TRUE(w.postScriptMessage("local_Dorvex_obj", m, "https://site.example"));
    // The same body from another origin. The post still returns true, so the handler was reached;
    // the refusal shows only in `ran`, which gains no second entry for this view.
    EXPECT_TRUE(w.postScriptMessage("local_Dorvex_obj", m, "https://evil.example", false));
    Value img = Value::dictionary();
    img["src"] = "a.png";
    // This message goes to the touch hook and not through the registered actions, so it needs no
    // methodName.
    EXPECT_TRUE(w.postScriptMessage("browseImg", img, "https://site.example"));
  }
  EXPECT_EQ(rows->ran, (std::vector<std::string>{"tag0", "tag1"})) << "a frame of another origin is refused";
  EXPECT_EQ(taps->tapped.size(), 2u);
}

TEST_F(PWKWebViewTest, ContainerAndWebViewsGoAwayWhenReleased) {
  std::weak_ptr<PWKWebView> weak;
  std::vector<std::weak_ptr<plat::WebView>> views;
  {
    auto c = makeContainer();
    c->openNewWindowWithUrl("https://site.example/w");
    c->closeWindowWithRefresh(false);  // released in the middle of a slide
    // The closing window stays in webArray() while it slides, so both views are collected,
    // including the one being animated.
    for (const auto& e : c->webArray()) views.push_back(e.webView);
    weak = c;
    // Shows that the container does observe something; without it, the zero at the end of the test
    // could be reached with no observer ever added.
    EXPECT_GT(plat::NotificationCenter::defaultCenter().observerCountForOwner(c.get()), 0u);
  }
  // `c` was the test's only strong reference, so this fails if the unfinished slide or an observer
  // keeps the container alive.
  EXPECT_TRUE(weak.expired());
  for (auto& v : views) EXPECT_TRUE(v.expired());
  settle();  // the slide's end finds nothing to do
  EXPECT_EQ(plat::NotificationCenter::defaultCenter().observerCount("payResult"), 0u);
}

TEST(PWKWebViewHelpers, JsonAndTextHelpers) {
  EXPECT_FALSE(PWKWebView::dictionaryWithJsonString(std::nullopt));
  // Malformed text gives an empty result, just as absent text does, so a caller has one case to
  // check.
  EXPECT_FALSE(PWKWebView::dictionaryWithJsonString(std::string("{bad")));
  auto d = PWKWebView::dictionaryWithJsonString(std::string(R"({"a":null,"b":{"c":null},"n":2})"));
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["a"], Value(""));
  EXPECT_TRUE((*d)["b"]["c"].isNull()) << "only top-level nulls are replaced";
  auto a = PWKWebView::arrayWithJsonString(std::string(R"([1,null])"));
  ASSERT_TRUE(a);
  // The array form leaves nulls as they are, even at the top level.
  EXPECT_TRUE(a->at(1).isNull());

  Value v = Value::dictionary();
  v["k"] = "it's \"q\"";
  const std::string pretty = PWKWebView::dataTOjsonString(v);
  // The output is spread over lines, so the check is for a line break and a faithful round trip,
  // quotes included, not for an exact text.
  EXPECT_NE(pretty.find('\n'), std::string::npos);
  EXPECT_EQ(Value::fromJson(pretty), v);

  // In GBK the bytes D6 D0 and CE C4 are the two characters of 中文, each three bytes long in UTF-8.
  // The expected literal is split because a, b and c are hex digits and would otherwise be read as
  // part of the \x87 escape.
  EXPECT_EQ(PWKWebView::stringFromGBK("%D6%D0%CE%C4abc"), std::optional<std::string>("\xE4\xB8\xAD\xE6\x96\x87"
                                                                                     "abc"));
  // D6 opens a two-byte character and nothing follows it, so the whole text is refused; ZZ in the
  // next check is not a hex pair at all.
  EXPECT_FALSE(PWKWebView::stringFromGBK("%D6"));
  EXPECT_FALSE(PWKWebView::stringFromGBK("%ZZ"));
}

}  // namespace
