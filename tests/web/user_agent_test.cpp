// The user agent of the container's web views, the default user agent reader,
// and the cookie sync manager (shared pool, cookie copy, website data removal).
#include <gtest/gtest.h>

#include "tests/web/PWKWebViewFixture.h"
#include "web/GetUserAgentObject.h"
#include "web/ScriptText.h"
#include "web/WKCookieSyncManager.h"

namespace {

// Expected agents are built by adding to this text, so the tests don't depend on what it says.
const std::string kBase = plat::headless::HeadlessWebView::kDefaultUserAgent;

class UserAgentTest : public PWKWebViewTest {
 protected:
  // A missing value leaves its key out of the settings, which is a case of its own and not the
  // same as an empty text.
  void configureAgent(std::optional<std::string> type, std::optional<std::string> custom = std::nullopt) {
    plat::Value s = plat::Value::dictionary();
    if (type) s["userAgentType"] = *type;
    if (custom) s["CustomUA"] = *custom;
    configure(s);
  }
};

// The agent is the engine's own, then the token of the type, then the marker, with a blank before
// each. The custom text is used for type 2 alone: with type 6 or no type it is ignored.
TEST_F(UserAgentTest, TheTypeChoosesTheTokenAndTheMarkerComesLast) {
  struct Case {
    std::optional<std::string> type, custom;
    std::string added;
  };
  const Case cases[] = {
      {"0", std::nullopt, " CriOS/47.0.2526.70 Safari/601.1.46 zrq/1.0"},
      {"1", std::nullopt, " MicroMessenger/5.0.1 zrq/1.0"},
      {"2", "MyShell/2.1", " MyShell/2.1 zrq/1.0"},
      {"3", std::nullopt, " CK 2.0 Html5Plus zrq/1.0"},
      {"4", std::nullopt, " AliApp taobao zrq/1.0"},
      {"5", std::nullopt, " appbyme qianfan magapp mocuzapp zrq/1.0"},
      {"6", "ignored", " zrq/1.0"},
      {std::nullopt, "ignored", " zrq/1.0"},
      // The marker is never doubled, wherever it already is.
      {"2", "Shell zrq/1.0", " Shell zrq/1.0"},
  };
  for (const Case& c : cases) {
    configureAgent(c.type, c.custom);
    EXPECT_EQ(PWKWebView::userAgentWithBase(kBase), kBase + c.added) << c.type.value_or("none");
  }
  configureAgent("1");
  // Here the marker is already in the base, so the token is added after it and no second marker
  // follows.
  EXPECT_EQ(PWKWebView::userAgentWithBase("Engine zrq/1.0"), "Engine zrq/1.0 MicroMessenger/5.0.1");
}

// The agent must be in place before a web view sends its first request, both for the first view
// and for one stacked later.
TEST_F(UserAgentTest, EveryWebViewOfTheStackCarriesItFromItsFirstRequest) {
  configureAgent("2", "MyShell/2.1");
  const std::string expected = kBase + " MyShell/2.1 zrq/1.0";
  auto c = makeContainer();
  auto& first = headless(c->myWebView());
  EXPECT_TRUE(first.loads().empty());
  EXPECT_EQ(first.customUserAgent(), expected) << "set before anything loads";
  c->openNewWindowWithUrl("https://site.example/two");
  loop_->runUntilIdle();
  settle();
  auto& stacked = headless(c->myWebView());
  ASSERT_NE(&stacked, &first);
  ASSERT_FALSE(stacked.decisions().empty());
  // The first decision belongs to the first request, so a header set too late would show up here.
  EXPECT_EQ(stacked.decisions().front().action.request.header("User-Agent"), expected);
  EXPECT_EQ(stacked.customUserAgent(), expected);
}

TEST_F(UserAgentTest, TheReaderAnswersTheEnginesOwnAtOnceWithoutLoading) {
  // Gives the container an agent that differs from the engine's own, so that reading the wrong one
  // would be noticed.
  configureAgent("1");
  auto c = makeContainer();
  // Two counts are needed: a web view made for the question and dropped at once would leave the
  // number of views unchanged but raise the number made.
  const std::size_t views = backend->webViews().size(), made = backend->webViewsMade();
  GetUserAgentObject reader;
  // No run loop turns and no page loads: the answer is there when the call
  // returns, the engine's own, not the container's.
  EXPECT_EQ(reader.getUserAgentString(), kBase);
  EXPECT_EQ(reader.userAgentString(), kBase);
  EXPECT_EQ(backend->webViews().size(), views) << "the reader keeps no web view";
  EXPECT_EQ(backend->webViewsMade(), made) << "nor makes one for the question";
  for (const auto& w : backend->webViews()) EXPECT_TRUE(w->loads().empty());
}

// Tests the one cookie manager that the whole process shares.
class CookieSyncTest : public PWKWebViewTest {
 protected:
  // The manager outlives the test, so its address and hidden web view are taken away. Otherwise
  // the next test would start with them, and a finished load could set off a copy it doesn't
  // expect.
  void TearDown() override {
    manager().setUrl(std::nullopt);
    manager().setWebView(nullptr);
    PWKWebViewTest::TearDown();
  }
  static WKCookieSyncManager& manager() { return WKCookieSyncManager::sharedWKCookieSyncManager(); }
};

// Two windows of one container and the window of another all have to use the manager's pool, and
// asking again must not create a new one. A shared pool is what lets WebKit views share their
// session.
TEST_F(CookieSyncTest, OnePoolForEveryContainerWebView) {
  auto a = makeContainer();
  auto b = makeContainer();
  a->openNewWindowWithUrl("https://site.example/two");
  settle();
  const auto pool = manager().processPool();
  ASSERT_TRUE(pool);
  EXPECT_EQ(a->webArray().at(0).webView->configuration().processPool, pool);
  EXPECT_EQ(a->webArray().at(1).webView->configuration().processPool, pool);
  EXPECT_EQ(b->myWebView()->configuration().processPool, pool);
  EXPECT_EQ(manager().processPool(), pool);
}

// The copy goes through a hidden web view: it loads the address, and when the page has finished, a
// script sets the cookies there.
TEST_F(CookieSyncTest, IdleWithoutAnAddressElseThePagesOwnCookiesGoInEscaped) {
  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  page.load(plat::URLRequest("https://site.example/"));
  loop_->runUntilIdle();
  // Taken before the page finishes, so that a hidden web view made without an address would show
  // as one more.
  const std::size_t views = backend->webViews().size();
  page.finishLoad();  // every finish asks for the copy
  EXPECT_EQ(backend->webViews().size(), views) << "no address: nothing is loaded";
  EXPECT_FALSE(manager().webView());

  plat::HTTPCookieStore& jar = backend->store();
  // Quotes, a bracket and a closing script tag in names and values would break out of a plainly
  // quoted script text, so they show whether the escaping works. The third cookie belongs to
  // another site.
  jar.setCookie({"sid", "a'b\"c</script>", ".site.example", "/", std::nullopt, false, false});
  jar.setCookie({"x');alert(1);//", "v", "site.example", "/", std::nullopt, false, false});
  jar.setCookie({"other", "o", ".other.example", "/", std::nullopt, false, false});
  loop_->runUntilIdle();
  // The address names the site whose cookies are copied: ".site.example" and "site.example" both
  // match it, ".other.example" doesn't.
  manager().setUrl("https://site.example/sync");
  manager().setCookie();
  auto hidden = std::dynamic_pointer_cast<plat::headless::HeadlessWebView>(manager().webView());
  ASSERT_TRUE(hidden);
  loop_->runUntilIdle();
  ASSERT_EQ(hidden->loads().size(), 1u);
  EXPECT_EQ(hidden->loads()[0].request.url, "https://site.example/sync");
  EXPECT_EQ(hidden->configuration().processPool, manager().processPool());
  hidden->finishLoad();
  loop_->runUntilIdle();
  // The script runs after the finish and just once; before it, the page of the address isn't there
  // to take the cookies.
  ASSERT_EQ(hidden->evaluatedScripts().size(), 1u);
  const std::string& script = hidden->evaluatedScripts()[0];
  EXPECT_TRUE(script.starts_with("function setCookie(name,value,expires)"));
  EXPECT_NE(
      script.find("setCookie(" + scriptStringLiteral("sid") + ", " + scriptStringLiteral("a'b\"c</script>") + ", 1);"),
      std::string::npos);
  EXPECT_NE(
      script.find("setCookie(" + scriptStringLiteral("x');alert(1);//") + ", " + scriptStringLiteral("v") + ", 1);"),
      std::string::npos);
  // The tag must not appear as it stands, even inside a quoted text, because HTML ends a script
  // element at that point.
  EXPECT_EQ(script.find("</script>"), std::string::npos);
  EXPECT_EQ(script.find("other"), std::string::npos) << "another site's cookie stays out of the page";
}

// The two sites hold different kinds of data, so removing cookies and cache alone would leave the
// second record behind. The callback has to have run by the time the loop is idle.
TEST_F(CookieSyncTest, WebsiteDataIsRemovedSiteBySite) {
  backend->store().addRecord("site.example", plat::WebsiteDataCookies | plat::WebsiteDataDiskCache);
  backend->store().addRecord("other.example", plat::WebsiteDataLocalStorage);
  bool done = false;
  manager().deleteWebCache([&] { done = true; });
  loop_->runUntilIdle();
  EXPECT_TRUE(done);
  EXPECT_TRUE(backend->store().records().empty());
}

}  // namespace
