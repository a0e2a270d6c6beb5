// The web container's navigation decisions, run through the real container on
// the headless web view: a table of navigations with the decision and effect of
// each; bad addresses; the login cookie text at response time; the steps after
// a finished load; failures as the host receives them; new-window requests; the
// script panels; native-page links.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "accounts/UserManager.h"
#include "base/StringExtras.h"
#include "frames/NativePageRouting.h"
#include "pages/ListViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/BuildSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/AlertRecorder.h"
#include "platform/headless/ExternalUrlRecorder.h"
#include "platform/headless/InputSimulator.h"
#include "platform/net/Url.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/Appenter.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/ScriptText.h"

namespace {

using plat::NavigationType;
using plat::PolicyDecision;
using plat::Value;

// Shares one bundle folder, one host, one loop and one backend with the base fixture. What it adds
// is the data the decisions read: the two URL schemes of the app, a map from address tails to
// local files, and a recorder in place of the system opener, so a test can read what would have
// left the app.
class NavigationPolicyTest : public PWKWebViewTest {
 protected:
  // The base set-up has to come first because the paths below are built on bundle_. The files are
  // written before Bundle::setMain points the main bundle at the folder, so the bundle is complete
  // by the time a container looks something up in it.
  void SetUp() override {
    PWKWebViewTest::SetUp();
    // The app's payment-return and own schemes, and one local copy of a page.
    writeUrlTypes({{"H5WXPayScheme", "payback"}, {"BundleUrlScheme", "shellapp"}});
    // The map's keys are address tails and its values are file names under LocalResource. The
    // second entry names missing.html, which is deliberately not written: the table's
    // "/gone/index.html" row needs a mapped address whose file does not exist, and expects it to
    // go to the network.
    testsupport::writeText(bundle_ + "/LocalResource/replace.txt",
                           R"({"/shop/index.html":"shop.html","/gone/index.html":"missing.html"})");
    testsupport::writeText(bundle_ + "/LocalResource/shop.html", "<p>shop</p>");
    // By its path this file lies inside LocalResource, by its target outside the bundle. The table
    // expects it to be refused, which a comparison of the path text alone would not achieve; the
    // link has to be resolved first.
    std::filesystem::create_symlink("/etc/passwd", bundle_ + "/LocalResource/out.html");
    ASSERT_TRUE(plat::Bundle::setMain(bundle_));
    // Kept as a shared pointer because the tests read and clear its list between navigations.
    // Without clear(), an address opened by one table row would be counted against the next.
    opener = plat::headless::ExternalUrlRecorder::install();
  }
  // The opener is a process-wide setting, so it is emptied here; otherwise the recorder of this
  // test would stay installed for the tests that follow.
  void TearDown() override {
    plat::setExternalUrlOpener({});
    PWKWebViewTest::TearDown();
  }
  // The address of a file under LocalResource, with what follows its name ("?x=1").
  std::string bundleFile(const std::string& name) const {
    // The part from "?" on is no part of the file name, so it is cut off for the lookup and put
    // back afterwards. For "shop.html?x=1", q is 9: "shop.html" is looked up and "?x=1" appended.
    // Without a "?", q is npos and substr(0, q) is the whole name.
    const std::size_t q = name.find('?');
    std::optional<std::string> path = plat::Bundle::main().pathForResource("/LocalResource/" + name.substr(0, q), "");
    EXPECT_TRUE(path) << name;
    return "file://" + path.value_or("") + (q == std::string::npos ? "" : name.substr(q));
  }

  std::shared_ptr<plat::headless::ExternalUrlRecorder> opener;
};

// A configuration made of key/value texts; "target_prefix_url_jump_to_Schemes"
// is given as "|"-separated prefixes.
Value settingsOf(const std::vector<std::pair<const char*, const char*>>& entries) {
  // Begins as a dictionary so that an empty list of entries still gives a valid, empty
  // configuration, which is what the table rows with {} ask for.
  Value s = Value::dictionary();
  for (auto [key, value] : entries) {
    if (std::string(key) == "target_prefix_url_jump_to_Schemes") {
      Value list = Value::array();
      std::string text = value;
      for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        list.push_back(text.substr(start, end - start));
        start = end + 1;
      }
      s[key] = list;
    } else {
      s[key] = value;
    }
  }
  return s;
}

// Builds an action by hand where clickLink is not enough: the type, method, target frame and
// asking page can all be chosen. The source address decides what a navigation may reach, since the
// same bundle file is allowed from a bundle page and refused from a web page.
plat::NavigationAction actionOf(const std::string& url, NavigationType type, const char* method, bool mainFrame,
                                const std::string& sourceUrl) {
  plat::NavigationAction a;
  a.request = plat::URLRequest(url);
  a.request.method = method;
  a.type = type;
  // The source is described as a main frame whatever mainFrame says; that argument is about the
  // target alone.
  a.sourceFrame = plat::FrameInfo{true, plat::URLRequest(sourceUrl), plat::urlOrigin(sourceUrl)};
  // With mainFrame false this is a navigation inside a frame, which the table expects to be
  // treated differently: no local copy is substituted and about:blank is cancelled without being
  // handed out. The request is copied from a.request, so the method must be set before this line.
  a.targetFrame = plat::FrameInfo{mainFrame, a.request, plat::urlOrigin(url)};
  return a;
}

// Runs each row in a container of its own and checks four effects together: the decision, the
// addresses handed out, the further loads and the number of web views. Checking them together
// matters because a cancelled navigation is correct only with its replacement effect, and an
// allowed one only without any.
TEST_F(NavigationPolicyTest, EachNavigationIsDecidedOnceWithItsEffect) {
  const std::string prefixes = "target_prefix_url_jump_to_Schemes";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    std::optional<bool> hostAnswer;  // none: the host lacks the decision
    std::string current;             // the page shown before the navigation
    std::string url;
    NavigationType type;
    const char* method;
    bool mainFrame;
    PolicyDecision decision;
    std::vector<std::string> opened;  // addresses handed to other apps
    std::vector<std::string> loaded;  // further loads in the same web view
    // Number of entries in the container's webArray afterwards: 1 unless the navigation was moved
    // to a new web view, then 2.
    std::size_t windows;
  };
  // Common start of the chat addresses expected below. The row's link carries uin=123 and
  // uin=4%265 with another parameter between them, and two addresses are expected in that order.
  // The second keeps %26 encoded: decoded, "&5" would end the parameter and the chat would be
  // opened for 4.
  const std::string qqChat = "mqq://im/chat?chat_type=wpa&uin=";
  // Rows are filled by position, so a new field in Case must be added to each of them. In the
  // telephone row "+86 10&x=1" becomes "%2B86%2010%26x%3D1", so nothing in the number can act as
  // address syntax. In the payment row redirect_url is taken out, leaving "&&", and put back at
  // the end with "payback%3A%2F%2F" before its old value; the row after it shows that an address
  // already carrying the scheme is let through, which is what stops the reload from repeating.
  const Case cases[] = {
      {"plain page",
       {},
       true,
       "https://site.example/",
       "https://site.example/a",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"host refuses",
       {},
       false,
       "https://site.example/",
       "https://site.example/a",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"host without opinion allows any scheme",
       {},
       std::nullopt,
       "https://site.example/",
       "custom://x",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"other app's scheme",
       {},
       true,
       "https://site.example/",
       "custom://x",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {"custom://x"},
       {},
       1},
      {"frame address is not handed out",
       {},
       true,
       "https://site.example/",
       "about:blank",
       NavigationType::Other,
       "GET",
       false,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"mail link",
       {},
       true,
       "https://site.example/",
       "mailto:a@site.example",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {"mailto:a@site.example"},
       {},
       1},
      {"telephone not listed",
       {},
       true,
       "https://site.example/",
       "tel:123",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {"tel:123"},
       {},
       1},
      {"telephone listed: dialler prompt, encoded",
       {{prefixes.c_str(), "tel:"}},
       true,
       "https://site.example/",
       "tel:+86 10&x=1",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {"telprompt://%2B86%2010%26x%3D1"},
       {},
       1},
      {"QQ chat: one chat per uin, encoded",
       {{prefixes.c_str(), "wpa.qq.com"}},
       true,
       "https://site.example/",
       "https://wpa.qq.com/msgrd?v=3&uin=123&site=a&uin=4%265",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {qqChat + "123&version=1&src_type=web", qqChat + "4%265&version=1&src_type=web"},
       {},
       1},
      {"listed prefix opens the address",
       {{prefixes.c_str(), "|weixin://"}},
       true,
       "https://site.example/",
       "weixin://dl/business",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {"weixin://dl/business"},
       {},
       1},
      {"empty prefix matches nothing",
       {{prefixes.c_str(), ""}},
       true,
       "https://site.example/",
       "https://site.example/b",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"new window for a clicked link, without its slash",
       {{"open_new_window", "1"}},
       true,
       "https://site.example/",
       "https://site.example/next/",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       2},
      {"no new window for a form",
       {{"open_new_window", "1"}},
       true,
       "https://site.example/",
       "https://site.example/form",
       NavigationType::FormSubmitted,
       "POST",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"payment page gets the return scheme once",
       {{"xxpw", "https://pay.example/h5"}},
       true,
       "https://site.example/",
       "https://pay.example/h5?o=1&redirect_url=https://site.example/done",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {"https://pay.example/h5?o=1&&redirect_url=payback%3A%2F%2Fhttps://site.example/done"},
       1},
      {"payment page with the return scheme",
       {{"xxpw", "https://pay.example/h5"}},
       true,
       "https://site.example/",
       "https://pay.example/h5?redirect_url=payback%3A%2F%2Fx",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"empty payment prefix takes no page",
       {{"xxpw", ""}},
       true,
       "https://site.example/",
       "https://site.example/c",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"local copy loaded once instead",
       {{"isReadResource", "1"}},
       true,
       "https://site.example/",
       "https://site.example/shop/index.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {"@shop.html"},
       1},
      {"no local copy for a frame",
       {{"isReadResource", "1"}},
       true,
       "https://site.example/",
       "https://site.example/shop/index.html",
       NavigationType::Other,
       "GET",
       false,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"local copy needs the whole tail",
       {{"isReadResource", "1"}},
       true,
       "https://site.example/",
       "https://site.example/shop/index.html?a=1",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"missing local copy: the network",
       {{"isReadResource", "1"}},
       true,
       "https://site.example/",
       "https://site.example/gone/index.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"no local copy with local resources off",
       {},
       true,
       "https://site.example/",
       "https://site.example/shop/index.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"web page may not open local files",
       {},
       true,
       "https://site.example/",
       "file:///etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"nor may it with a host without opinion",
       {},
       std::nullopt,
       "https://site.example/",
       "file:///etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"bundle page opens bundle files",
       {},
       true,
       "@shop.html",
       "@shop.html?x=1",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      // Whatever the spelling and whichever page asks, a file outside the app's
      // folders is refused; none goes to another app.
      {"upper-case file scheme",
       {},
       true,
       "@shop.html",
       "FILE:///etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"mixed-case file scheme",
       {},
       true,
       "@shop.html",
       "File:///etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"file address with a host",
       {},
       true,
       "@shop.html",
       "file://localhost/etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"file address without slashes",
       {},
       true,
       "@shop.html",
       "file:/etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"climbing out of the bundle",
       {},
       true,
       "@shop.html",
       "~../../../../../../../../etc/passwd",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"a link in the bundle that leads out",
       {},
       true,
       "@shop.html",
       "@out.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"upper-case scheme of a bundle file",
       {},
       true,
       "@shop.html",
       "^shop.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"a file of the app's data root",
       {},
       true,
       "@shop.html",
       "%Documents/saved.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
      {"a bundle file asked for by a web page",
       {},
       true,
       "https://site.example/",
       "@shop.html",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Cancel,
       {},
       {},
       1},
      {"upper-case web scheme is a web page",
       {},
       true,
       "https://site.example/",
       "HTTPS://site.example/a",
       NavigationType::LinkActivated,
       "GET",
       true,
       PolicyDecision::Allow,
       {},
       {},
       1},
  };
  // Gives the row "%Documents/saved.html" a real file to point at. It lies outside the bundle, so
  // the row shows that the app's data root is a permitted place of its own.
  testsupport::writeText(plat::AppFolders::documents() + "/saved.html", "<p>saved</p>");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The settings and the host's answer are in place before the container is made, so that it
    // cannot pick up those of the row before.
    configure(settingsOf(k.settings));
    opener->clear();
    host->shouldStart = k.hostAnswer;
    // Made anew for each row, so webview() starts out empty and the last check of the loop can
    // tell whether this row's navigation set it.
    Appenter app;  // where a payment app's return loads
    auto c = makeContainer();
    // A reference to the first web view, taken now on purpose. In the new-window row myWebView()
    // returns a different one after the navigation, while the decision to be checked was made by
    // this one.
    auto& page = headless(c->myWebView());
    // "@name": a bundle file's address, "^name" the same with the scheme in capitals,
    // "~path" a path below LocalResource as written, "%path" a file under the data root.
    const auto resolve = [&](const std::string& u) {
      if (u.starts_with("@")) return bundleFile(u.substr(1));
      if (u.starts_with("~")) return "file://" + bundle_ + "/LocalResource/" + u.substr(1);
      if (u.starts_with("^")) return "FILE" + bundleFile(u.substr(1)).substr(4);
      if (u.starts_with("%")) return "file://" + plat::AppFolders::root() + "/" + u.substr(1);
      return u;
    };
    const std::string current = resolve(k.current);
    // The page shown first is the app's own load, decided with the host's yes.
    host->shouldStart = true;
    // The page is really loaded and finished, not just named as the source, since the container
    // may judge by the address the web view shows. With the row's own answer the "host refuses"
    // row could not get its first page, which is why the answer is switched to yes and back.
    page.load(plat::URLRequest(current));
    loop_->runUntilIdle();
    page.finishLoad();
    host->shouldStart = k.hostAnswer;
    ASSERT_EQ(page.url(), current);
    // The first page has already added a decision and a load. Everything below is counted from
    // these marks, so the checks see the row's navigation and what followed from it.
    const std::size_t decisionsBefore = page.decisions().size(), loadsBefore = page.loads().size();

    const std::string url = resolve(k.url);
    // The asking page is passed as the source, so it agrees with the page the web view is showing.
    page.navigate(actionOf(url, k.type, k.method, k.mainFrame, current));
    loop_->runUntilIdle();

    // Has to be an ASSERT: the next two lines index the list at decisionsBefore and would read
    // past its end if no decision had been made.
    ASSERT_GT(page.decisions().size(), decisionsBefore);
    EXPECT_EQ(page.decisions()[decisionsBefore].action.request.url, url);
    EXPECT_EQ(page.decisions()[decisionsBefore].decision, k.decision);
    // Each decision handler must have been answered by now. In WebKit an unanswered handler leaves
    // the navigation hanging.
    EXPECT_EQ(page.pendingDecisions(), 0);
    EXPECT_EQ(opener->opened(), k.opened);
    std::vector<std::string> loaded;
    // A navigation started through navigate() does not appear in loads(), as the allowed rows show
    // by expecting an empty list. What is collected here are loads the container started itself.
    for (std::size_t i = loadsBefore; i < page.loads().size(); ++i) loaded.push_back(page.loads()[i].request.url);
    std::vector<std::string> expected;
    for (const auto& l : k.loaded) expected.push_back(resolve(l));
    EXPECT_EQ(loaded, expected);
    // Every further load is decided once and shown.
    EXPECT_EQ(page.decisions().size(), decisionsBefore + 1 + expected.size());
    // The replaced address passes through the same decision code as the first one. For the payment
    // row this makes two decisions, Cancel and then Allow; a third would mean that the reload was
    // rewritten again.
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(page.decisions()[decisionsBefore + 1 + i].decision, PolicyDecision::Allow);
    EXPECT_EQ(c->webArray().size(), k.windows);
    if (k.windows == 2) {
      EXPECT_EQ(headless(c->myWebView()).loads().front().request.url, "https://site.example/next");
    }
    // The row is recognised by the beginning of its name, so renaming it in the table makes this
    // check expect nullptr and fail. For the other rows webview() must still be empty: a web view
    // is remembered for the return only when the container itself rewrote the payment address.
    const bool payment = std::string(k.name).starts_with("payment page gets");
    EXPECT_EQ(app.webview(), payment ? c->myWebView() : nullptr);
  }
}

// The page passes a JSON object in the query, and the app's own scheme has to be added under
// "fromAppUrlScheme" so that the other app can find its way back. The second address has a query
// that is not JSON: it is still opened, with an object that holds the scheme alone.
TEST_F(NavigationPolicyTest, PaymentAppAddressCarriesThePageObjectAndTheAppScheme) {
  for (auto [address, expectA] :
       {std::pair{std::string("payapp://platform/?") + plat::percentEncode(R"({"a":"it's"})"), true},
        std::pair{std::string("payapp://platform/?not-json"), false}}) {
    configure(settingsOf({{"target_prefix_url_jump_to_Schemes", "payapp://"}, {"aapa", "payapp://platform"}}));
    opener->clear();
    host->shouldStart = true;
    auto c = makeContainer();
    auto& page = headless(c->myWebView());
    page.clickLink(address);
    loop_->runUntilIdle();
    // Stops the test when nothing was opened, because the next line takes a reference to the first
    // entry.
    ASSERT_EQ(opener->opened().size(), 1u);
    const std::string& opened = opener->opened()[0];
    ASSERT_TRUE(opened.starts_with("payapp://platform/?"));
    // The fixed start of the address is cut off by its length before decoding; the rest is the
    // encoded object.
    std::string json = *StringExtras::URLDecodedString(opened.substr(std::string("payapp://platform/?").size()));
    // The quote is escaped for the receiving app's script: undo that to read the JSON.
    for (std::size_t at; (at = json.find("\\'")) != std::string::npos;) json.replace(at, 2, "'");
    std::optional<Value> object = Value::fromJson(json);
    ASSERT_TRUE(object) << json;
    EXPECT_EQ((*object)["fromAppUrlScheme"].asString(), "shellapp");
    // With the page's object the keys are "a" and the added scheme, so 2; with "not-json" there is
    // only the added scheme, so 1. The count also shows that nothing else was slipped in.
    EXPECT_EQ(object->size(), expectA ? 2u : 1u);
    if (expectA) {
      EXPECT_EQ((*object)["a"].asString(), "it's");
    }
  }
}

// Draws the line between links meant for other applications and schemes that a desktop would open
// with its own file, help or network tools. The second kind must be cancelled without an effect,
// even when the configuration lists its prefix.
TEST_F(NavigationPolicyTest, OnlyAddressesOfOtherApplicationsReachTheDesktop) {
  // Plain links of a web page, with and without a listed prefix for each.
  const char* const otherApps[] = {"tel:10086",       "mailto:a@site.example", "sms:10086",
                                   "geo:39.9,116.4",  "weixin://dl/business",  "shellapp://open?x=1",
                                   "Custom+App.1://x"};
  const char* const local[] = {
      "ghelp:///etc/passwd", "help:gnome-help",     "HELP:gnome-help", "view-source:file:///etc/passwd",
      "smb://server/share",  "sftp://host/etc",     "ftp://host/x",    "nfs://host/x",
      "dav://host/x",        "davs://host/x",       "afp://host/x",    "trash:///",
      "recent:///",          "computer:///",        "network:///",     "burn:///",
      "admin:///etc/shadow", "resource:///org/gtk", "man:passwd",      "about:blank",
      "data:text/html,x",    "javascript:alert(1)"};
  // The first round lists nothing; the second lists prefixes for schemes of both groups. The
  // expectations are the same in both rounds, so a listed prefix can change how an address is
  // opened but cannot let a refused one out.
  for (const char* prefixes : {"", "ghelp|help|view-source|smb|trash|tel:|weixin|shellapp|mailto|sms|geo|Custom"}) {
    configure(settingsOf({{"target_prefix_url_jump_to_Schemes", prefixes}}));
    host->shouldStart = true;
    auto c = makeContainer();
    auto& page = headless(c->myWebView());
    // One finished web page serves as the source of all the links below, so the page is loaded
    // once for each round and not for each address.
    page.load(plat::URLRequest("http://site.example/"));
    loop_->runUntilIdle();
    page.finishLoad();
    for (const char* address : local) {
      opener->clear();
      page.navigate(actionOf(address, NavigationType::LinkActivated, "GET", true, "http://site.example/"));
      loop_->runUntilIdle();
      // Checked together with the decision: an empty list alone would also be found if the address
      // had been allowed to load in the web view.
      EXPECT_TRUE(opener->opened().empty()) << address << " with prefixes \"" << prefixes << "\"";
      EXPECT_EQ(page.decisions().back().decision, PolicyDecision::Cancel) << address;
    }
    for (const char* address : otherApps) {
      opener->clear();
      page.navigate(actionOf(address, NavigationType::LinkActivated, "GET", true, "http://site.example/"));
      loop_->runUntilIdle();
      // The count is compared and not the address, because a listed prefix may rewrite it:
      // "tel:10086" goes out as a dialler prompt in the second round.
      EXPECT_EQ(opener->opened().size(), 1u) << address << " with prefixes \"" << prefixes << "\"";
    }
  }
  // The page's own "open another app" rows keep to the same rule.
  for (const char* address : local) EXPECT_FALSE(PWKWebView::isOtherAppAddress(address)) << address;
  // "Custom+App.1" is in the list because letters, digits, "+", "-" and "." are all legal in a URL
  // scheme, in either case; a test for letters alone would fail here.
  for (const char* address : otherApps) EXPECT_TRUE(PWKWebView::isOtherAppAddress(address)) << address;
  // None of these has a valid scheme: there is no colon, nothing before it, a digit in first
  // place, or a space inside. By the URL syntax a scheme must begin with a letter.
  for (const char* address : {"", ":x", "no scheme", "1tel:1", "te l:1"})
    EXPECT_FALSE(PWKWebView::isOtherAppAddress(address)) << address;
}

// Malformed, empty and very long addresses must each get exactly one decision.
TEST_F(NavigationPolicyTest, BadAddressesAreDecidedOnceWithoutLoadingTwice) {
  // Telephone, chat, local copy and payment handling are all switched on, so that the odd
  // addresses really run through the code that takes addresses apart. "tel:" has no number, and
  // the chat link has an empty uin.
  configure(settingsOf({{"target_prefix_url_jump_to_Schemes", "tel:|wpa.qq.com"},
                        {"isReadResource", "1"},
                        {"xxpw", "https://pay.example"},
                        {"aapa", "x"}}));
  host->shouldStart = true;
  const std::string longUrl = "https://site.example/" + std::string(200000, 'a');
  for (const std::string& url :
       {std::string(), std::string("http://"), std::string("://nohost"), std::string("ht tp://site.example/x"),
        std::string("https://site.example/a b"), std::string("https://例子.example/页面"), std::string(":"),
        std::string("tel:"), std::string("https://wpa.qq.com/?uin="), std::string("file://"), longUrl,
        std::string("https://site.example/shop/index.html\xff")}) {
    // The text is cut to 60 characters so that a failure with the 200000-letter address does not
    // fill the test output.
    SCOPED_TRACE(url.substr(0, 60));
    opener->clear();
    // A new container for each address keeps the counts simple: nothing was loaded before the
    // click, so one decision and no load are absolute numbers here.
    auto c = makeContainer();
    auto& page = headless(c->myWebView());
    page.clickLink(url);
    loop_->runUntilIdle();
    ASSERT_EQ(page.decisions().size(), 1u);
    EXPECT_TRUE(page.loads().empty());
    // Whether such an address is handed out is left open; the test fixes that it happens at most
    // once and that what goes out has a scheme.
    EXPECT_LE(opener->opened().size(), 1u);
    // Nothing without a scheme goes to another app.
    for (const auto& opened : opener->opened()) EXPECT_FALSE(plat::urlScheme(opened).empty()) << opened;
  }
}

// A link to the configured "login finished" address is a signal, not a page: it is cancelled and
// takes the controller that shows the container off the navigation stack.
TEST_F(NavigationPolicyTest, LoginFinishedPopsThePageThatOpenedTheLogin) {
  auto nav = std::make_shared<plat::NavigationController>();
  auto first = plat::ViewController::make();
  auto loginPage = plat::ViewController::make();
  nav->setViewControllers({first, loginPage}, false);
  auto c = makeContainer();
  // The test ties the container to nav in no other way than by its place in the login page's view.
  loginPage->view()->addSubview(c);
  // Read from the build settings, so the test keeps matching the code when the address is changed
  // there.
  headless(c->myWebView()).clickLink(plat::BuildSettings::get("login_finished_url"));
  loop_->runUntilIdle();
  // Moves the loop's clock on as well, so that work started with a delay or an animation is done
  // before the stack is counted.
  loop_->advance(1);
  EXPECT_EQ(headless(c->myWebView()).decisions().back().decision, PolicyDecision::Cancel);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // On the last page nothing is popped.
  headless(c->myWebView()).clickLink(plat::BuildSettings::get("login_finished_url"));
  loop_->runUntilIdle();
  // The first controller is now the only one left, and a navigation stack must keep its root. The
  // link is clicked again to show that the signal does no harm there.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A link that matches the configured pattern opens a native list page, and the web navigation is
// cancelled. A second link that does not match is clicked as well, to show that the routing leaves
// ordinary pages alone.
TEST_F(NavigationPolicyTest, NativeLinksSelectTheirTabOrPushTheirPage) {
  configure(settingsOf({{"nativeListMatchUrl", "https://site.example/list/*"}}));
  NativePageRouting::install();
  // The frames' router takes the links over; the rest of the root is not needed.
  struct RoutingRoot : PWKWebViewNoRoot {
    // Forwards to the real routing, so the test covers the pattern matching and the creation of
    // the page as well as the container's question to its root.
    bool openNativePage(PWKWebView& container, const std::string& link) override {
      return NativePageRouting::openNativePage(container, link);
    }
  };
  // Set before the container is made, so that the root is in place for the first link.
  PWKWebView::setRoot(std::make_shared<RoutingRoot>());
  auto nav = std::make_shared<plat::NavigationController>();
  auto hostPage = plat::ViewController::make();
  nav->setViewControllers({hostPage}, false);
  auto c = makeContainer();
  hostPage->view()->addSubview(c);
  auto& page = headless(c->myWebView());
  // Both links are clicked before the loop runs. The decisions must still come out in click order,
  // which is how they are told apart by index below.
  page.clickLink("https://site.example/list/42/");
  page.clickLink("https://site.example/other");
  loop_->runUntilIdle();
  loop_->advance(1);
  ASSERT_EQ(page.decisions().size(), 2u);
  EXPECT_EQ(page.decisions()[0].decision, PolicyDecision::Cancel);
  EXPECT_EQ(page.decisions()[1].decision, PolicyDecision::Allow);
  // Two controllers mean that one page was pushed: the first link pushed it and the second added
  // nothing.
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  // The cast checks the kind of page; it yields null for any other controller, and the ASSERT
  // stops the test before the pointer is used.
  auto* list = dynamic_cast<ListViewController*>(nav->viewControllers().back().get());
  ASSERT_NE(list, nullptr);
  // The "*" in the pattern stands for what follows "list/". For "list/42/" that is "42/", and the
  // final slash is dropped, so the page receives "42".
  EXPECT_EQ(list->param(), "42");
  EXPECT_EQ(list->openingLink(), "https://site.example/list/42") << "what \"open in browser\" opens";
}

// While http and https are routed through the app's own scheme handling, a form sent by POST has
// to bypass it. The test follows the switch through one full round: on, off for the POST, on again
// when the page has finished.
TEST_F(NavigationPolicyTest, SchemeRoutingIsOffForAPostUntilTheNextFinish) {
  configure(settingsOf({{"isReadResource", "1"}}));
  const std::set<std::string> routed{"http", "https"};
  host->shouldStart = true;
  auto c = makeContainer();
  EXPECT_EQ(backend->routedSchemes(), routed) << "on from the first web view";
  auto& page = headless(c->myWebView());
  page.navigate(actionOf("https://site.example/form", NavigationType::FormSubmitted, "POST", true, ""));
  loop_->runUntilIdle();
  // The container's flag and the backend's real list are compared separately, since one could
  // change without the other.
  EXPECT_FALSE(c->isWKRegisterScheme());
  EXPECT_TRUE(backend->routedSchemes().empty());
  // Finishing the load is what restores the routing. Until then the POST page and what it fetches
  // go past the handler.
  page.finishLoad();
  EXPECT_TRUE(c->isWKRegisterScheme());
  EXPECT_EQ(backend->routedSchemes(), routed);
  // An ordinary link after the round must not switch the routing off again, so the method is what
  // counts and not just any navigation.
  page.clickLink("https://site.example/b");
  loop_->runUntilIdle();
  EXPECT_EQ(backend->routedSchemes(), routed) << "still on";
}

// When a response arrives, the cookies that belong to the host of MainUrl are joined into a text
// and stored with the user manager. The jar is filled with cookies that fit in different ways to
// show which are taken.
TEST_F(NavigationPolicyTest, LoginCookieTextIsMadeOfTheSiteCookiesOnly) {
  configure(settingsOf({{"MainUrl", "https://www.site.example/home"}}));
  plat::HTTPCookieStore& jar = backend->store();
  jar.setCookie({"sid", "s1", ".site.example", "/", std::nullopt, true, true});
  jar.setCookie({"track", "t", ".ads.example", "/", std::nullopt, false, false});
  // The path "/account" does not cover "/home", and the cookie is still expected in the text: the
  // selection goes by domain and leaves the path aside.
  jar.setCookie({"uid", "7", "www.site.example", "/account", std::nullopt, false, false});
  jar.setCookie({"other", "o", "api.site.example", "/", std::nullopt, false, false});
  jar.setCookie({"sid", "s2", "www.site.example", "/", std::nullopt, false, false});
  // Lets the changes to the jar settle before a container is made that may read it.
  loop_->runUntilIdle();
  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  page.load(plat::URLRequest("https://www.site.example/home"));
  loop_->runUntilIdle();
  // An optional, so that a handler that was not called differs from one that answered Cancel.
  std::optional<PolicyDecision> answer;
  page.receiveResponse({"https://www.site.example/home", 200, "text/html", {}, true, true},
                       [&](PolicyDecision d) { answer = d; });
  loop_->runUntilIdle();
  EXPECT_EQ(answer, PolicyDecision::Allow);
  // "sid" comes out once with s2, the value of the www cookie, which was also set last. "track"
  // belongs to another domain and "other" to the sibling host api.site.example, so both are left
  // out.
  EXPECT_EQ(UserManager::shareInstance().cookieString(), "sid=s2;uid=7;");
  // The jar does hold a cookie for this domain. An empty text shows that cookies are not given out
  // for an address outside the site.
  EXPECT_EQ(UserManager::shareInstance().cookieStringForUrl("https://ads.example/"), "");
  // The user manager is one shared object, so the text is cleared to keep it out of later tests.
  UserManager::shareInstance().setCookieString({});
}

class LoadFinishTest : public NavigationPolicyTest {
 protected:
  std::vector<std::string> finish(const Value& settings) {
    configure(settings);
    // Texts that a careless embedding would break out of; the version check
    // and the login client's set-up go into the host's events.
    struct Loads : PWKWebViewNoLoadHandling {
      explicit Loads(std::vector<std::string>& e) : events(e) {}
      std::vector<std::string>& events;
      std::optional<std::string> getCSS() override { return "p{color:red}'</script>"; }
      // "functionf()" lacks its space. The expected script has it put back in the declaration,
      // while the quoted 'function' and the name myfunctionName stay as they are, so a plain
      // replacement of the word would break the text.
      std::optional<std::string> getJS() override {
        return "functionf(){return typeof f==='function'||myfunctionName}";
      }
      std::optional<std::string> getResourcesStr() override { return "libs();"; }
      void checkVersion(PWKWebView&) override { events.push_back("check"); }
    };
    struct OneClick : PWKWebViewNoBridge {
      explicit OneClick(std::vector<std::string>& e) : events(e) {}
      std::vector<std::string>& events;
      // Records both arguments, which lets the test see which of two possible secrets arrived.
      void setUpOneClickLogin(const std::string& id, const std::string& secret) override {
        events.push_back("one-click " + id + " " + secret);
      }
    };
    PWKWebView::setLoadHandling(std::make_shared<Loads>(host->events));
    PWKWebView::setBridge(std::make_shared<OneClick>(host->events));
    // Clears what earlier calls left behind, because a test may call finish() more than once with
    // the same host.
    host->events.clear();
    auto c = makeContainer();
    auto& page = headless(c->myWebView());
    page.load(plat::URLRequest("https://site.example/"));
    loop_->runUntilIdle();
    // Scripts that ran while the page was starting are not part of the result; the mark is taken
    // just before finishLoad().
    const std::size_t before = page.evaluatedScripts().size();
    page.finishLoad();
    loop_->runUntilIdle();
    // The tail is copied into a new vector because the container, and with it the page that holds
    // the list, goes away on return.
    return {page.evaluatedScripts().begin() + static_cast<long>(before), page.evaluatedScripts().end()};
  }
};

// Fixes the order of the four scripts after a load: style, script, libraries, open count. The
// libraries depend on isReadResource in the configuration, the first two on "cssDic" in the user
// defaults.
TEST_F(LoadFinishTest, StyleScriptLibrariesAndOpenCountAfterEachLoad) {
  plat::UserDefaults& defaults = plat::UserDefaults::standard();
  Value inject = Value::dictionary();
  inject["cssopen"] = "1";
  inject["jsopen"] = "1";
  defaults.setObject("cssDic", inject);
  // The number of opens is 3 and the last one told is "1". Because they differ, the page is told
  // "3" and dateNum is set to "3"; on the second load they are equal and the call is skipped.
  defaults.setInteger("appOpenNumber", 3);
  defaults.setString("dateNum", "1");
  // The one-click secret is the build's; the configuration's is not used.
  plat::BuildSettings::override("carrier_app_secret", "sec");
  // "configured" is given as the secret on purpose and must not appear in the events below; "sec"
  // from the build settings must.
  std::vector<std::string> scripts = finish(settingsOf({{"isTodayOpenNumber", "1"},
                                                        {"isReadResource", "1"},
                                                        {"isOXSai", "1"},
                                                        {"OXapp_id", "id1"},
                                                        {"OXapp_secret", "configured"}}));
  EXPECT_EQ(scripts, (std::vector<std::string>{"addNewStyle(" + scriptStringLiteral("p{color:red}'</script>") + ");",
                                               "function f(){return typeof f==='function'||myfunctionName}", "libs();",
                                               "todayOpenAppNumber(\"3\");"}));
  // The comparison above uses the same quoting function as the code and would agree with it even
  // if the quoting were wrong. This line checks the property itself: a raw "</script>" could end
  // the script element it stands in.
  EXPECT_EQ(scripts[0].find("</script>"), std::string::npos);
  EXPECT_EQ(defaults.stringForKey("dateNum"), "3");
  // Events before "finish" belong to the start of the load and are skipped. If "finish" is
  // missing, the range is empty and the comparison fails.
  auto fromFinish = std::find(host->events.begin(), host->events.end(), "finish");
  EXPECT_EQ(std::vector<std::string>(fromFinish, host->events.end()),
            (std::vector<std::string>{"finish", "check", "one-click id1 sec"}));
  // The count is told once: the next load says nothing of it.
  scripts = finish(settingsOf({{"isTodayOpenNumber", "1"}}));
  EXPECT_EQ(scripts, (std::vector<std::string>{"addNewStyle(" + scriptStringLiteral("p{color:red}'</script>") + ");",
                                               "function f(){return typeof f==='function'||myfunctionName}"}));
}

// The style switch is "0", the script switch is absent and the configuration is empty, so both an
// explicit no and a missing value must count as off.
TEST_F(LoadFinishTest, NothingInjectedWhenSwitchedOff) {
  Value inject = Value::dictionary();
  inject["cssopen"] = "0";
  plat::UserDefaults::standard().setObject("cssDic", inject);
  // There is a count to tell, but isTodayOpenNumber is not set. dateNum must stay empty as well:
  // writing it without telling the page would lose the message once the feature is switched on.
  plat::UserDefaults::standard().setInteger("appOpenNumber", 3);
  EXPECT_TRUE(finish(Value::dictionary()).empty());
  EXPECT_EQ(plat::UserDefaults::standard().stringForKey("dateNum"), "");
}

// Separates failures by the moment they occur. Before the page is committed the host is told the
// code; afterwards it is not, and the user may get an alert instead.
TEST_F(NavigationPolicyTest, FailuresReachTheHostWithTheirCodes) {
  plat::headless::AlertRecorder alerts;
  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  // Starts a load and fails it without a commit, so the failure arrives as one of the provisional
  // load.
  const auto failBefore = [&](int code) {
    page.load(plat::URLRequest("https://site.example/x"));
    loop_->runUntilIdle();
    page.failLoad(plat::WebError::make(plat::WebError::kURLDomain, code, "failed"));
  };
  failBefore(plat::WebError::NotConnectedToInternet);
  EXPECT_TRUE(c->loadFail());
  EXPECT_EQ(c->errorCode(), -1009);
  // The expected code is still -1009 from the failure before. An interruption is what follows when
  // a navigation is cancelled by a decision, so reporting it would show an error for links the app
  // handled itself.
  failBefore(plat::WebError::FrameLoadInterrupted);
  EXPECT_EQ(c->errorCode(), -1009) << "an interrupted load is no failure";
  failBefore(plat::WebError::TimedOut);
  EXPECT_EQ(c->errorCode(), -1001);
  std::vector<std::string> fails;
  for (const auto& e : host->events)
    if (e.starts_with("fail")) fails.push_back(e);
  // Three failures, two reports: the interrupted load is missing from the list.
  EXPECT_EQ(fails, (std::vector<std::string>{"fail -1009", "fail -1001"}));
  EXPECT_TRUE(alerts.presented().empty());

  // After commit: the host hears nothing; a file the engine cannot show gets an alert.
  page.load(plat::URLRequest("https://site.example/y"));
  loop_->runUntilIdle();
  EXPECT_FALSE(c->loadFail()) << "a new start clears it";
  // The commit is what changes the treatment. The same error code that was ignored above now leads
  // to the alert.
  page.commitLoad();
  page.failLoad(plat::WebError::make(plat::WebError::kWebKitDomain, plat::WebError::FrameLoadInterrupted, "x"));
  loop_->advance(1);
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "打开失败");
  EXPECT_EQ(alerts.presented()[0].message, "不支持打开该文件");
  // Still the two reports from before the commit; the last failure added none.
  EXPECT_EQ(std::count_if(host->events.begin(), host->events.end(), [](auto& e) { return e.starts_with("fail"); }), 2);
}

// The recorder is told to handle mailto alone, so the first link opens quietly and the second, for
// a scheme no app takes, must end in an alert instead of passing unnoticed.
TEST_F(NavigationPolicyTest, AppsThatAreNotThereShowTheFailureAlert) {
  plat::headless::AlertRecorder alerts;
  host->shouldStart = true;
  opener->setHandledSchemes({"mailto"});
  auto c = makeContainer();
  headless(c->myWebView()).clickLink("mailto:a@site.example");
  loop_->runUntilIdle();
  EXPECT_TRUE(alerts.presented().empty());
  headless(c->myWebView()).clickLink("noapp://x");
  loop_->runUntilIdle();
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].title, "打开失败");
}

// A link that asks for a new window gets none: the request is loaded in the web view that is
// already there, and the container keeps a single one.
TEST_F(NavigationPolicyTest, NewWindowRequestsLoadInTheSameWebView) {
  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  plat::NavigationAction blank = actionOf("https://site.example/popup", NavigationType::LinkActivated, "GET", true, "");
  // WebKit marks a navigation meant for a new window by leaving out its target frame.
  blank.targetFrame.reset();
  // Returning no web view tells the engine that no window is created. The address must then be
  // loaded by the container itself, or the click would have no effect.
  EXPECT_EQ(page.requestNewWindow(blank), nullptr);
  loop_->runUntilIdle();
  EXPECT_EQ(c->webArray().size(), 1u);
  ASSERT_EQ(page.loads().size(), 1u);
  EXPECT_EQ(page.loads()[0].request.url, "https://site.example/popup");
  EXPECT_EQ(page.url(), "https://site.example/popup");
}

// Script panels are shown as real alerts, so these tests need what the other fixture does without:
// a window, a root controller to present from, and simulated taps on the buttons.
class ScriptPanelTest : public NavigationPolicyTest {
 protected:
  // Is both a view controller and the container's delegate, so the container can present its alert
  // on the delegate it was given.
  struct HostController : plat::ViewController, PWKWebViewDelegate {};
  void SetUp() override {
    // The base set-up runs first because the input simulator is built on its loop. The screen
    // profile is set before the window is made, so the window has that size.
    NavigationPolicyTest::SetUp();
    plat::Screen::main().setProfile("iphone8");
    window = plat::Window::make();
    window->makeKeyAndVisible();
    controller = std::make_shared<HostController>();
    window->setRootViewController(controller);
    input = std::make_unique<plat::headless::InputSimulator>(*loop_);
  }
  // The controller is taken off the window and the window dropped before the base clears up what
  // they were built on.
  void TearDown() override {
    window->setRootViewController(nullptr);
    window.reset();
    NavigationPolicyTest::TearDown();
  }
  // Used in place of makeContainer() because the delegate must be the controller in the window.
  // The frame leaves 64 points at the top: 64 + 603 = 667, the height of the chosen screen.
  std::shared_ptr<PWKWebView> container() {
    auto c = PWKWebView::make(plat::Rect(0, 64, 375, 603));
    c->setDelegate(controller);
    controller->view()->addSubview(c);
    return c;
  }
  // Goes slightly past the length of a transition, so an alert is fully shown before it is tapped
  // and fully gone before the next check.
  void settle() {
    loop_->advance(plat::ViewController::kTransitionDuration + 0.01);
    loop_->runUntilIdle();
  }

  // A member, so it is recording before SetUp runs and catches every alert of the test.
  plat::headless::AlertRecorder alerts;
  plat::WindowPtr window;
  std::shared_ptr<HostController> controller;
  std::unique_ptr<plat::headless::InputSimulator> input;
};

// Walks through the alert, confirm and prompt panels in one page. The configured text "  好的 " has
// blanks around it and must appear trimmed on the button.
TEST_F(ScriptPanelTest, PanelsUseTheConfiguredButtonTexts) {
  configure(settingsOf({{"alert_sure_ios", "  好的 "}, {"alert_cancel_ios", "算了"}}));
  auto c = container();
  auto& page = headless(c->myWebView());
  bool alerted = false;
  page.runAlert("hello", [&] { alerted = true; });
  settle();
  ASSERT_EQ(alerts.presented().size(), 1u);
  // The script's text goes into the alert's title and its message stays empty.
  EXPECT_EQ(alerts.presented()[0].title, "hello");
  EXPECT_EQ(alerts.presented()[0].message, "");
  EXPECT_EQ(alerts.presented()[0].actions, std::vector<std::string>{"好的"});
  EXPECT_EQ(controller->presentedViewController(), alerts.visibleAlert());
  ASSERT_TRUE(alerts.tapAction("好的", *input));
  settle();
  EXPECT_EQ(controller->presentedViewController(), nullptr);
  EXPECT_EQ(alerts.visibleAlert(), nullptr);
  // The page's script waits for this callback. If it were not called after the tap, the page would
  // stay blocked.
  EXPECT_TRUE(alerted);

  std::optional<bool> confirmed;
  page.runConfirm("sure?", [&](bool yes) { confirmed = yes; });
  settle();
  // The cancel button stands first. The order is part of the check because the list is compared as
  // a whole.
  EXPECT_EQ(alerts.presented().back().actions, (std::vector<std::string>{"算了", "好的"}));
  ASSERT_TRUE(alerts.tapAction("算了", *input));
  settle();
  EXPECT_EQ(confirmed, false);

  // The outer optional tells whether the handler was called, the inner one whether it was given a
  // text; a plain optional could not tell "not called" from "no text".
  std::optional<std::optional<std::string>> answer;
  page.runPrompt("name?", "your name", [&](std::optional<std::string> text) { answer = text; });
  settle();
  // The prompt has no cancel button, unlike the confirm panel.
  EXPECT_EQ(alerts.presented().back().actions, std::vector<std::string>{"好的"});
  auto* prompt = alerts.visibleAlert();
  ASSERT_NE(prompt, nullptr);
  ASSERT_EQ(prompt->textFields().size(), 1u);
  // The default text given by the script is shown as a placeholder and not as the field's content,
  // so the answer below is exactly what was typed.
  EXPECT_EQ(prompt->textFields()[0]->placeholder(), "your name");
  prompt->textFields()[0]->setText("Ann");
  ASSERT_TRUE(alerts.tapAction("好的", *input));
  settle();
  EXPECT_EQ(answer, std::optional<std::string>("Ann"));
}

// No button texts are configured here, so the built-in ones must appear, again with cancel first.
TEST_F(ScriptPanelTest, DefaultButtonTexts) {
  auto c = container();
  auto& page = headless(c->myWebView());
  page.runConfirm("sure?", [](bool) {});
  settle();
  ASSERT_EQ(alerts.presented().size(), 1u);
  EXPECT_EQ(alerts.presented()[0].actions, (std::vector<std::string>{"取消", "确定"}));
}

}  // namespace
