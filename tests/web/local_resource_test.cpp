// Local resource replacement: the wildcard test and the address tail, the map's
// values that must replace nothing, the rewrites handed to the engine, the
// routing switch, and the app scheme that serves the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/web/ResourceRewrite.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/BaseOnRedirectRequestURLProtocol.h"
#include "web/LocalResourceMap.h"

namespace {

using Protocol = BaseOnRedirectRequestURLProtocol;

TEST(LocalResourcePattern, WildcardsFitTheWholeTailWithLetterCase) {
  struct Case {
    const char* tail;
    const char* pattern;
    bool fits;
  };
  // A star fits any run of characters, including none and including slashes: "/js/app.js" fits
  // "/js/app.js*", and "*.css" reaches across "/a/b/". A question mark needs exactly one
  // character, so "a?" takes "a1" but neither "a" nor "a12". "abcb" fails "a*b*c" because the tail
  // has to end in "c". An empty pattern fits only an empty tail.
  const Case cases[] = {
      {"/js/app.js?v=3", "/js/app.js*", true},
      {"/js/app.js", "/js/app.js*", true},
      {"/JS/app.js", "/js/app.js*", false},
      {"/js/app.js?v=3", "/js/app.js", false},  // without a wildcard the query must be there too
      {"/img/a1.png", "/img/a?.png", true},
      {"/img/a.png", "/img/a?.png", false},
      {"/img/a12.png", "/img/a?.png", false},
      {"/shop/index.html", "/shop/index.html", true},
      {"/shop/index.html?x=1", "/shop/index.html", false},
      {"/shop/indexXhtml", "/shop/index.html", false},  // "." is no wildcard
      {"/a/b/c.css", "*.css", true},
      {"/a/b/c.css.map", "*.css", false},
      {"aXbYc", "a*b*c", true},
      {"abcb", "a*b*c", false},
      {"", "*", true},
      {"", "", true},
      {"/x", "", false},
      {"/x*y", "/x*y", true},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::wildcardMatch(c.tail, c.pattern), c.fits) << c.tail << " ~ " << c.pattern;
}

TEST(LocalResourcePattern, TheFirstFittingKeyWins) {
  // "/js/app.js?v=3" fits the last three keys, and position alone decides for 1. The question mark
  // inside that key is itself a wildcard and happens to stand over a real one. The catch-all has
  // to come last or it would hide the keys after it.
  const std::vector<std::string> keys{"/css/*", "/js/app.js?v=3", "/js/*", "*"};
  EXPECT_EQ(Protocol::isContainsWithURL("/js/app.js?v=3", keys), 1);
  EXPECT_EQ(Protocol::isContainsWithURL("/js/lib.js", keys), 2);
  EXPECT_EQ(Protocol::isContainsWithURL("/css/a.css", keys), 0);
  EXPECT_EQ(Protocol::isContainsWithURL("/other", keys), 3);
  // The result is a zero-based index, so "none" has to be -1; 0 is a proper hit.
  EXPECT_EQ(Protocol::isContainsWithURL("/other", {}), -1);
}

TEST(LocalResourcePattern, TheTailBeginsAfterTheLastOccurrenceOfTheHost) {
  // The host is taken without user or port, so a port stays at the front of the tail and a key
  // such as "/a.css" does not fit ":8080/a.css". An address that repeats its host in the query is
  // cut at the repeat, leaving "/x". An empty tail means a host with nothing after it, while no
  // value means that there is no host.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://site.example/js/app.js?v=3", "/js/app.js?v=3"},
      {"http://127.0.0.1:8080/a.css", ":8080/a.css"},
      {"https://user:pw@site.example/p", "/p"},
      {"https://site.example/go?to=https://site.example/x", "/x"},
      {"https://site.example", ""},
      {"mailto:someone", std::nullopt},
      {"https:///nohost", std::nullopt},
  };
  for (const auto& [url, tail] : cases) EXPECT_EQ(plat::addressTail(url), tail) << url;
}

TEST(LocalResourcePattern, OnlyRoutedHttpAndHttpsSchemesAreRewritten) {
  // The middle entry has an empty target: its key still takes part in the matching, but gives no
  // replacement.
  const std::vector<plat::ResourceRewrite> rewrites{{"/a.js", "app://a"}, {"/gone.js", ""}, {"*", "app://any"}};
  const std::set<std::string> both{"http", "https"};
  EXPECT_EQ(plat::rewrittenResource("https://s.example/a.js", both, rewrites), "app://a");
  EXPECT_EQ(plat::rewrittenResource("HTTP://s.example/a.js", both, rewrites), "app://a");
  // The search ends at the first fitting key even when that key replaces nothing, so "*" does not
  // get its turn.
  EXPECT_EQ(plat::rewrittenResource("https://s.example/gone.js", both, rewrites), std::nullopt) << "shadows '*'";
  EXPECT_EQ(plat::rewrittenResource("https://s.example/a.js", {"http"}, rewrites), std::nullopt);
  // Listing a scheme is not enough; ftp stays unrewritten although the set names it.
  EXPECT_EQ(plat::rewrittenResource("ftp://s.example/a.js", {"ftp"}, rewrites), std::nullopt);
  EXPECT_EQ(plat::rewrittenResource("https://s.example/a.js", {}, rewrites), std::nullopt);
}

class LocalResourceTest : public PWKWebViewTest {
 protected:
  // Builds a folder with two good files and, next to them, the ways a map value can go wrong.
  // secret.txt lies one level above the folder, and link.js lies inside it but leads to that file,
  // so a check of the path's text alone would accept the link.
  void SetUp() override {
    PWKWebViewTest::SetUp();
    const std::string dir = bundle_ + "/LocalResource";
    testsupport::writeText(dir + "/js/app.js", "window.local = 1;");
    testsupport::writeText(dir + "/site.css", "body{}");
    testsupport::writeText(bundle_ + "/secret.txt", "outside");
    std::filesystem::create_directories(dir + "/folder");
    std::filesystem::create_symlink(bundle_ + "/secret.txt", dir + "/link.js");
    testsupport::writeText(dir + "/replace.txt", R"({
      "/app/*": "js/app.js", "/site.css": "site.css", "/up.js": "../secret.txt", "/abs.js": "/etc/passwd",
      "/dots.js": "js/../js/app.js", "/link.js": "link.js", "/folder.js": "folder", "/empty.js": "",
      "/number.js": 5, "/missing.js": "missing.js", "loadFail": "fail.html"})");
    // Comes last, when all files are written. A failure here ends the set-up, and the test body is
    // then not run.
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
  }
  // Off means that the key is absent from the settings, not that it is "0".
  void localResources(bool on) {
    plat::Value s = plat::Value::dictionary();
    if (on) s["isReadResource"] = "1";
    configure(s);
  }
  // A container with local resources on, its first web view loading `url`.
  std::shared_ptr<PWKWebView> containerLoading(const std::string& url) {
    // The setting has to be in place before the container is made, since a web view made with
    // local resources off has no handler for the scheme.
    localResources(true);
    auto c = makeContainer();
    headless(c->myWebView()).load(plat::URLRequest(url));
    loop_->runUntilIdle();
    return c;
  }
  // Gives the same address back when nothing replaces it, which is how the tests recognise a
  // request that goes to the network.
  std::string rewritten(const std::string& url) {
    return Protocol::canonicalRequestForRequest(plat::URLRequest(url)).url;
  }
};

TEST_F(LocalResourceTest, OnlyFilesInsideTheFolderReplaceRequests) {
  localResources(true);
  EXPECT_EQ(rewritten("https://s.example/app/main.js?v=2"), LocalResourceMap::resourceUrl("js/app.js"));
  EXPECT_EQ(rewritten("https://s.example/site.css"), "appshell-resource://local/site.css");
  // In order: a step out of the folder, an absolute path, a path with ".." that would end inside
  // the folder and is refused all the same, a link leading out, a directory, an empty value, a
  // number, a file that does not exist, and an address without a key.
  for (const char* hostile : {"/up.js", "/abs.js", "/dots.js", "/link.js", "/folder.js", "/empty.js", "/number.js",
                              "/missing.js", "/other.js"}) {
    const std::string url = std::string("https://s.example") + hostile;
    EXPECT_EQ(rewritten(url), url) << hostile << " goes to the network";
  }
  // Method, header fields and body stay as the page made them.
  plat::URLRequest post("https://s.example/site.css");
  post.method = "POST";
  post.body = "a=1";
  post.setHeader("X-Test", "1");
  plat::URLRequest copy = Protocol::canonicalRequestForRequest(post);
  EXPECT_EQ(copy.method, "POST");
  EXPECT_EQ(copy.body, "a=1");
  EXPECT_EQ(copy.header("X-Test"), "1");

  localResources(false);
  EXPECT_EQ(rewritten("https://s.example/site.css"), "https://s.example/site.css");
  // replace.txt is still in the bundle here, so it is the setting that keeps the map from being
  // read.
  EXPECT_FALSE(LocalResourceMap::read());
}

TEST_F(LocalResourceTest, TheEngineGetsEveryKeyInOrderAndTheRoutingFollowsTheContainer) {
  localResources(true);
  // Hands the map to the engine but routes nothing yet; that waits for a container, as the check
  // before makeContainer() shows.
  Protocol::registerClass();
  std::optional<LocalResourceMap> map = LocalResourceMap::read();
  ASSERT_TRUE(map);
  const std::vector<plat::ResourceRewrite>& rewrites = backend->resourceRewrites();
  // The sizes must agree before the two lists are walked side by side. They also show that refused
  // entries are kept rather than dropped.
  ASSERT_EQ(rewrites.size(), map->keys.size());
  for (std::size_t i = 0; i < rewrites.size(); ++i) {
    EXPECT_EQ(rewrites[i].pattern, map->keys[i]);
    // A value that leads to no usable file becomes an empty target. Dropping the entry instead
    // would let a later, wider key answer for an address that should go to the network.
    EXPECT_EQ(rewrites[i].target.empty(), !LocalResourceMap::filePath(map->values[i])) << map->keys[i];
  }
  EXPECT_EQ(backend->routedResource("https://s.example/app/x"), std::nullopt) << "no routing before a container";

  auto c = makeContainer();
  EXPECT_EQ(backend->routedResource("https://s.example/app/x"), LocalResourceMap::resourceUrl("js/app.js"));
  EXPECT_EQ(backend->routedResource("https://s.example/up.js"), std::nullopt);
  c->wkUNRegisterScheme();
  EXPECT_EQ(backend->routedResource("https://s.example/app/x"), std::nullopt);
  // The same container can switch the routing on again without another registerClass(), because
  // the engine still has the rewrites.
  c->openAndCloseWKRegisterSchemeWithSwitch(true);
  EXPECT_TRUE(backend->routedResource("https://s.example/app/x"));
}

TEST_F(LocalResourceTest, ThePostDecidedBeforeTheLastPageEndedKeepsTheRoutingOff) {
  auto c = containerLoading("https://s.example/");
  auto& page = headless(c->myWebView());
  // A form post in the main frame, put together by hand so that the test decides when each engine
  // callback arrives.
  plat::NavigationAction post;
  post.request = plat::URLRequest("https://s.example/form");
  post.request.method = "POST";
  post.type = plat::NavigationType::FormSubmitted;
  post.targetFrame = plat::FrameInfo{true, post.request, "https://s.example"};
  // The decision itself does not matter here, so the handler ignores it. The call matters because
  // it tells the container that a post is coming.
  c->decidePolicyForNavigationAction(page, post, [](plat::PolicyDecision) {});
  // The engine reports the end of the page before the posted one, late.
  c->didFinishNavigation(page);
  EXPECT_TRUE(backend->routedSchemes().empty());
  // The posted page now starts, so the next finish belongs to it and both schemes are routed
  // again. Without this start the finish above would look just the same as this one.
  c->didStartProvisionalNavigation(page);
  c->didFinishNavigation(page);
  EXPECT_EQ(backend->routedSchemes(), (std::set<std::string>{"http", "https"}));
}

TEST_F(LocalResourceTest, TheSchemeServesMappedFilesOnlyAndToNoOtherOrigin) {
  auto c = containerLoading("https://s.example/");
  auto& page = headless(c->myWebView());
  page.finishLoad();
  // Calls the scheme handler directly and expects the answer before startTask returns, since the
  // loop is not run and the callback writes to a local. If no answer comes, the failure is
  // recorded and an empty response is returned, so the checks that follow can still run.
  auto serve = [&](const std::string& url, std::optional<std::string> origin = std::nullopt) {
    plat::URLRequest r(url);
    if (origin) r.setHeader("Origin", *origin);
    std::optional<plat::URLSchemeResponse> answer;
    Protocol::shared()->startTask(page, r, [&](plat::URLSchemeResponse a) { answer = std::move(a); });
    EXPECT_TRUE(answer) << url;
    return answer.value_or(plat::URLSchemeResponse{});
  };
  // Compares names with their letter case and returns no value for a missing field, which keeps it
  // apart from a field that is present but empty.
  auto header = [](const plat::URLSchemeResponse& r, const std::string& name) -> std::optional<std::string> {
    for (const auto& [n, v] : r.headers)
      if (n == name) return v;
    return std::nullopt;
  };

  plat::URLSchemeResponse script = serve(LocalResourceMap::resourceUrl("js/app.js"));
  EXPECT_FALSE(script.error);
  EXPECT_EQ(script.data, "window.local = 1;");
  EXPECT_EQ(script.mimeType, "application/javascript");
  EXPECT_EQ(header(script, "Cache-Control"), "no-store");
  // Other origins may not read the files.
  EXPECT_FALSE(Protocol::shared()->corsEnabled());
  // The request carries the Origin of a foreign page. Without the allow field in the answer, a
  // browser does not let that page read the content.
  EXPECT_EQ(
      header(serve(LocalResourceMap::resourceUrl("site.css"), "https://evil.example"), "Access-Control-Allow-Origin"),
      std::nullopt);
  EXPECT_EQ(serve(LocalResourceMap::resourceUrl("site.css")).mimeType, "text/css");
  // Files the map does not name, or names out of the folder, are not served.
  for (const std::string& url :
       {LocalResourceMap::resourceUrl("../secret.txt"), std::string("appshell-resource://local/..%2Fsecret.txt"),
        LocalResourceMap::resourceUrl("link.js"), LocalResourceMap::resourceUrl("replace.txt"),
        LocalResourceMap::resourceUrl("missing.js")}) {
    // Being inside the folder is not enough: replace.txt is there, but no map value names it.
    // "%2F" is an encoded slash, so the second address is another spelling of the first. link.js
    // and missing.js are named by the map and still refused, one for leading outside and one for
    // not existing.
    plat::URLSchemeResponse refused = serve(url);
    // Has to stop the test on failure, because the next line reads through the error.
    ASSERT_TRUE(refused.error) << url;
    EXPECT_EQ(refused.error->code, plat::WebError::FileDoesNotExist);
    EXPECT_TRUE(refused.data.empty());
  }
}

TEST_F(LocalResourceTest, EveryContainerWebViewServesTheSchemeOnlyWithLocalResourcesOn) {
  localResources(true);
  auto on = makeContainer();
  // Adds a second web view to the container, so the loop below also covers one that was not made
  // together with it.
  on->openNewWindowWithUrl("https://s.example/two");
  settle();
  for (const WebWindowEntry& entry : on->webArray())
    EXPECT_TRUE(entry.webView->configuration().urlSchemeHandler(LocalResourceMap::kScheme));
  // The new setting is checked on a container made after it; the first one is not looked at again.
  localResources(false);
  auto off = makeContainer();
  EXPECT_FALSE(off->myWebView()->configuration().urlSchemeHandler(LocalResourceMap::kScheme));
}

}  // namespace
