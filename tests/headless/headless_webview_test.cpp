// The scripted web view: the engine's order of events as the web container relies on it.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessWebView.h"
#include "tests/support/TestSupport.h"

using namespace plat;
using plat::headless::HeadlessWebBackend;
using plat::headless::HeadlessWebView;

namespace {

// Records the delegate calls in order and decides by a rule the test sets.
struct Recorder : WebNavigationDelegate, WebUIDelegate {
  // One log serves both delegate roles, so a test can compare the order of navigation events and
  // panel events with each other.
  std::vector<std::string> events;
  // Allows everything unless a test replaces it, and it is read at each decision, so it can change
  // between loads.
  std::function<PolicyDecision(const NavigationAction&)> rule = [](const NavigationAction&) {
    return PolicyDecision::Allow;
  };
  DecisionHandler held;  // when hold is set, the decision stays with the test
  bool hold = false;
  // Either answers within the call or moves the handler into held and returns undecided, which
  // leaves the load waiting. The address is logged first, so a held or cancelled request still
  // shows up.
  void decidePolicyForNavigationAction(WebView&, const NavigationAction& a, DecisionHandler decide) override {
    events.push_back("decide " + a.request.url);
    if (hold)
      held = std::move(decide);
    else
      decide(rule(a));
  }
  // Logs the address the view reports at this moment, not one taken from the request, which proves
  // that url() has already changed when the provisional load starts.
  void didStartProvisionalNavigation(WebView& w) override { events.push_back("start " + w.url()); }
  void didCommitNavigation(WebView&) override { events.push_back("commit"); }
  void didFinishNavigation(WebView&) override { events.push_back("finish"); }
  void didFailProvisionalNavigation(WebView&, const WebError& e) override {
    events.push_back("failProvisional " + std::to_string(e.code));
  }
  void didFailNavigation(WebView&, const WebError& e) override { events.push_back("fail " + std::to_string(e.code)); }
  // Answers yes before returning, so a caller of runConfirm can check the answer without running
  // the loop.
  void runJavaScriptConfirmPanel(WebView&, const std::string& m, const FrameInfo&,
                                 std::function<void(bool)> done) override {
    events.push_back("confirm " + m);
    done(true);
  }
};

class HeadlessWebViewTest : public testsupport::AppTest {
 protected:
  // The base set-up runs first, then the headless backend is installed before WebView::create. The
  // static cast below is unchecked and relies on create giving back a headless view, so this order
  // must stay.
  void SetUp() override {
    AppTest::SetUp();
    backend_ = HeadlessWebBackend::install();
    web_ = std::static_pointer_cast<HeadlessWebView>(WebView::create(Rect(0, 0, 375, 600)));
    rec_ = std::make_shared<Recorder>();
    web_->setNavigationDelegate(rec_);
    web_->setUIDelegate(rec_);
  }
  // Brings one page to its end. load() only queues the policy question, so the loop has to run
  // before finishLoad() has a started load to commit and finish. It assumes a rule that allows the
  // address and a recorder that does not hold.
  void loadAndFinish(const std::string& url) {
    web_->load(URLRequest(url));
    loop_->runUntilIdle();
    web_->finishLoad();
  }
  std::shared_ptr<HeadlessWebBackend> backend_;
  std::shared_ptr<HeadlessWebView> web_;
  std::shared_ptr<Recorder> rec_;
};

TEST_F(HeadlessWebViewTest, LoadAsksThePolicyAfterTheCallThenStartsCommitsAndFinishes) {
  std::vector<WebViewProperty> changes;
  web_->addObserver([&](WebView&, WebViewProperty p) { changes.push_back(p); });
  web_->load(URLRequest("https://site.example/a"));
  // Fails if the delegate is ever called from within load(), which would let it run before the
  // caller has finished its own work.
  EXPECT_TRUE(rec_->events.empty()) << "the policy is asked on the main queue, not inside load()";
  loop_->runUntilIdle();
  EXPECT_TRUE(web_->isLoading());
  EXPECT_EQ(web_->url(), "https://site.example/a");
  web_->setTitle("A");
  web_->finishLoad();
  // The last two entries come from finishLoad(), which commits a load that is still provisional
  // before it finishes it.
  EXPECT_EQ(rec_->events, (std::vector<std::string>{"decide https://site.example/a", "start https://site.example/a",
                                                    "commit", "finish"}));
  EXPECT_FALSE(web_->isLoading());
  EXPECT_EQ(web_->estimatedProgress(), 1.0);
  EXPECT_NE(std::find(changes.begin(), changes.end(), WebViewProperty::URL), changes.end());
  // Loading must be the last property to change, so an observer waiting for it finds the other
  // changes already made.
  EXPECT_EQ(changes.back(), WebViewProperty::Loading);
  ASSERT_EQ(web_->decisions().size(), 1u);
  // The test's request carried no such header, so the view filled it in before asking the policy.
  // The lower-case name also relies on lookup ignoring case.
  EXPECT_EQ(web_->decisions()[0].action.request.header("user-agent"), HeadlessWebView::kDefaultUserAgent);
}

TEST_F(HeadlessWebViewTest, CancelledAndDroppedDecisionsLoadNothing) {
  // Cancels addresses that contain "blocked" and allows the rest, so the second address below
  // would load if its decision were not held.
  rec_->rule = [](const NavigationAction& a) {
    return a.request.url.find("blocked") != std::string::npos ? PolicyDecision::Cancel : PolicyDecision::Allow;
  };
  web_->load(URLRequest("https://site.example/blocked"));
  loop_->runUntilIdle();
  EXPECT_FALSE(web_->isLoading());
  // No page was shown before, so a cancelled first load leaves the address empty.
  EXPECT_EQ(web_->url(), "");

  rec_->hold = true;
  web_->clickLink("https://site.example/later");
  loop_->runUntilIdle();
  // Running the loop delivered the question, but the handler now sits in held, so exactly one
  // decision is open.
  EXPECT_EQ(web_->pendingDecisions(), 1);
  // Clearing the function destroys the handler without calling it. The view notices this at once,
  // as the count drops to 0 without another run of the loop.
  rec_->held = nullptr;  // a delegate that forgets its decision cancels the load
  EXPECT_EQ(web_->pendingDecisions(), 0);
  ASSERT_EQ(web_->decisions().size(), 2u);
  // Index 0 is the blocked load; index 1 is the dropped one, recorded just like an explicit
  // cancel.
  EXPECT_EQ(web_->decisions()[1].decision, PolicyDecision::Cancel);
  EXPECT_EQ(web_->decisions()[1].action.type, NavigationType::LinkActivated);
  EXPECT_FALSE(web_->isLoading());
}

TEST_F(HeadlessWebViewTest, FailuresBeforeAndAfterCommitReachTheirOwnCallbacks) {
  loadAndFinish("https://site.example/a");
  web_->load(URLRequest("https://down.example/"));
  loop_->runUntilIdle();
  // The second load has started but not committed, so the error goes to the provisional callback.
  web_->failLoad(WebError::make(WebError::kURLDomain, WebError::NotConnectedToInternet, "offline"));
  EXPECT_EQ(web_->url(), "https://site.example/a") << "a provisional failure keeps the page shown";
  web_->load(URLRequest("https://site.example/b"));
  loop_->runUntilIdle();
  // Committing by hand moves this load past the provisional stage, so the same failLoad() call now
  // reaches didFailNavigation.
  web_->commitLoad();
  web_->failLoad(WebError::make(WebError::kWebKitDomain, WebError::FrameLoadInterrupted, "interrupted"));
  // Counted from the end, the log reads failProvisional, decide, start, commit, fail. The fifth
  // entry from the back is therefore the first failure, however many events the earlier page
  // added.
  EXPECT_EQ(rec_->events[rec_->events.size() - 5], "failProvisional -1009");
  EXPECT_EQ(rec_->events.back(), "fail 102");
}

TEST_F(HeadlessWebViewTest, HistoryGoesBackAndToAnItem) {
  loadAndFinish("https://site.example/1");
  loadAndFinish("https://site.example/2");
  loadAndFinish("https://site.example/3");
  EXPECT_TRUE(web_->canGoBack());
  // Going back is a navigation like any other: it asks the policy on the loop and has to be
  // finished by hand. The lists go from back 1, 2 with 3 shown to back 1, forward 3 with 2 shown.
  web_->goBack();
  loop_->runUntilIdle();
  web_->finishLoad();
  EXPECT_EQ(web_->url(), "https://site.example/2");
  EXPECT_EQ(web_->decisions().back().action.type, NavigationType::BackForward);
  auto list = web_->backForwardList();
  ASSERT_EQ(list.backList.size(), 1u);
  ASSERT_EQ(list.forwardList.size(), 1u);
  EXPECT_EQ(list.forwardItem()->url, "https://site.example/3");
  // The back list holds just page 1 here, so its front is also the nearest item.
  web_->goToBackForwardItem(list.backList.front());
  loop_->runUntilIdle();
  web_->finishLoad();
  EXPECT_EQ(web_->url(), "https://site.example/1");
  EXPECT_FALSE(web_->canGoBack());
  // Pages 2 and 3 are both ahead now: jumping to an item moves the position and drops nothing.
  EXPECT_EQ(web_->backForwardList().forwardList.size(), 2u);
  // A new page drops the forward list.
  loadAndFinish("https://site.example/4");
  EXPECT_FALSE(web_->canGoForward());
  // Page 4 was opened from page 1, so page 1 is the only one behind it; 2 and 3 are gone for good.
  EXPECT_EQ(web_->backForwardList().backList.size(), 1u);
}

TEST_F(HeadlessWebViewTest, ScriptMessagesReachTheirHandlerWithTheFrame) {
  // The handlers are added after the view was made and still get its messages, so the view looks
  // them up in this controller when a message is posted.
  auto ucc = web_->configuration().userContentController;
  std::vector<ScriptMessage> got;
  ASSERT_TRUE(ucc->addScriptMessageHandler([&](const ScriptMessage& m) { got.push_back(m); }, "local_Dorvex_obj"));
  // The refused second handler must not displace the first, which still receives the message
  // posted below.
  EXPECT_FALSE(ucc->addScriptMessageHandler([](const ScriptMessage&) {}, "local_Dorvex_obj")) << "one per name";
  Value body = Value::dictionary();
  body["methodName"] = "getBuild";
  // The last argument marks a subframe. The origin and that flag must arrive unchanged in the
  // message's frame, since a handler may decide by them whom to answer.
  EXPECT_TRUE(web_->postScriptMessage("local_Dorvex_obj", body, "https://ads.example", false));
  // The result tells whether a handler took the message, so an unknown name gives false and adds
  // nothing to got.
  EXPECT_FALSE(web_->postScriptMessage("unknown", body, "https://site.example"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body["methodName"].asString(), "getBuild");
  EXPECT_EQ(got[0].frame.origin, "https://ads.example");
  EXPECT_FALSE(got[0].frame.mainFrame);
  EXPECT_EQ(got[0].webView, web_.get());

  // A weakly held handler that is gone gets nothing.
  struct H : ScriptMessageHandler {
    void didReceiveScriptMessage(const ScriptMessage&) override {}
  };
  auto h = std::make_shared<H>();
  ucc->addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler>(h), "weak");
  EXPECT_TRUE(web_->postScriptMessage("weak", {}, "https://site.example"));
  // This drops the only strong reference. The name was registered, yet the next post must report
  // that nobody received it.
  h.reset();
  EXPECT_FALSE(web_->postScriptMessage("weak", {}, "https://site.example"));
}

TEST_F(HeadlessWebViewTest, ScriptsAnswerOnTheMainQueueAndTheUserAgentIsTheCustomOne) {
  std::vector<std::string> answers;
  web_->setCustomUserAgent("UA zrq/1.0");
  // No responder is set yet, so the view answers this script itself, with the custom agent set
  // above.
  web_->evaluateJavaScript("navigator.userAgent", [&](Value v, std::optional<WebError> e) {
    EXPECT_FALSE(e);
    answers.push_back(v.asString());
  });
  EXPECT_TRUE(answers.empty());
  loop_->runUntilIdle();
  EXPECT_EQ(answers, std::vector<std::string>{"UA zrq/1.0"});
  // The responder returns a value and an optional error; filling the error makes the evaluation
  // fail.
  web_->setScriptResponder([](const std::string&) {
    return std::pair<Value, std::optional<WebError>>(Value(),
                                                     WebError::make(WebError::kWebViewDomain, 4, "ReferenceError"));
  });
  int errors = 0;
  // Adds 1 only for an error with code 4. The test for e comes first, so an empty optional is not
  // dereferenced.
  web_->evaluateJavaScript("missing()", [&](Value, std::optional<WebError> e) { errors += e && e->code == 4; });
  loop_->runUntilIdle();
  EXPECT_EQ(errors, 1);
  // Scripts are recorded in call order, including the one that failed.
  EXPECT_EQ(web_->evaluatedScripts(), (std::vector<std::string>{"navigator.userAgent", "missing()"}));
}

TEST_F(HeadlessWebViewTest, CookiesAndWebsiteDataAreRemovedByKindAndSite) {
  // This is the same store that backend_->store() exposes, so changes made through one are checked
  // through the other below.
  auto& store = WebsiteDataStore::defaultDataStore();
  HTTPCookie a{"sid", "1", "site.example", "/", std::nullopt, false, true};
  HTTPCookie b{"pref", "x", ".other.example", "/", Date{2e9}, true, false};
  store.httpCookieStore().setCookie(a);
  store.httpCookieStore().setCookie(b);
  // Name, domain and path stay the same, so the second setCookie overwrites the first and the
  // total stays at 2 rather than 3.
  a.value = "2";
  store.httpCookieStore().setCookie(a);  // replaces
  std::vector<HTTPCookie> all;
  store.httpCookieStore().getAllCookies([&](std::vector<HTTPCookie> c) { all = std::move(c); });
  loop_->runUntilIdle();
  ASSERT_EQ(all.size(), 2u);
  // The cookie "sid" is expected after "pref" although it was first set before it.
  EXPECT_EQ(all[1].value, "2");

  backend_->store().addRecord("site.example", WebsiteDataDiskCache | WebsiteDataLocalStorage);
  std::vector<WebsiteDataRecord> records;
  store.fetchDataRecords(WebsiteDataAll, [&](std::vector<WebsiteDataRecord> r) { records = std::move(r); });
  loop_->runUntilIdle();
  // Only one record was added by hand; the other site's comes from its cookie, so cookies count as
  // website data too.
  ASSERT_EQ(records.size(), 2u);
  // Narrows the list to one site, because removeData() touches only the sites in the records it is
  // given.
  std::erase_if(records, [](const auto& r) { return r.displayName != "site.example"; });
  bool removed = false;
  // A thing goes only if both its kind and its site match. The "sid" cookie and the disk cache go,
  // local storage stays because its kind is not named, and "pref" stays because its site is not
  // listed.
  store.removeData(WebsiteDataCookies | WebsiteDataDiskCache, records, [&] { removed = true; });
  loop_->runUntilIdle();
  EXPECT_TRUE(removed);
  ASSERT_EQ(backend_->store().cookies().size(), 1u);
  EXPECT_EQ(backend_->store().cookies()[0].name, "pref");
  EXPECT_EQ(backend_->store().records().at("site.example"), WebsiteDataLocalStorage);
}

TEST_F(HeadlessWebViewTest, AppSchemesPanelsAndNewWindowsGoThroughTheConfiguration) {
  WebViewConfiguration config;
  config.setURLSchemeHandler(
      [](WebView&, const URLRequest& r, std::function<void(URLSchemeResponse)> respond) {
        respond(URLSchemeResponse::bytes("<p>" + r.url + "</p>", "text/html", "utf-8"));
      },
      "MyApp");
  auto web = HeadlessWebView::make(Rect(0, 0, 10, 10), config);
  std::string served;
  // Registered as "MyApp" but asked for as "myapp", so schemes match without regard to case. The
  // handler responds within the call, so served is filled on return.
  EXPECT_TRUE(web->requestSchemeResource("myapp://page", [&](URLSchemeResponse r) { served = r.data; }));
  EXPECT_EQ(served, "<p>myapp://page</p>");
  EXPECT_FALSE(web->requestSchemeResource("other://page", [](URLSchemeResponse) {}));

  bool answer = false;
  web_->runConfirm("sure?", [&](bool yes) { answer = yes; });
  EXPECT_TRUE(answer);
  // Starts with a value, so an empty result proves that the callback ran and cleared it.
  std::optional<std::string> typed = "x";
  web_->runPrompt("name?", "", [&](std::optional<std::string> t) { typed = t; });
  EXPECT_FALSE(typed) << "the default prompt answers nothing";
  NavigationAction a;
  a.request = URLRequest("https://site.example/new");
  // The recorder does not override the new-window callback, so the default applies and no view is
  // made.
  EXPECT_EQ(web_->requestNewWindow(a), nullptr);
  // Neither the prompt nor the refused window left an entry in the log after the confirm panel.
  EXPECT_EQ(rec_->events.back(), "confirm sure?");
}

TEST(WebTypes, OriginsAndHeaders) {
  // Scheme and host become lower case, the default port 443 is dropped, and path, query and
  // fragment are cut off.
  EXPECT_EQ(urlOrigin("HTTPS://Site.Example:443/a?b#c"), "https://site.example");
  // Port 8080 is not the default for http, so it stays part of the origin.
  EXPECT_EQ(urlOrigin("http://127.0.0.1:8080/x"), "http://127.0.0.1:8080");
  // User information is not part of an origin.
  EXPECT_EQ(urlOrigin("http://user@host.example/"), "http://host.example");
  // Without a host there is no origin, so the result is empty.
  EXPECT_EQ(urlOrigin("about:blank"), "");
  EXPECT_EQ(urlScheme("MyApp://x"), "myapp");
  // A scheme has to begin with a letter.
  EXPECT_EQ(urlScheme("1a://x"), "");
  URLRequest r("https://x");
  r.setHeader("Cookie", "a=1");
  // Differs only in case, so it replaces the first value and the request keeps one entry.
  r.setHeader("cookie", "b=2");
  EXPECT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.header("COOKIE"), "b=2");
}

}  // namespace
