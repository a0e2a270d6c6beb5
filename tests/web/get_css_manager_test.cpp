// The remote style sheet and script against a local server, and their way into
// the pages of a web container.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/VersionCheck.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/web/PWKWebViewFixture.h"
#include "web/GetCSSManager.h"
#include "web/ScriptText.h"

using plat::Value;

namespace {

// A local server plays the version server and hands out a style sheet and a script as Base64, and
// the tests follow them from the stored settings through the fetch and the kept file into a page.
// The first getCSS or getJS answers nothing and starts the fetch, so a test has to drain the loop
// before asking again. What was fetched, and whether it may be fetched again, is read from the
// cssDic entry in the user defaults and from the server's request list. The routes are set before
// the server starts, and the configuration follows once its address is known.
const std::string kSheet = "body {\n  margin: 0 auto;\r\n  background: #00ff00;\n}\n";
// Holds a double space, quotes and line breaks, so any tidying of the script on its way would
// show.
const std::string kScript =
    "window.remoteMark = 'set by script';\nfunction  two() { return 2; }\nvar f = typeof two === \"function\";\n";

class GetCSSManagerTest : public PWKWebViewTest {
 protected:
  void SetUp() override {
    PWKWebViewTest::SetUp();
    auto& s = server.server();
    s.Post("/style", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(plat::base64::encode(kSheet), "text/css");
    });
    s.Post("/script", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(plat::base64::encode(kScript), "application/javascript");
    });
    // The body is a good sheet, so the status alone must make the download fail.
    s.Post("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(plat::base64::encode(kSheet), "text/css");
    });
    // The Base64 is valid but the bytes in it are not UTF-8, so this one fails in decoding and not
    // in transport.
    s.Post("/garbage", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(plat::base64::encode("\xff\xfe broken"), "text/css");
    });
    // Declares the whole file, sends half of it and drops the connection.
    s.Post("/truncated", [](const httplib::Request&, httplib::Response& res) {
      const std::string body = plat::base64::encode(kSheet);
      res.set_content_provider(body.size(), "text/css",
                               [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The second call comes with the offset past zero; returning
                                 // false there ends the reply short of its declared length.
                                 if (offset > 0) return false;
                                 sink.write(body.data(), body.size() / 2);
                                 return true;
                               });
    });
    s.Post("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
      // 307 keeps the method, so a client that followed it would post to /style and be counted
      // there. The host name differs although the server is the same.
      res.set_redirect(server.url("/style", "localhost"), 307);
    });
    server.start();
    // Makes this server the version server, which puts its host among those a download may come
    // from.
    configure(Value::Dictionary{{"CheckVersionURL", server.url("/check")}});
    GetCSSManager::install();
  }
  void TearDown() override {
    // The hooks are global, so they are emptied before the next test.
    VersionCheck::hooks() = {};
    PWKWebViewTest::TearDown();
  }
  static void store(const Value& settings) { plat::UserDefaults::standard().setObject("cssDic", settings); }
  static Value stored() { return plat::UserDefaults::standard().objectForKey("cssDic"); }
  std::size_t hits(const std::string& path) {
    std::size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& r : server.requests()) n += r.path == path;
    return n;
  }
  // A getCSS that asks for the fetch, the fetch's end, and the answer after it.
  std::optional<std::string> fetchedCSS() {
    GetCSSManager& m = GetCSSManager::shareManager();
    EXPECT_EQ(m.getCSS(), std::nullopt);
    EXPECT_TRUE(loop_->drain(10));
    // After a failed fetch this call starts another one, so the tests of failures drain again
    // before they count requests.
    return m.getCSS();
  }

  testsupport::LocalHttpServer server;
};

TEST_F(GetCSSManagerTest, FetchedStyleIsKeptPrivatelyAndAnsweredOnOneLine) {
  store(Value::Dictionary{{"cssno", "3"}, {"cssurl", server.url("/style")}, {"cssopen", "1"}});
  // Each line break character becomes one space and the end is trimmed. The break and two spaces
  // before margin make three; the \r\n and two spaces before background make four.
  EXPECT_EQ(fetchedCSS(), "body {   margin: 0 auto;    background: #00ff00; }");
  EXPECT_EQ(hits("/style"), 1u);
  // The emptied address marks the fetch as done, so later calls do not ask again, while the
  // version number stays.
  EXPECT_EQ(stored()["cssurl"], Value(""));
  EXPECT_EQ(stored()["cssno"], Value("3"));
  // The kept file is the Base64 text as sent, in a private folder of the data root.
  EXPECT_EQ(plat::readFile(GetCSSManager::cssPath()), plat::base64::encode(kSheet));
  // rfind from position 0 finds the root only at the very start, so this is a prefix check.
  EXPECT_EQ(GetCSSManager::folder().rfind(plat::AppFolders::root(), 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(GetCSSManager::folder().c_str(), &st), 0);
  // The owner alone may enter the folder and, as checked next, read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(GetCSSManager::cssPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Later calls read the kept file; no new fetch.
  EXPECT_EQ(GetCSSManager::shareManager().getCSS(), "body {   margin: 0 auto;    background: #00ff00; }");
  EXPECT_EQ(hits("/style"), 1u);
  // Without a version nothing is answered, even with the file kept.
  store(Value::Dictionary{{"cssurl", ""}});
  EXPECT_EQ(GetCSSManager::shareManager().getCSS(), std::nullopt);
}

TEST_F(GetCSSManagerTest, ScriptKeepsItsLineBreaksAndSpaces) {
  // The version is a number here and a string in the style test; both forms are accepted.
  store(Value::Dictionary{{"jsno", 1}, {"jsurl", server.url("/script")}});
  GetCSSManager& m = GetCSSManager::shareManager();
  EXPECT_EQ(m.getJS(), std::nullopt);
  // A second call while the fetch runs starts no second one.
  EXPECT_EQ(m.getJS(), std::nullopt);
  EXPECT_TRUE(loop_->drain(10));
  EXPECT_EQ(m.getJS(), kScript);
  EXPECT_EQ(hits("/script"), 1u);
}

TEST_F(GetCSSManagerTest, BrokenDownloadsAreNotKeptAndAreTriedAgain) {
  for (const char* path : {"/error", "/garbage", "/truncated"}) {
    SCOPED_TRACE(path);
    store(Value::Dictionary{{"cssno", "1"}, {"cssurl", server.url(path)}});
    EXPECT_EQ(fetchedCSS(), std::nullopt);
    EXPECT_FALSE(plat::fileExists(GetCSSManager::cssPath()));
    // The address is kept after a failure, unlike after a success, and this is what lets the next
    // call try again.
    EXPECT_EQ(stored()["cssurl"], Value(server.url(path)));
    // Ends the second fetch, begun by the last call in fetchedCSS(), so it is counted here and
    // does not run into the next path.
    EXPECT_TRUE(loop_->drain(10));
    EXPECT_EQ(hits(path), 2u);  // the second call asked again
  }
}

TEST_F(GetCSSManagerTest, OnlyTheVersionServersOrSitesHostOverHttps) {
  struct Case {
    std::string url;
    bool allowed;
  };
  configure(
      Value::Dictionary{{"CheckVersionURL", "https://version.example/check"}, {"MainUrl", "https://site.example/"}});
  const Case cases[] = {
      {"https://version.example/s.css", true},
      {"https://site.example/x/s.css", true},
      {"https://VERSION.example/s.css", true},
      {"http://version.example/s.css", false},
      {"https://cdn.example/s.css", false},
      {"https://version.example.evil/s.css", false},
      {"ftp://version.example/s.css", false},
      {"file:///tmp/s.css", false},
      {"not an address", false},
      {"http://127.0.0.1/s.css", false},
  };
  // The host must match as a whole and in any letter case, so version.example.evil is refused
  // though it begins like an allowed one. Another scheme or an unlisted host is refused as well.
  for (const Case& c : cases) EXPECT_EQ(GetCSSManager::downloadAllowed(c.url), c.allowed) << c.url;
  configure(Value::Dictionary{{"CheckVersionURL", "http://localhost:81/check"}});
  EXPECT_TRUE(GetCSSManager::downloadAllowed("http://localhost:9/s.css"));
  EXPECT_FALSE(GetCSSManager::downloadAllowed("http://127.0.0.1:9/s.css"));

  // A refused address is never asked, also when a redirect leads there.
  configure(Value::Dictionary{{"CheckVersionURL", server.url("/check")}});
  // The same server under another name: had the request been sent, it would have arrived and been
  // counted.
  store(Value::Dictionary{{"cssno", "1"}, {"cssurl", server.url("/style", "localhost")}});
  EXPECT_EQ(fetchedCSS(), std::nullopt);
  EXPECT_EQ(hits("/style"), 0u);
  store(Value::Dictionary{{"cssno", "1"}, {"cssurl", server.url("/elsewhere")}});
  EXPECT_EQ(fetchedCSS(), std::nullopt);
  EXPECT_TRUE(loop_->drain(10));
  // Both getCSS calls reach the redirect and stop there, so /style stays at zero and no file is
  // kept.
  EXPECT_EQ(hits("/elsewhere"), 2u);
  EXPECT_EQ(hits("/style"), 0u);
  EXPECT_FALSE(plat::fileExists(GetCSSManager::cssPath()));
}

TEST_F(GetCSSManagerTest, DecodingSkipsForeignCharactersAndNeedsUtf8) {
  const std::string encoded = plat::base64::encode("a { color: red }\n");
  std::string spaced;
  // Puts a space, a line break and a star after characters 0, 5, 10 and so on; none of them
  // belongs to the Base64 alphabet.
  for (std::size_t i = 0; i < encoded.size(); ++i) spaced += encoded.substr(i, 1) + (i % 5 == 0 ? " \n*" : "");
  EXPECT_EQ(GetCSSManager::dencode(spaced), "a { color: red }\n");
  EXPECT_EQ(GetCSSManager::dencode(plat::base64::encode("中文")), "中文");
  EXPECT_EQ(GetCSSManager::dencode("YWJj"), "abc");
  // The padding may be left out: three characters carry 18 bits, which give two whole bytes.
  EXPECT_EQ(GetCSSManager::dencode("YWI"), "ab");
  // Empty text counts as nothing to decode, not as an empty sheet.
  EXPECT_EQ(GetCSSManager::dencode(""), std::nullopt);
  // 0xC3 opens a two-byte character, but 0x28 cannot continue one, so the whole text is refused.
  EXPECT_EQ(GetCSSManager::dencode(plat::base64::encode("\xc3\x28")), std::nullopt);
}

TEST_F(GetCSSManagerTest, LibrariesAreOneText) {
  EXPECT_EQ(GetCSSManager::shareManager().getResourcesStr(), std::nullopt);
  testsupport::writeText(bundle_ + "/zrq.Axios.js", "var axios = 2;\n");
  EXPECT_EQ(GetCSSManager::shareManager().getResourcesStr(), "var axios = 2;\n");
  testsupport::writeText(bundle_ + "/zrq.jquery.js", "var $ = 1; // ends in a comment");
  // jQuery comes first although its file was written last. The line break put between the two ends
  // its closing comment, which would otherwise swallow the first line of Axios.
  EXPECT_EQ(GetCSSManager::shareManager().getResourcesStr(), "var $ = 1; // ends in a comment\nvar axios = 2;\n");
}

TEST_F(GetCSSManagerTest, VersionReplyStyleReachesTheNextFinishedPage) {
  VersionCheck::handleReply(Value::Dictionary{{"code", "200"},
                                              {"inject", Value::Dictionary{{"cssno", "1"},
                                                                           {"cssurl", server.url("/style")},
                                                                           {"cssopen", "1"},
                                                                           {"jsno", "1"},
                                                                           {"jsurl", server.url("/script")},
                                                                           {"jsopen", "1"}}},
                                              {"datas", Value::Dictionary{{"v_no", 1}}}},
                            {});
  // The reply alone starts both fetches.
  EXPECT_TRUE(loop_->drain(10));
  EXPECT_EQ(hits("/style"), 1u);
  EXPECT_EQ(hits("/script"), 1u);

  auto c = makeContainer();
  auto& page = headless(c->myWebView());
  page.load(plat::URLRequest("https://site.example/"));
  loop_->runUntilIdle();
  // Scripts run before the page finished are left out by counting them here and starting from that
  // index below.
  const std::size_t before = page.evaluatedScripts().size();
  page.finishLoad();
  loop_->runUntilIdle();
  std::vector<std::string> scripts(page.evaluatedScripts().begin() + static_cast<long>(before),
                                   page.evaluatedScripts().end());
  // An ASSERT, because the next lines read the first two entries.
  ASSERT_GE(scripts.size(), 2u);
  // The style goes first, as a call with the sheet quoted as a script string; the script follows
  // as code of its own.
  EXPECT_EQ(scripts[0],
            "addNewStyle(" + scriptStringLiteral("body {   margin: 0 auto;    background: #00ff00; }") + ");");
  // Only a keyword that runs into a name gets its space back; the script is otherwise as sent.
  EXPECT_EQ(scripts[1], kScript);
}

}  // namespace
