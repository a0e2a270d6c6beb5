// Real WebKit web views on the desktop backend: loading, the message bridge with
// true origins, policy decisions, app schemes, cookies, panels and history.
#include <filesystem>
#include <fstream>

#include "platform/gtk/extension/BridgeEntry.h"
#include "tests/e2e/GtkWebFixture.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace e2e {
namespace {

// Quotes, backslashes, a line separator and non-ASCII text.
const std::string kTricky =
    "q\"uote 'single' back\\slash \xE2\x80\xA8 sep \xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9 \xF0\x9F\x98\x80 </script>";

// Turns text into a script literal by way of its JSON form, so that quotes and backslashes inside
// it cannot end the literal early. The tests splice the result straight into script source.
std::string jsString(const std::string& s) { return Value(s).toJson(); }

// Every message posted to the bridge's handler goes into `got`.
void collectMessages(WebViewConfiguration& config, std::vector<ScriptMessage>& got) {
  // The handler holds a reference to the caller's vector, so the vector has to outlive any web
  // view that can still post. The tests declare it before they make the view.
  config.userContentController->addScriptMessageHandler([&got](const ScriptMessage& m) { got.push_back(m); },
                                                        "local_Dorvex_obj");
}

// Serves at top's "/" a page holding a frame of other's "/frame" (another
// origin), and starts both.
void serveFramedPage(LocalServer& top, LocalServer& other) {
  other.server().Get("/frame", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><body>frame</body>", "text/html");
  });
  other.start();
  // The frame's address is taken once its server is running and is copied into the page handler,
  // which therefore needs nothing from the other server when it answers.
  const std::string frame = other.url("/frame");
  top.server().Get("/", [frame](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><body><iframe src='" + frame + "'></iframe></body>", "text/html");
  });
  top.start();
}

// Hosts read the document title when a load finishes (the page controller's
// title rule does), so the title is known by then.
TEST_F(GtkWebTest, TheTitleIsKnownWhenALoadFinishes) {
  LocalServer site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    // The dash goes out as UTF-8 bytes and the content type names no charset, so the meta tag is
    // what tells the engine how to decode the title.
    res.set_content("<!DOCTYPE html><meta charset=\"utf-8\"><title>Shop \u2014 home</title><body>x</body>",
                    "text/html");
  });
  site.start();
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, site.url("/")));
  // Read without a wait on purpose: the next test gives its title up to five seconds, while here a
  // title that came only after the finish would have to fail.
  EXPECT_EQ(web->title(), "Shop \u2014 home");
}

TEST_F(GtkWebTest, LoadsAPageFromALocalServer) {
  LocalServer site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><title>Local page</title><body>hello from the site</body>", "text/html");
  });
  site.start();
  auto web = makeWebView();
  std::vector<WebViewProperty> changes;
  // Added before the load starts, so that the progress changes made during it are recorded. The
  // check further down asks only that at least one of them was seen.
  web->addObserver([&](WebView&, WebViewProperty p) { changes.push_back(p); });
  ASSERT_TRUE(loadAndWait(*web, site.url("/")));
  EXPECT_EQ(web->url(), site.url("/"));
  waitFor([&] { return web->title() == "Local page"; }, 5);
  EXPECT_EQ(web->title(), "Local page");
  EXPECT_EQ(evaluate(*web, "document.body.textContent").asString(), "hello from the site");
  EXPECT_DOUBLE_EQ(web->estimatedProgress(), 1.0);
  EXPECT_FALSE(web->isLoading());
  EXPECT_NE(std::find(changes.begin(), changes.end(), WebViewProperty::EstimatedProgress), changes.end());
  // A refused connection is a provisional failure with the network numbering.
  LocalServer closed;
  closed.start();
  // The address is taken while the server runs and used after it has stopped. That gives a real
  // local port with no listener behind it, so the connection is refused instead of left waiting.
  std::string gone = closed.url("/");
  closed.server().stop();
  EXPECT_FALSE(loadAndWait(*web, gone));
  ASSERT_TRUE(recorder_->lastError);
  EXPECT_EQ(recorder_->lastError->domain, WebError::kURLDomain);
  EXPECT_EQ(recorder_->lastError->code, WebError::CannotConnectToHost);
}

TEST_F(GtkWebTest, MessagesArriveByteExactWithTheTrueOriginOfTopFrameAndCrossOriginFrame) {
  LocalServer top, other;
  serveFramedPage(top, other);

  // The user script's last argument is false, so it runs in the embedded frame as well as in the
  // top page. That is why two messages are awaited below, one from each.
  WebViewConfiguration config;
  std::vector<ScriptMessage> got;
  collectMessages(config, got);
  // Every frame posts the same text once its document is there.
  config.userContentController->addUserScript(
      {"window.webkit.messageHandlers.local_Dorvex_obj.postMessage({methodName:'echo',text:" + jsString(kTricky) +
           ",n:1.5,i:42,list:[true,null]});",
       UserScriptInjectionTime::AtDocumentEnd, false});
  auto web = makeWebView(config);
  ASSERT_TRUE(loadAndWait(*web, top.url("/")));
  ASSERT_TRUE(waitFor([&] { return got.size() >= 2; }, 5)) << "messages: " << got.size();
  const ScriptMessage* fromTop = nullptr;
  const ScriptMessage* fromFrame = nullptr;
  // The two frames may post in either order, so each message is filed by its main-frame flag. Two
  // messages from the same kind of frame would leave the other pointer null and fail the next
  // assertion. Both pointers refer to elements of the vector and are no longer valid once it is
  // cleared further down.
  for (const auto& m : got) (m.frame.mainFrame ? fromTop : fromFrame) = &m;
  ASSERT_TRUE(fromTop && fromFrame);
  for (const ScriptMessage* m : {fromTop, fromFrame}) {
    EXPECT_EQ(m->name, "local_Dorvex_obj");
    EXPECT_EQ(m->body["text"].asString(), kTricky);
    EXPECT_EQ(m->body["methodName"].asString(), "echo");
    EXPECT_DOUBLE_EQ(m->body["n"].asReal(), 1.5);
    EXPECT_TRUE(m->body["i"].isInteger()) << "a whole number reads as an integer, as in JSON text";
    EXPECT_EQ(m->body["i"].asInteger(), 42);
    EXPECT_TRUE(m->body["list"].at(0).asBool());
    EXPECT_EQ(m->webView, web.get());
  }
  EXPECT_EQ(fromTop->frame.origin, top.origin());
  EXPECT_EQ(fromFrame->frame.origin, other.origin());
  EXPECT_EQ(fromFrame->frame.request.url, other.url("/frame"));

  // A page can neither replace the handlers nor pretend to be another frame.
  got.clear();
  // The script's value is its last expression, so the answer "function" shows that neither
  // assignment took hold. Had the first one worked, the second would have thrown on reading a
  // property of null. The dispatched event imitates the bridge's own delivery, with JSON text as
  // its detail.
  EXPECT_TRUE(evaluate(*web,
                       "window.webkit = null; window.webkit.messageHandlers.local_Dorvex_obj.postMessage = null;"
                       "document.dispatchEvent(new CustomEvent('appshell-message:local_Dorvex_obj',"
                       "{detail:'{\"forged\":1}'}));"
                       "typeof window.webkit.messageHandlers.local_Dorvex_obj.postMessage")
                  .asString() == "function");
  ASSERT_TRUE(waitFor([&] { return !got.empty(); }, 5));
  // The event sent by the page does arrive as a message, its detail parsed into a body with forged
  // equal to 1. What the test holds fixed is the origin, which must be that of the frame that sent
  // it.
  EXPECT_EQ(got[0].body["forged"].asInteger(), 1);
  EXPECT_EQ(got[0].frame.origin, top.origin()) << "a forged event still carries the poster's own origin";
  EXPECT_EQ(evaluate(*web, "typeof window.webkit.messageHandlers.unregistered").asString(), "undefined");

  // The answer path: text reaches the page unchanged.
  EXPECT_EQ(evaluate(*web, "(function(t){return t;})(" + jsString(kTricky) + ")").asString(), kTricky);
  std::optional<WebError> error;
  // A promise is a value that cannot be handed back as a result, so the call has to report an
  // unsupported type and not an exception in the script.
  evaluate(*web, "Promise.resolve(1)", &error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, WebError::JavaScriptResultTypeIsUnsupported);
  // The same error variable is used again, so it is the different code that shows this call failed
  // in its own way: calling an undefined function throws inside the script.
  evaluate(*web, "noSuchFunction()", &error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, WebError::JavaScriptExceptionOccurred);
}

TEST_F(GtkWebTest, AMessageKeepsTheTextAfterANulOrALoneSurrogate) {
  LocalServer top;
  top.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><body>page</body>", "text/html");
  });
  top.start();
  WebViewConfiguration config;
  std::vector<ScriptMessage> got;
  collectMessages(config, got);
  // A short message and long ones (they cross to the UI process differently:
  // a long one as bytes, the last with up to four bytes a character), each
  // also once with a text that nests too deeply, which is dropped; then a long
  // one with no character past U+00FF (it crosses as Latin-1).
  config.userContentController->addUserScript(
      {"var h=window.webkit.messageHandlers.local_Dorvex_obj,deep=[];for(var i=0;i<600;++i)deep=[deep];"
       "['', 'x'.repeat(5000), '\\u20ac\\ud83d\\ude00'.repeat(2000)].forEach(function(pad){"
       "h.postMessage({deep:deep,pad:pad});"
       "h.postMessage({nul:'x\\u0000y', lone:'a\\ud800b', list:['\\udc00\\u00e9', 'p\\ud83d\\ude00q'],"
       "text:" +
           jsString(kTricky) +
           ", pad:pad});});h.postMessage({latin1:'\\u00e9\\u00ff\\u0080x\\u0000\"\\\\'.repeat(1000)});",
       UserScriptInjectionTime::AtDocumentEnd, true});
  auto web = makeWebView(config);
  ASSERT_TRUE(loadAndWait(*web, top.url("/")));
  // Seven messages are posted: for each of the three pads one that nests 600 arrays deep and one
  // that does not, then the Latin-1 one. With the three deep ones dropped, 3 + 1 = 4 remain.
  ASSERT_TRUE(waitFor([&] { return got.size() >= 4; }, 5));
  // A condition that is never true makes this a plain pause of 0.3 seconds. Without it, a deep
  // message that got through late could arrive after the count had been checked.
  waitFor([] { return false; }, 0.3);
  ASSERT_EQ(got.size(), 4u);
  std::string latin1;
  // One round of the posted text is seven characters: three of two bytes each in UTF-8, the x, the
  // NUL that becomes the three-byte U+FFFD, a quote and a backslash. That makes 12 bytes a round
  // and 12000 in all.
  for (int i = 0; i < 1000; ++i) latin1 += "\xC3\xA9\xC3\xBF\xC2\x80x\xEF\xBF\xBD\"\\";
  EXPECT_EQ(got.back().body["latin1"].asString(), latin1);
  // The Latin-1 message was posted last, so it is at the back. It has none of the fields that the
  // loop below reads, so it must be removed first.
  got.pop_back();
  EXPECT_EQ(got[1].body["pad"].asString(), std::string(5000, 'x'));
  std::string wide;
  // A euro sign of three bytes and an emoji of four, 2000 times over: 14000 bytes here, from 6000
  // UTF-16 units in the page.
  for (int i = 0; i < 2000; ++i) wide += "\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(got[2].body["pad"].asString(), wide);
  for (const auto& m : got) {
    // The pad's size names the message in a failure report: 0, 5000 or 14000.
    SCOPED_TRACE(m.body["pad"].asString().size());
    // A value's text holds no NUL: it becomes U+FFFD, as a lone surrogate does.
    EXPECT_EQ(m.body["nul"].asString(),
              "x\xEF\xBF\xBD"
              "y");
    // The literal is split because a hex escape takes in every hex digit after it, and b is one:
    // written together, the last escape would swallow the letter.
    EXPECT_EQ(m.body["lone"].asString(),
              "a\xEF\xBF\xBD"
              "b");
    // Only the unpaired half is replaced. The character after it survives, and in the next item a
    // proper surrogate pair arrives as one four-byte character.
    EXPECT_EQ(m.body["list"].at(0).asString(), "\xEF\xBF\xBD\xC3\xA9");
    EXPECT_EQ(m.body["list"].at(1).asString(), "p\xF0\x9F\x98\x80q");
    EXPECT_EQ(m.body["text"].asString(), kTricky);
    EXPECT_EQ(m.frame.origin, top.origin());
    EXPECT_TRUE(m.frame.mainFrame);
  }
}

TEST_F(GtkWebTest, MessagesOfEverySizeArriveInTheirOrderAndNoPageReachesTheNativeEntry) {
  LocalServer top, other;
  serveFramedPage(top, other);
  WebViewConfiguration config;
  std::vector<ScriptMessage> got;
  collectMessages(config, got);
  // Short and long messages in turn, from both frames; each says whether its
  // page could see the frame's native entry.
  const std::string entry = plat::gtk::kEntryProperty;
  // The entry field joins two looks at the property: its typeof, and whether the name is in window
  // at all. An absent property gives "undefined" + false, that is "undefinedfalse". The typeof
  // alone could not tell a missing property from one that holds undefined.
  config.userContentController->addUserScript(
      {"var h=window.webkit.messageHandlers.local_Dorvex_obj;[10,5000,0,1048576,3,70000].forEach(function(n,i){"
       "h.postMessage({i:i,pad:'x'.repeat(n),entry:typeof window." +
           entry + "+('" + entry + "' in window)});});",
       UserScriptInjectionTime::AtDocumentEnd, false});
  auto web = makeWebView(config);
  ASSERT_TRUE(loadAndWait(*web, top.url("/")));
  // Six messages from each of the two frames make twelve.
  ASSERT_TRUE(waitFor([&] { return got.size() >= 12; }, 10)) << "messages: " << got.size();
  // These are the script's pad lengths in the same order. The message's i is used as an index
  // here, so a change to one list needs the same change to the other.
  const std::size_t sizes[] = {10, 5000, 0, 1048576, 3, 70000};
  // Order is checked for each frame by itself. How the messages of the two frames interleave is
  // left open.
  for (bool mainFrame : {true, false}) {
    SCOPED_TRACE(mainFrame ? "top frame" : "cross-origin frame");
    std::vector<std::int64_t> order;
    for (const auto& m : got) {
      if (m.frame.mainFrame != mainFrame) continue;
      order.push_back(m.body["i"].asInteger());
      EXPECT_EQ(m.body["pad"].asString().size(), sizes[m.body["i"].asInteger()]);
      EXPECT_EQ(m.body["entry"].asString(), "undefinedfalse");
      EXPECT_EQ(m.frame.origin, mainFrame ? top.origin() : other.origin());
    }
    EXPECT_EQ(order, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
  }
  EXPECT_EQ(evaluate(*web, "typeof window." + entry).asString(), "undefined");
}

TEST_F(GtkWebTest, APolicyDecisionCancelsANavigation) {
  LocalServer site;
  site.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><a id=go href='/blocked'>go</a><a id=ok href='/fine'>ok</a>", "text/html");
  });
  site.server().Get("/blocked",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("no", "text/plain"); });
  site.server().Get("/fine", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!DOCTYPE html><title>fine</title>", "text/html");
  });
  site.start();
  // Set before the first load, so the rule also decides that one. It cancels by a match on the
  // address and lets the rest through, which covers the start page and "/fine".
  recorder_->policy = [](const NavigationAction& a) {
    return a.request.url.find("/blocked") != std::string::npos ? PolicyDecision::Cancel : PolicyDecision::Allow;
  };
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, site.url("/")));
  EXPECT_EQ(recorder_->actions.back().type, NavigationType::Other);
  EXPECT_TRUE(recorder_->actions.back().request.header("User-Agent").has_value());
  // The count is taken before the click, so the wait ends on a new decision and not on the one
  // already recorded for the first load.
  std::size_t before = recorder_->actions.size();
  evaluate(*web, "document.getElementById('go').click()");
  ASSERT_TRUE(waitFor([&] { return recorder_->actions.size() > before; }, 5));
  EXPECT_EQ(recorder_->actions.back().type, NavigationType::LinkActivated);
  EXPECT_TRUE(recorder_->actions.back().targetIsMainFrame());
  // Gives a navigation that was wrongly let through time to reach the server before the address
  // and the request list are checked.
  waitFor([] { return false; }, 0.3);
  EXPECT_EQ(web->url(), site.url("/"));
  auto paths = site.paths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/blocked"), 0);

  int finished = recorder_->finished;
  evaluate(*web, "document.getElementById('ok').click()");
  ASSERT_TRUE(waitFor([&] { return recorder_->finished > finished; }, 5));
  EXPECT_EQ(web->url(), site.url("/fine"));
  EXPECT_TRUE(web->canGoBack());
  auto list = web->backForwardList();
  // Exactly one entry: the start page. The cancelled navigation must have left nothing in the
  // history.
  ASSERT_EQ(list.backList.size(), 1u);
  EXPECT_EQ(list.backList[0].url, site.url("/"));
  finished = recorder_->finished;
  web->goToBackForwardItem(list.backList[0]);
  ASSERT_TRUE(waitFor([&] { return recorder_->finished > finished; }, 5));
  EXPECT_EQ(web->url(), site.url("/"));
  EXPECT_EQ(recorder_->actions.back().type, NavigationType::BackForward);
}

TEST_F(GtkWebTest, AnAppSchemeServesABundleFile) {
  testsupport::TempDir bundle;
  std::filesystem::create_directories(bundle.file("LocalResource"));
  testsupport::writeText(bundle.file("LocalResource/page.html"),
                         "<!DOCTYPE html><meta charset=utf-8><title>from bundle</title><body>\xE4\xB8\xAD</body>");
  WebViewConfiguration config;
  std::string root = bundle.path();
  config.setURLSchemeHandler(
      [root](WebView&, const URLRequest& r, std::function<void(URLSchemeResponse)> respond) {
        std::string path = r.url.substr(r.url.find("://") + 3);
        path = path.substr(path.find('/'));
        std::ifstream in(root + path, std::ios::binary);
        if (!in) {
          // The failure is answered at once, inside the handler, while the file's bytes are
          // answered later, so the test covers both ways. The return that follows keeps the
          // request to a single answer.
          respond(URLSchemeResponse::failure(
              WebError::make(WebError::kURLDomain, WebError::FileDoesNotExist, "no such file", r.url)));
          return;
        }
        std::string data((std::istreambuf_iterator<char>(in)), {});
        // Answered later, as a file read on a worker would be.
        dispatchMain([respond, data] { respond(URLSchemeResponse::bytes(data, "text/html", "utf-8")); });
      },
      "appres");
  auto web = makeWebView(config);
  ASSERT_TRUE(loadAndWait(*web, "appres://bundle/LocalResource/page.html"));
  EXPECT_EQ(evaluate(*web, "document.title + '|' + document.body.textContent").asString(), "from bundle|\xE4\xB8\xAD");
  EXPECT_EQ(evaluate(*web, "window.isSecureContext").asBool(), true) << "app schemes are registered as secure";
  // The error given by the handler has to reach the navigation delegate with its domain and code
  // unchanged.
  EXPECT_FALSE(loadAndWait(*web, "appres://bundle/missing.html"));
  ASSERT_TRUE(recorder_->lastError);
  EXPECT_EQ(recorder_->lastError->domain, WebError::kURLDomain);
  EXPECT_EQ(recorder_->lastError->code, WebError::FileDoesNotExist);
}

TEST_F(GtkWebTest, ACookieSetNativelyIsSeenByThePageAndThePagesCookiesByTheApp) {
  LocalServer site;
  // The page shows the Cookie header of the very request that fetched it, so its text tells what
  // was sent to the server. The reply's own cookie is set too late to appear there.
  site.server().Get("/", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Set-Cookie", "fromserver=1; Path=/");
    res.set_content("<!DOCTYPE html><pre id=c>" + req.get_header_value("Cookie") + "</pre>", "text/html");
  });
  site.start();
  auto& cookies = WebsiteDataStore::defaultDataStore().httpCookieStore();
  bool set = false;
  cookies.setCookie({"sid", "abc 1", "127.0.0.1", "/", Date{4102444800}, false, false}, [&] { set = true; });
  // Setting a cookie finishes later, through the callback. Loading before that could send the
  // first request without it.
  ASSERT_TRUE(waitFor([&] { return set; }));
  auto web = makeWebView();
  ASSERT_TRUE(loadAndWait(*web, site.url("/")));
  // Two separate paths are checked: the cookie went out with the request, and the page's script
  // can read it as well.
  EXPECT_NE(evaluate(*web, "document.getElementById('c').textContent").asString().find("sid=abc 1"), std::string::npos);
  EXPECT_NE(evaluate(*web, "document.cookie").asString().find("sid=abc 1"), std::string::npos);
  std::vector<HTTPCookie> all;
  bool got = false;
  cookies.getAllCookies([&](std::vector<HTTPCookie> c) {
    all = std::move(c);
    got = true;
  });
  // The callback writes to local variables, so the test must wait for it before it reads them.
  ASSERT_TRUE(waitFor([&] { return got; }));
  auto has = [&](const std::string& name) {
    return std::any_of(all.begin(), all.end(), [&](const HTTPCookie& c) { return c.name == name; });
  };
  EXPECT_TRUE(has("sid"));
  EXPECT_TRUE(has("fromserver"));
  bool deleted = false;
  cookies.deleteCookie({"sid", "abc 1", "127.0.0.1", "/", Date{4102444800}, false, false}, [&] { deleted = true; });
  ASSERT_TRUE(waitFor([&] { return deleted; }));
  // The page's process learns of the removal shortly after the store did.
  EXPECT_TRUE(
      waitFor([&] { return evaluate(*web, "document.cookie").asString().find("sid=") == std::string::npos; }, 5));
}

// Records each panel in the order it was asked for and answers it. The alert and the prompt are
// answered inside the call and the confirm from a later turn of the main queue, so both kinds of
// answer are exercised.
struct Panels : WebUIDelegate {
  std::vector<std::string> seen;
  void runJavaScriptAlertPanel(WebView&, const std::string& m, const FrameInfo&, std::function<void()> done) override {
    seen.push_back("alert:" + m);
    done();
  }
  void runJavaScriptConfirmPanel(WebView&, const std::string& m, const FrameInfo&,
                                 std::function<void(bool)> done) override {
    seen.push_back("confirm:" + m);
    dispatchMain([done] { done(true); });  // answered later, as an alert's button would
  }
  void runJavaScriptTextInputPanel(WebView&, const std::string& p, const std::string& def, const FrameInfo&,
                                   std::function<void(std::optional<std::string>)> done) override {
    seen.push_back("prompt:" + p + "/" + def);
    // A text different from the default "def", so the result shows that the delegate's answer was
    // used.
    done(std::string("typed"));
  }
};

TEST_F(GtkWebTest, ScriptPanelsAreAnsweredByTheUIDelegateAndSnapshotsArePNG) {
  auto panels = std::make_shared<Panels>();
  auto web = makeWebView();
  web->setUIDelegate(panels);
  ASSERT_TRUE(loadAndWait(*web, "about:blank"));
  web->loadHTMLString("<!DOCTYPE html><body style='background:#2d6cdf'>x</body>", "http://127.0.0.1/");
  // The blank page was the first finish and the HTML string is the second, so waiting for one
  // alone would return too early.
  ASSERT_TRUE(waitFor([&] { return recorder_->finished >= 2; }));
  // The alert runs first and its result is dropped. The value is the joined array, true from the
  // confirm and "typed" from the prompt, so the script must have paused at each panel until it was
  // answered.
  EXPECT_EQ(evaluate(*web, "alert('hi'); [confirm('sure?'), prompt('name?', 'def')].join(',')").asString(),
            "true,typed");
  EXPECT_EQ(panels->seen, (std::vector<std::string>{"alert:hi", "confirm:sure?", "prompt:name?/def"}));
  std::optional<Bytes> png;
  bool done = false;
  web->takeSnapshot([&](std::optional<Bytes> p, std::optional<WebError>) {
    png = std::move(p);
    done = true;
  });
  ASSERT_TRUE(waitFor([&] { return done; }));
  ASSERT_TRUE(png);
  // A PNG file opens with an eight-byte signature whose second byte is the letter P, so the data
  // must be longer than that before the byte is looked at.
  ASSERT_GT(png->size(), 8u);
  EXPECT_EQ((*png)[1], 'P');
  // The engine's user agent is the default; a custom one replaces it.
  EXPECT_EQ(evaluate(*web, "navigator.userAgent").asString(), web->defaultUserAgent());
  // Nothing is loaded again after this, so the page already open has to see the new user agent at
  // once.
  web->setCustomUserAgent(web->defaultUserAgent() + " zrq/1.0");
  EXPECT_EQ(evaluate(*web, "navigator.userAgent").asString(), web->defaultUserAgent() + " zrq/1.0");
}

}  // namespace
}  // namespace e2e
